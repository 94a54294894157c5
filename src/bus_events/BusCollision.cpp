#include "bus_events/BusCollision.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

using namespace bus_events;

namespace {
constexpr const char* kPedestrian = "Human";
constexpr const char* kObstacle = "B";
}  // namespace

const BusCollision::Entry BusCollision::kEntries[] = {
    {"Change", &BusCollision::driveZone},    {"Crash", &BusCollision::failAtOnce},
    {"Water", &BusCollision::water},         {"FAIL", &BusCollision::failAtOnce},
    {"Force", &BusCollision::push},          {kMarker, &BusCollision::markAtEntry},
    {"Wingsopen", &BusCollision::wingsOpen}, {"Wingsclose", &BusCollision::wingsClose},
    {"BOpen", &BusCollision::balloonUp},     {"Down", &BusCollision::balloonDown},
    {"Aeroplane_M", &BusCollision::flyBy},   {"FinishStunt", &BusCollision::stunt},
};

void BusCollision::describe(ScriptType<BusCollision>& t) {
    t.field("Health", &BusCollision::Health)
        .field("Health_slider", &BusCollision::Health_slider)
        .field("label_txt", &BusCollision::label_txt)
        .field("Wings", &BusCollision::Wings)
        .field("Ballon", &BusCollision::Ballon)
        .field("Drive_Cam", &BusCollision::Drive_Cam)
        .field("CamBallon", &BusCollision::CamBallon)
        .field("Aeroplne", &BusCollision::Aeroplne)
        .sequence("DelayForce", &BusCollision::DelayForce)
        .sequence("WingsDelay", &BusCollision::WingsDelay)
        .sequence("PlayEnd", &BusCollision::PlayEnd)
        .sequence("CarDown", &BusCollision::CarDown)
        .sequence("DelayFail", &BusCollision::DelayFail)
        .sequence("Finish_S", &BusCollision::Finish_S);
    t.expectFilled("Health_slider")
        .expectFilled("Wings")
        .expectComponent("Wings", "Animator")
        .expectFilled("Ballon")
        .expectFilled("Drive_Cam")
        .expectFilled("CamBallon")
        .expectComponent("Aeroplne", "AeroplaneAI")
        .expectTags({kPedestrian, kObstacle});
    declareTags(t, kEntries);
}

void BusCollision::onTriggerEnter(SceneObject& volume) {
    dispatch(volume, kEntries);
}

// A bus whose health is already exactly 0 fails at its next contact of any
// kind, an obstacle included (the obstacle's damage would otherwise take the
// health past 0 and leave the bus unbreakable). A health below 0 only falls
// further: from there only a pedestrian fails the level.
// The physics' contacts with an obstacle that flicker within one touch are
// not new collisions: they neither cost health nor count as a contact.
void BusCollision::onCollisionEnter(SceneObject& other) {
    if (other.compareTag(kObstacle) && !newTouch(other)) return;
    const bool spent = Health == 0;
    if (other.compareTag(kPedestrian)) resultScreens().FailedFun();
    if (other.compareTag(kObstacle)) {
        Health -= kDamage;
        Health_slider->setValue(float(Health));
    }
    if (spent || Health == 0) resultScreens().FailedFun();
}

void BusCollision::onCollisionExit(SceneObject& other) {
    if (!other.compareTag(kObstacle)) return;
    for (Touch& t : touches_)
        if (t.obstacle.get() == &other) {
            t.apart = true;
            t.apartSince = this->engine().clock().time();
        }
}

bool BusCollision::newTouch(SceneObject& obstacle) {
    const double now = this->engine().clock().time();
    std::erase_if(touches_, [&](const Touch& t) {
        return !t.obstacle || (t.apart && now - t.apartSince >= kClearSeconds);
    });
    for (Touch& t : touches_)
        if (t.obstacle.get() == &obstacle) {
            t.apart = false;
            return false;
        }
    touches_.push_back({ObjectRef(&obstacle)});
    return true;
}

// The bus keeps driving meanwhile; the volume stays, and every new overlap
// starts another finish, of which the first completes the level.
TimedSequence BusCollision::Finish_S() {
    co_await waitSeconds(kStuntSeconds);
    resultScreens().CompleteFun();
}

// Unlike Bus_Controller, the marker is green from the moment the bus touches it.
void BusCollision::markAtEntry(SceneObject& volume) {
    markCovered(volume);
}

void BusCollision::stunt(SceneObject&) {
    startSequence(Finish_S());
}

}  // namespace busline
