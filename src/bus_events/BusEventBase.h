// What the bus body's two event scripts, Bus_Controller and BusCollision
// (its twin with health), share: the forward push, the timed sequences of the
// wings, the balloon and the water, the aeroplane fly-by, the driving-camera
// zone and the marker colours. Each script keeps its own fields in its own
// order and says where it differs:
//
//   ObjectRef& drivingCamera()      the camera the balloon and the fly-by hide
//                                   (the level's Follow_Cam, or BusCollision's
//                                   own Drive_Cam)
//   static constexpr bool kWingsLog whether the wings write their log lines
//
// and gives this base access to its fields Isfrce, Wings, Ballon, CamBallon
// and Aeroplne.
//
// Every wait counts game time, so the sequences stretch while the clock runs
// slow and stand still while it is stopped. Nothing serialises them: two
// pushes run side by side and the first to end stops both.
#pragma once

#include <span>

#include "bus_events/AeroplaneAI.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

namespace bus_events {

inline constexpr int kFirstAeroplaneLevel = 15;  // Aeroplne and Ending_Cam start at this level
inline constexpr float kPushForce = 100000.5f;   // newtons, along the bus's forward axis
inline constexpr double kPushSeconds = 0.5;
inline constexpr double kWaterSeconds = 1.7;  // from a "Water" volume to the failed screen

// The level controller and the result screens of the running level; an empty
// instance is a content error.
GameManager& levelController();
GP_UIManager& resultScreens();

// Freezing keeps the bus where it is: gravity, forces and collisions no
// longer move it.
void freezeBody(SceneObject& body);
void releaseBody(SceneObject& body);
// The selected bus no longer drives under its own power.
void stopBusEngine();
// One frame's push of the bus body along its current forward direction.
void pushForward(SceneObject& body);

// The "Change" zone: the countdown runs (even after a station stopped it)
// and the driving camera replaces the opening one.
void enterDriveZone();

// "ChangeClr" markers: green while the bus is over them, yellow once it left.
void markCovered(SceneObject& marker);
void markLeft(SceneObject& marker);

}  // namespace bus_events

template <class D>
class BusEventBase : public Script<D> {
  public:
    // The push: every frame, not every physics step, while a "Force" volume's
    // half second lasts, so its total effect grows with the frame rate. A
    // paused frame passes no game time and pushes nothing: the physics does
    // not step while the clock is stopped, and the force of every paused frame
    // would otherwise land at once in the first step after the pause.
    void update() override;
    void onTriggerStay(SceneObject& volume) override;
    void onTriggerExit(SceneObject& volume) override;

    TimedSequence DelayForce();
    TimedSequence WingsDelay();
    TimedSequence PlayEnd();
    TimedSequence CarDown();
    TimedSequence DelayFail();

  protected:
    static constexpr const char* kMarker = "ChangeClr";

    // A row of a script's entry dispatch: what a volume of the tag sets off.
    // The rows are tested in order, each on its own; a volume bears one tag.
    struct Entry {
        const char* tag;
        void (D::*handle)(SceneObject& volume);
    };
    void dispatch(SceneObject& volume, std::span<const Entry> entries);
    static void declareTags(ScriptType<D>& t, std::span<const Entry> entries);

    // What the volumes both scripts handle alike set off.
    void push(SceneObject& volume);
    void wingsOpen(SceneObject& volume);
    void wingsClose(SceneObject& volume);
    void flyBy(SceneObject& volume);
    void driveZone(SceneObject& volume);
    void failAtOnce(SceneObject& volume);
    void water(SceneObject& volume);
    void balloonUp(SceneObject& volume);
    void balloonDown(SceneObject& volume);

  private:
    D& self() { return static_cast<D&>(*this); }
};

template <class D>
void BusEventBase<D>::update() {
    if (self().Isfrce && this->engine().clock().deltaTime() > 0.0f)
        bus_events::pushForward(this->object());
}

template <class D>
TimedSequence BusEventBase<D>::DelayForce() {
    self().Isfrce = true;
    co_await waitSeconds(bus_events::kPushSeconds);
    self().Isfrce = false;
}

template <class D>
TimedSequence BusEventBase<D>::WingsDelay() {
    if constexpr (D::kWingsLog) this->engine().log().write("Wings Animation Is Playing");
    self().Wings->template require<Animator>("Animator").setBool("WingsOpen", true);
    co_await waitSeconds(0.5);
    this->engine().clock().setSpeed(0.3f);
    co_await waitSeconds(1.8);  // 6 seconds of real time at 0.3
    this->engine().clock().setSpeed(1.0f);
}

// The balloon goes up and the clock stays at half speed until "Down".
template <class D>
TimedSequence BusEventBase<D>::PlayEnd() {
    this->engine().clock().setSpeed(0.5f);
    self().Ballon->setActive(true);
    co_await waitSeconds(1.0);
    self().CamBallon->setActive(true);
    self().drivingCamera()->setActive(false);
    co_await nextFrame();
}

template <class D>
TimedSequence BusEventBase<D>::CarDown() {
    this->engine().clock().setSpeed(1.0f);
    self().Ballon->setActive(false);
    self().CamBallon->setActive(false);
    self().drivingCamera()->setActive(true);
    co_await nextFrame();
}

// A completion inside the wait stands: the failed screen ignores a level
// that has already ended.
template <class D>
TimedSequence BusEventBase<D>::DelayFail() {
    co_await waitSeconds(bus_events::kWaterSeconds);
    bus_events::resultScreens().FailedFun();
}

template <class D>
void BusEventBase<D>::dispatch(SceneObject& volume, std::span<const Entry> entries) {
    for (const Entry& entry : entries)
        if (volume.compareTag(entry.tag)) (self().*entry.handle)(volume);
}

template <class D>
void BusEventBase<D>::declareTags(ScriptType<D>& t, std::span<const Entry> entries) {
    t.expectTags({kMarker});
    for (const Entry& entry : entries) t.expectTags({entry.tag});
}

// The marker turns green at the physics steps inside, not at the entry.
template <class D>
void BusEventBase<D>::onTriggerStay(SceneObject& volume) {
    if (volume.compareTag(kMarker)) bus_events::markCovered(volume);
}

template <class D>
void BusEventBase<D>::onTriggerExit(SceneObject& volume) {
    if (volume.compareTag(kMarker)) bus_events::markLeft(volume);
}

template <class D>
void BusEventBase<D>::push(SceneObject&) {
    this->startSequence(DelayForce());
}

template <class D>
void BusEventBase<D>::wingsOpen(SceneObject&) {
    self().Wings->setActive(true);
    if constexpr (D::kWingsLog) this->engine().log().write("Wings Object Is On ");
    this->startSequence(WingsDelay());
}

template <class D>
void BusEventBase<D>::wingsClose(SceneObject&) {
    Animator& wings = self().Wings->template require<Animator>("Animator");
    wings.setBool("WingsOpen", false);
    wings.setBool("WingsClose", true);
}

// Every part of the fly-by is looked up before anything changes, so a level
// without an aeroplane entry only reports the missing entry.
template <class D>
void BusEventBase<D>::flyBy(SceneObject&) {
    GameManager& gm = bus_events::levelController();
    const int entry = gm.levelno - bus_events::kFirstAeroplaneLevel;
    AeroplaneAI& plane = self().Aeroplne[entry]->template require<AeroplaneAI>("AeroplaneAI");
    SceneObject& closingCamera = *gm.Ending_Cam[entry];
    SceneObject& drivingCamera = *self().drivingCamera();
    plane.MoveToward();
    closingCamera.setActive(true);
    drivingCamera.setActive(false);
}

template <class D>
void BusEventBase<D>::driveZone(SceneObject&) {
    bus_events::enterDriveZone();
}

template <class D>
void BusEventBase<D>::failAtOnce(SceneObject&) {
    bus_events::resultScreens().FailedFun();
}

template <class D>
void BusEventBase<D>::water(SceneObject&) {
    this->startSequence(DelayFail());
}

template <class D>
void BusEventBase<D>::balloonUp(SceneObject&) {
    this->startSequence(PlayEnd());
}

template <class D>
void BusEventBase<D>::balloonDown(SceneObject&) {
    this->startSequence(CarDown());
}

}  // namespace busline
