#include "stops/BusDetector.h"

#include <string>
#include <string_view>

#include "characters/DriverAI.h"
#include "characters/MyPathManager.h"
#include "characters/PassengerAI.h"
#include "level/DoorSounds.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "platform/core/Animator.h"
#include "platform/core/Collider.h"
#include "platform/core/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/RigidBody.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/physics/ChaseCamera.h"

namespace busline {

using FigureList = List<ObjectRef> BusDetector::*;

// One bus stop's pick-up. The members of the family differ only in these.
struct PickUpStop {
    std::string_view sequence;
    FigureList waiting;
    FigureList riders;
    double walkSeconds;  // the waiting passengers are hidden after this, walk ended or not
    bool capsulesOff;    // each passenger's capsule volume is switched off as it starts
    // When above 0, the riders show this long after the waiting list is hidden.
    double ridersAfter;
};

// One level's drop-off at the station. The members differ only in these.
struct DropOffStation {
    std::string_view sequence;
    FigureList riders;
    ObjectRef BusDetector::*extraRider;  // a rider started after the list, or nullptr
    double doorsBeforeRiders;            // when above 0, the riders wait this long for the doors
};

// A tagged place of the route and what entering it does.
struct StopPlace {
    // What happens besides starting the place's sequence.
    enum class Arrival {
        AdvanceThenUseUp,  // advance the chain, then switch the volume off
        UseUpThenAdvance,  // switch the volume off, then advance the chain
        Advance,           // advance the chain; the volume stays armed
        Station,           // stop the countdown and start the level's drop-off
    };
    const char* tag;
    bool mustBeAligned;
    Arrival arrival;
    TimedSequence (BusDetector::*sequence)();  // nullptr for the station
};

namespace {

constexpr PickUpStop kPickUpStops[] = {
    {"DelayCall", &BusDetector::People, &BusDetector::People2, 5.5, true, 0.1},
    {"DelayCallTwo", &BusDetector::PickTwoWorker, &BusDetector::PickTwoWorker2, 6.0, false, 0},
    {"DelayStayThree", &BusDetector::Level3Person, &BusDetector::Level3Person_Bus, 5.5, false, 0},
    {"DelayStayFour", &BusDetector::Level4Person, &BusDetector::Level4Person_Bus, 5.5, false, 0},
    {"DelayStayFive", &BusDetector::Level5Person, &BusDetector::Level5Person_Bus, 5.5, false, 0},
    {"DelayStaySix", &BusDetector::Level6Person, &BusDetector::Level6Person_Bus, 5.5, false, 0},
    {"DelayStaySeven", &BusDetector::Level7Person, &BusDetector::Level7Person_Bus, 5.5, false, 0},
    {"DelayStayEight", &BusDetector::Level8Person, &BusDetector::Level8Person_Bus, 5.5, false, 0},
    {"DelayCallNine", &BusDetector::PickNineWorker, &BusDetector::PickNineWorker9, 5.5, false, 0},
    {"DelayCallTen", &BusDetector::Level10Person, &BusDetector::Level10Person_Bus, 5.5, false, 0.5},
    {"DelayCallEleven", &BusDetector::Level11Person, &BusDetector::Level11Person_Bus, 5.5, false,
     0},
    {"DelayCallTwelve", &BusDetector::Level12Person, &BusDetector::Level12Person_Bus, 5.5, false,
     0},
    {"DelayCallThirteen", &BusDetector::Level13Person, &BusDetector::Level13Person_Bus, 5.5, false,
     0},
    {"DelayCallFourteen", &BusDetector::Level14Person, &BusDetector::Level14Person_Bus, 5.5, false,
     0},
};

// The drop-off of level N sends off the riders picked up at the stop named for N.
constexpr DropOffStation kDropOffStations[] = {
    {"DelayFinishOne", &BusDetector::People2, nullptr, 1.3},
    {"DelayFinishTwo", &BusDetector::PickTwoWorker2, nullptr, 0},
    {"DelayFinishThree", &BusDetector::Level3Person_Bus, &BusDetector::OfficeGirlTwo_Bus, 0},
    {"DelayFinishFour", &BusDetector::Level4Person_Bus, nullptr, 0},
    {"DelayFinishFive", &BusDetector::Level5Person_Bus, nullptr, 0},
    {"DelayFinishSix", &BusDetector::Level6Person_Bus, nullptr, 0},
    {"DelayFinishSeven", &BusDetector::Level7Person_Bus, nullptr, 0},
    {"DelayFinishEight", &BusDetector::Level8Person_Bus, nullptr, 0},
    {"DelayFinishNine", &BusDetector::PickNineWorker9, nullptr, 0},
    {"DelayFinishTen", &BusDetector::Level10Person_Bus, nullptr, 0},
    {"DelayFinishEleven", &BusDetector::Level11Person_Bus, nullptr, 0},
    {"DelayFinishTwelve", &BusDetector::Level12Person_Bus, nullptr, 0},
    {"DelayFinishThirteen", &BusDetector::Level13Person_Bus, nullptr, 0},
    {"DelayFinishFourteen", &BusDetector::Level14Person_Bus, nullptr, 0},
};

// The station runs the drop-off of the level being played; any other level
// number (0, 15 and above, negative) gets the plain finish.
struct StationLevel {
    int level;
    TimedSequence (BusDetector::*sequence)();
};

constexpr StationLevel kStationLevels[] = {
    {1, &BusDetector::DelayFinishOne},       {2, &BusDetector::DelayFinishTwo},
    {3, &BusDetector::DelayFinishThree},     {4, &BusDetector::DelayFinishFour},
    {5, &BusDetector::DelayFinishFive},      {6, &BusDetector::DelayFinishSix},
    {7, &BusDetector::DelayFinishSeven},     {8, &BusDetector::DelayFinishEight},
    {9, &BusDetector::DelayFinishNine},      {10, &BusDetector::DelayFinishTen},
    {11, &BusDetector::DelayFinishEleven},   {12, &BusDetector::DelayFinishTwelve},
    {13, &BusDetector::DelayFinishThirteen}, {14, &BusDetector::DelayFinishFourteen},
};

// Rows are found by name when the program is compiled: a misspelt name does
// not build, since it reaches this call, which is no constant expression.
void noRowOfThatName() {}

consteval const PickUpStop& pickUpRow(std::string_view sequence) {
    for (const PickUpStop& row : kPickUpStops)
        if (row.sequence == sequence) return row;
    noRowOfThatName();
    return kPickUpStops[0];
}

consteval const DropOffStation& dropOffRow(std::string_view sequence) {
    for (const DropOffStation& row : kDropOffStations)
        if (row.sequence == sequence) return row;
    noRowOfThatName();
    return kDropOffStations[0];
}

using Arrival = StopPlace::Arrival;

constexpr StopPlace kPlaces[] = {
    {"L1Finish", false, Arrival::AdvanceThenUseUp, &BusDetector::DelayCallOneFinish},
    {"Stay", true, Arrival::UseUpThenAdvance, &BusDetector::DelayCall},
    {"StayTwo", true, Arrival::UseUpThenAdvance, &BusDetector::DelayCallTwo},
    {"StayTwoOne", true, Arrival::UseUpThenAdvance, &BusDetector::DelayCallTwoOne},
    {"StayThree", true, Arrival::UseUpThenAdvance, &BusDetector::DelayStayThree},
    {"StayFour", true, Arrival::UseUpThenAdvance, &BusDetector::DelayStayFour},
    {"StayFive", true, Arrival::UseUpThenAdvance, &BusDetector::DelayStayFive},
    {"StaySix", true, Arrival::UseUpThenAdvance, &BusDetector::DelayStaySix},
    {"StaySeven", true, Arrival::UseUpThenAdvance, &BusDetector::DelayStaySeven},
    {"StayEight", true, Arrival::UseUpThenAdvance, &BusDetector::DelayStayEight},
    {"StayNine", true, Arrival::UseUpThenAdvance, &BusDetector::DelayCallNine},
    {"StayTen", true, Arrival::UseUpThenAdvance, &BusDetector::DelayCallTen},
    {"StayEleven", true, Arrival::UseUpThenAdvance, &BusDetector::DelayCallEleven},
    {"StayTwelve", true, Arrival::UseUpThenAdvance, &BusDetector::DelayCallTwelve},
    {"StayThirteen", true, Arrival::UseUpThenAdvance, &BusDetector::DelayCallThirteen},
    {"StayFourteen", true, Arrival::UseUpThenAdvance, &BusDetector::DelayCallFourteen},
    {"DriverPick", false, Arrival::Advance, &BusDetector::DelayCallLOne},
    {"Finish", true, Arrival::Station, nullptr},
};

constexpr const char* kFinishPark = "FinishPark";

// Every list of waiting passengers and riders; each figure carries a walker.
constexpr const char* kWalkerLists[] = {
    "People",         "People2",           "PickTwoWorker", "PickTwoWorker2",
    "Level3Person",   "Level3Person_Bus",  "Level4Person",  "Level4Person_Bus",
    "Level5Person",   "Level5Person_Bus",  "Level6Person",  "Level6Person_Bus",
    "Level7Person",   "Level7Person_Bus",  "Level8Person",  "Level8Person_Bus",
    "PickNineWorker", "PickNineWorker9",   "Level10Person", "Level10Person_Bus",
    "Level11Person",  "Level11Person_Bus", "Level12Person", "Level12Person_Bus",
    "Level13Person",  "Level13Person_Bus", "Level14Person", "Level14Person_Bus",
};
// A stop or station serves a bus facing its direction within this many degrees.
constexpr float kMaxArrivalAngle = 4.0f;
// The gauge rises by this much every physics step the bus stands in the bay.
constexpr float kParkingStep = 0.5f;

// Stop view: the chase camera swings round to the doors' side, slightly from above.
constexpr float kStopViewYaw = -100.0f;
constexpr float kStopViewPitch = -10.0f;

constexpr double kSettleSeconds = 0.5;       // a pick-up shows the door button after this
constexpr double kShortSettleSeconds = 0.2;  // stations and the one-passenger stop act after this
constexpr double kAlightingSeconds = 3.0;    // the riders walk off this long before the release
constexpr double kCompletionAfterRelease = 2.0;
constexpr double kFinishHoldSeconds = 1.0;  // the plain finishes hold the bus this long
constexpr double kSinglePassengerWalk = 2.0;
constexpr double kSingleRiderAfter = 0.5;

bool openDoorPressed() {
    return GameManager::_Instance->isOpenDoor;
}
bool endDoorPressed() {
    return GameManager::_Instance->isEndOpenDoor;
}
bool instructionsConfirmed() {
    return GameManager::_Instance->ishorn;
}

void completeLevel() {
    GP_UIManager::_Instance->CompleteFun();
}

void advanceChain() {
    MyPathManager::_instance->GoToNextCheckPoint();
}

// Entry `index` of a list of figures; an empty entry is reported with the list's name.
SceneObject& figureAt(const List<ObjectRef>& figures, size_t index) {
    if (SceneObject* figure = figures[index].get()) return *figure;
    raiseContentError(std::string("field ") + figures.fieldName() + "[" + std::to_string(index) +
                       "] is empty (no object set, or it is gone)");
}

void setListActive(const List<ObjectRef>& figures, bool active) {
    for (size_t i = 0; i < figures.size(); ++i) figureAt(figures, i).setActive(active);
}

}  // namespace

void BusDetector::describe(ScriptType<BusDetector>& t) {
    t.field("People", &BusDetector::People)
        .field("DoorRight", &BusDetector::DoorRight)
        .field("Bachi", &BusDetector::Bachi)
        .field("Doorleft", &BusDetector::Doorleft)
        .field("PickCam", &BusDetector::PickCam)
        .field("Drive_Cam", &BusDetector::Drive_Cam)
        .field("Drop_Cam", &BusDetector::Drop_Cam)
        .field("People2", &BusDetector::People2)
        .field("PickCam2", &BusDetector::PickCam2)
        .field("DropCam2", &BusDetector::DropCam2)
        .field("PickTwoWorker", &BusDetector::PickTwoWorker)
        .field("PickTwoWorker2", &BusDetector::PickTwoWorker2)
        .field("OfficeGirlTwo", &BusDetector::OfficeGirlTwo)
        .field("OfficeGirlTwo_Bus", &BusDetector::OfficeGirlTwo_Bus)
        .field("Level3Person", &BusDetector::Level3Person)
        .field("Level3Person_Bus", &BusDetector::Level3Person_Bus)
        .field("Level4Person", &BusDetector::Level4Person)
        .field("Level4Person_Bus", &BusDetector::Level4Person_Bus)
        .field("Level5Person", &BusDetector::Level5Person)
        .field("Level5Person_Bus", &BusDetector::Level5Person_Bus)
        .field("Level6Person", &BusDetector::Level6Person)
        .field("Level6Person_Bus", &BusDetector::Level6Person_Bus)
        .field("Level7Person", &BusDetector::Level7Person)
        .field("Level7Person_Bus", &BusDetector::Level7Person_Bus)
        .field("Level8Person", &BusDetector::Level8Person)
        .field("Level8Person_Bus", &BusDetector::Level8Person_Bus)
        .field("PickNineWorker", &BusDetector::PickNineWorker)
        .field("PickNineWorker9", &BusDetector::PickNineWorker9)
        .field("Level10Person", &BusDetector::Level10Person)
        .field("Level10Person_Bus", &BusDetector::Level10Person_Bus)
        .field("Level11Person", &BusDetector::Level11Person)
        .field("Level11Person_Bus", &BusDetector::Level11Person_Bus)
        .field("Level12Person", &BusDetector::Level12Person)
        .field("Level12Person_Bus", &BusDetector::Level12Person_Bus)
        .field("Level13Person", &BusDetector::Level13Person)
        .field("Level13Person_Bus", &BusDetector::Level13Person_Bus)
        .field("Level14Person", &BusDetector::Level14Person)
        .field("Level14Person_Bus", &BusDetector::Level14Person_Bus)
        .field("trans", &BusDetector::trans)
        .field("RotateCam", &BusDetector::RotateCam)
        .field("DriveCam", &BusDetector::DriveCam)
        .field("Bus_Driverr", &BusDetector::Bus_Driverr)
        .field("Bye", &BusDetector::Bye)
        .field("Buses_Camera", &BusDetector::Buses_Camera)
        .field("Parking_slider", &BusDetector::Parking_slider);

    t.sequence("DelayCall", &BusDetector::DelayCall)
        .sequence("DelayCallTwo", &BusDetector::DelayCallTwo)
        .sequence("DelayStayThree", &BusDetector::DelayStayThree)
        .sequence("DelayStayFour", &BusDetector::DelayStayFour)
        .sequence("DelayStayFive", &BusDetector::DelayStayFive)
        .sequence("DelayStaySix", &BusDetector::DelayStaySix)
        .sequence("DelayStaySeven", &BusDetector::DelayStaySeven)
        .sequence("DelayStayEight", &BusDetector::DelayStayEight)
        .sequence("DelayCallNine", &BusDetector::DelayCallNine)
        .sequence("DelayCallTen", &BusDetector::DelayCallTen)
        .sequence("DelayCallEleven", &BusDetector::DelayCallEleven)
        .sequence("DelayCallTwelve", &BusDetector::DelayCallTwelve)
        .sequence("DelayCallThirteen", &BusDetector::DelayCallThirteen)
        .sequence("DelayCallFourteen", &BusDetector::DelayCallFourteen)
        .sequence("DelayFinishOne", &BusDetector::DelayFinishOne)
        .sequence("DelayFinishTwo", &BusDetector::DelayFinishTwo)
        .sequence("DelayFinishThree", &BusDetector::DelayFinishThree)
        .sequence("DelayFinishFour", &BusDetector::DelayFinishFour)
        .sequence("DelayFinishFive", &BusDetector::DelayFinishFive)
        .sequence("DelayFinishSix", &BusDetector::DelayFinishSix)
        .sequence("DelayFinishSeven", &BusDetector::DelayFinishSeven)
        .sequence("DelayFinishEight", &BusDetector::DelayFinishEight)
        .sequence("DelayFinishNine", &BusDetector::DelayFinishNine)
        .sequence("DelayFinishTen", &BusDetector::DelayFinishTen)
        .sequence("DelayFinishEleven", &BusDetector::DelayFinishEleven)
        .sequence("DelayFinishTwelve", &BusDetector::DelayFinishTwelve)
        .sequence("DelayFinishThirteen", &BusDetector::DelayFinishThirteen)
        .sequence("DelayFinishFourteen", &BusDetector::DelayFinishFourteen)
        .sequence("DelayCallTwoOne", &BusDetector::DelayCallTwoOne)
        .sequence("DelayCallLOne", &BusDetector::DelayCallLOne)
        .sequence("DelayCallOneFinish", &BusDetector::DelayCallOneFinish)
        .sequence("DelayFinish", &BusDetector::DelayFinish)
        .sequence("DelayCallPark", &BusDetector::DelayCallPark);

    t.expectFilled("DoorRight")
        .expectComponent("DoorRight", "Animator")
        .expectFilled("Doorleft")
        .expectComponent("Doorleft", "Animator")
        .expectFilled("Bus_Driverr")
        .expectComponent("Bus_Driverr", "DriverAI")
        .expectFilled("Parking_slider")
        .expectComponent("People", "Collider")
        .expectComponent("OfficeGirlTwo", "PassengerAI")
        .expectComponent("OfficeGirlTwo_Bus", "PassengerAI");
    for (const char* list : kWalkerLists) t.expectFilled(list).expectComponent(list, "PassengerAI");
    for (const StopPlace& place : kPlaces) t.expectTags({place.tag});
    t.expectTags({kFinishPark});
}

void BusDetector::onStart() {
    trans = MyPathManager::_instance->Target;
}

bool BusDetector::alignedWith(const SceneObject& place) const {
    const float angle = angleBetween(object().forward(), place.forward());
    return angle >= -kMaxArrivalAngle && angle <= kMaxArrivalAngle;
}

// A misaligned arrival does nothing at all: the place stays armed until the
// bus leaves and comes in again facing the right way.
void BusDetector::onTriggerEnter(SceneObject& other) {
    for (const StopPlace& place : kPlaces) {
        if (!other.compareTag(place.tag)) continue;
        if (place.mustBeAligned && !alignedWith(other)) continue;
        arrive(place, other);
    }
}

void BusDetector::arrive(const StopPlace& place, SceneObject& volume) {
    switch (place.arrival) {
        case Arrival::AdvanceThenUseUp:
            advanceChain();
            volume.setActive(false);
            break;
        case Arrival::UseUpThenAdvance:
            volume.setActive(false);
            advanceChain();
            break;
        case Arrival::Advance:
            advanceChain();
            break;
        case Arrival::Station:
            arriveAtStation();
            return;
    }
    startSequence((this->*place.sequence)());
}

// The station stays armed and the chain stays put: entering again starts
// another drop-off, and the level still completes once.
void BusDetector::arriveAtStation() {
    GameManager::m_startTimer = false;
    const int level = GameManager::_Instance->levelno;
    for (const StationLevel& station : kStationLevels) {
        if (station.level == level) {
            startSequence((this->*station.sequence)());
            return;
        }
    }
    startSequence(DelayFinish());
}

// The parking gauge fills while the bus stands in the bay. The slider clamps
// the last step to its maximum, so any maximum is reached exactly.
void BusDetector::onTriggerStay(SceneObject& other) {
    if (!other.compareTag(kFinishPark)) return;
    Slider& gauge = *Parking_slider;
    gauge.object().setActive(true);
    gauge.setValue(gauge.value() + kParkingStep);
    if (gauge.value() == gauge.maxValue) startSequence(DelayCallPark());
}

void BusDetector::onTriggerExit(SceneObject& other) {
    if (!other.compareTag(kFinishPark)) return;
    Slider& gauge = *Parking_slider;
    gauge.setValue(0.0f);
    gauge.object().setActive(false);
}

// ------------------------------------------------------------ the actions

SceneObject& BusDetector::bus() const {
    if (SceneObject* body = object().parent()) return *body;
    raiseContentError("the detector has no parent object, so there is no bus to hold");
}

// A kinematic body stands still whatever the controls do.
void BusDetector::freezeBus() {
    bus().require<RigidBody>("RigidBody (the bus's body)").freeze();
}

void BusDetector::releaseBus() {
    bus().require<RigidBody>("RigidBody (the bus's body)").release();
}

void BusDetector::setDoorsOpen(bool open) {
    Animator& right = DoorRight->require<Animator>("Animator (DoorRight)");
    Animator& left = Doorleft->require<Animator>("Animator (Doorleft)");
    const bool wasOpen = right.getBool("Open") || left.getBool("Open");
    right.setBool("Open", open);
    left.setBool("Open", open);
    soundDoors(engine().published(), wasOpen, open);
}

void BusDetector::setView(float yaw, float pitch) {
    SceneObject& body = bus();
    ChaseCamera* camera = ChaseCamera::following(body);
    if (!camera) {
        raiseContentError("no ChaseCamera follows the bus \"" + body.path() +
                           "\", so the stop view cannot be set");
    }
    camera->setOrbitOffsets(yaw, pitch);
}

void BusDetector::startWalker(const ObjectRef& figure) {
    figure->require<PassengerAI>("PassengerAI").MoveToward();
}

void BusDetector::startList(const List<ObjectRef>& figures, bool capsulesOff) {
    for (size_t i = 0; i < figures.size(); ++i) {
        SceneObject& figure = figureAt(figures, i);
        figure.require<PassengerAI>("PassengerAI").MoveToward();
        if (capsulesOff) figure.require<Collider>("Collider (capsule)").setEnabled(false);
    }
}

// ------------------------------------------------------------ the families

// The bus stops, the camera swings to the doors, and once the player has
// opened them the waiting passengers walk over; after the walk time the
// riders sit inside in their place. The countdown keeps running throughout.
TimedSequence BusDetector::pickUp(const PickUpStop& stop) {
    freezeBus();
    co_await waitSeconds(kSettleSeconds);
    setView(kStopViewYaw, kStopViewPitch);
    GameManager::_Instance->OpenDoor_btn->setActive(true);
    co_await waitUntil(openDoorPressed);
    setDoorsOpen(true);
    const List<ObjectRef>& waiting = this->*stop.waiting;
    startList(waiting, stop.capsulesOff);
    co_await waitSeconds(stop.walkSeconds);
    releaseBus();
    setDoorsOpen(false);
    setListActive(waiting, false);
    if (stop.ridersAfter > 0) co_await waitSeconds(stop.ridersAfter);
    setListActive(this->*stop.riders, true);
    setView(0.0f, 0.0f);
}

// The countdown is already stopped. The riders walk off and stay where their
// routes end; the camera keeps the stop view up to the complete screen.
TimedSequence BusDetector::dropOff(const DropOffStation& station) {
    co_await waitSeconds(kShortSettleSeconds);
    freezeBus();
    setView(kStopViewYaw, kStopViewPitch);
    GameManager::_Instance->EndDoorOpen_btn->setActive(true);
    co_await waitUntil(endDoorPressed);
    setDoorsOpen(true);
    if (station.doorsBeforeRiders > 0) co_await waitSeconds(station.doorsBeforeRiders);
    startList(this->*station.riders, false);
    if (station.extraRider) startWalker(this->*station.extraRider);
    co_await waitSeconds(kAlightingSeconds);
    releaseBus();
    setDoorsOpen(false);
    co_await waitSeconds(kCompletionAfterRelease);
    completeLevel();
}

TimedSequence BusDetector::DelayCall() {
    return pickUp(pickUpRow("DelayCall"));
}
TimedSequence BusDetector::DelayCallTwo() {
    return pickUp(pickUpRow("DelayCallTwo"));
}
TimedSequence BusDetector::DelayStayThree() {
    return pickUp(pickUpRow("DelayStayThree"));
}
TimedSequence BusDetector::DelayStayFour() {
    return pickUp(pickUpRow("DelayStayFour"));
}
TimedSequence BusDetector::DelayStayFive() {
    return pickUp(pickUpRow("DelayStayFive"));
}
TimedSequence BusDetector::DelayStaySix() {
    return pickUp(pickUpRow("DelayStaySix"));
}
TimedSequence BusDetector::DelayStaySeven() {
    return pickUp(pickUpRow("DelayStaySeven"));
}
TimedSequence BusDetector::DelayStayEight() {
    return pickUp(pickUpRow("DelayStayEight"));
}
TimedSequence BusDetector::DelayCallNine() {
    return pickUp(pickUpRow("DelayCallNine"));
}
TimedSequence BusDetector::DelayCallTen() {
    return pickUp(pickUpRow("DelayCallTen"));
}
TimedSequence BusDetector::DelayCallEleven() {
    return pickUp(pickUpRow("DelayCallEleven"));
}
TimedSequence BusDetector::DelayCallTwelve() {
    return pickUp(pickUpRow("DelayCallTwelve"));
}
TimedSequence BusDetector::DelayCallThirteen() {
    return pickUp(pickUpRow("DelayCallThirteen"));
}
TimedSequence BusDetector::DelayCallFourteen() {
    return pickUp(pickUpRow("DelayCallFourteen"));
}

TimedSequence BusDetector::DelayFinishOne() {
    return dropOff(dropOffRow("DelayFinishOne"));
}
TimedSequence BusDetector::DelayFinishTwo() {
    return dropOff(dropOffRow("DelayFinishTwo"));
}
TimedSequence BusDetector::DelayFinishThree() {
    return dropOff(dropOffRow("DelayFinishThree"));
}
TimedSequence BusDetector::DelayFinishFour() {
    return dropOff(dropOffRow("DelayFinishFour"));
}
TimedSequence BusDetector::DelayFinishFive() {
    return dropOff(dropOffRow("DelayFinishFive"));
}
TimedSequence BusDetector::DelayFinishSix() {
    return dropOff(dropOffRow("DelayFinishSix"));
}
TimedSequence BusDetector::DelayFinishSeven() {
    return dropOff(dropOffRow("DelayFinishSeven"));
}
TimedSequence BusDetector::DelayFinishEight() {
    return dropOff(dropOffRow("DelayFinishEight"));
}
TimedSequence BusDetector::DelayFinishNine() {
    return dropOff(dropOffRow("DelayFinishNine"));
}
TimedSequence BusDetector::DelayFinishTen() {
    return dropOff(dropOffRow("DelayFinishTen"));
}
TimedSequence BusDetector::DelayFinishEleven() {
    return dropOff(dropOffRow("DelayFinishEleven"));
}
TimedSequence BusDetector::DelayFinishTwelve() {
    return dropOff(dropOffRow("DelayFinishTwelve"));
}
TimedSequence BusDetector::DelayFinishThirteen() {
    return dropOff(dropOffRow("DelayFinishThirteen"));
}
TimedSequence BusDetector::DelayFinishFourteen() {
    return dropOff(dropOffRow("DelayFinishFourteen"));
}

// ------------------------------------------------------------ the singles

// The one passenger of "StayTwoOne" boards without a door button or a stop
// view; she walks her route to its end and stays there.
TimedSequence BusDetector::DelayCallTwoOne() {
    co_await waitSeconds(kShortSettleSeconds);
    freezeBus();
    setDoorsOpen(true);
    startWalker(OfficeGirlTwo);
    co_await waitSeconds(kSinglePassengerWalk);
    releaseBus();
    setDoorsOpen(false);
    co_await waitSeconds(kSingleRiderAfter);
    OfficeGirlTwo_Bus->setActive(true);
    setView(0.0f, 0.0f);
}

// The driver sets off once the player has read the level's instructions.
TimedSequence BusDetector::DelayCallLOne() {
    co_await waitUntil(instructionsConfirmed);
    Bus_Driverr->require<DriverAI>("DriverAI").MoveToward();
}

// The first level ends with the bus held; it is never released.
TimedSequence BusDetector::DelayCallOneFinish() {
    GameManager::m_startTimer = false;
    freezeBus();
    co_await waitSeconds(kFinishHoldSeconds);
    completeLevel();
}

TimedSequence BusDetector::DelayFinish() {
    co_await waitSeconds(kShortSettleSeconds);
    freezeBus();
    co_await waitSeconds(kFinishHoldSeconds);
    completeLevel();
}

TimedSequence BusDetector::DelayCallPark() {
    completeLevel();
    co_return;
}

}  // namespace busline
