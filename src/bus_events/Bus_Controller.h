// The event script of the bus body: the tagged trigger volumes along a level
// become its special events (passengers walking into and out of the bus, the
// push, the parking, stunt and garage finishes, the wings, the balloon, the
// aeroplane fly-by, the driving-camera zone, the crash and water failures and
// the car wash). The tag of the entered volume alone decides what happens.
//
// Volumes that serve once: "Pick_Passengers", "Drop_Passengers",
// "Wash_Point" and "Garage_Point" are destroyed, "FinishPark" and
// "FinishStunt" deactivated as they fire. Every other tag fires again on each
// new overlap. After the pick-up and the drop-off the bus stays frozen with
// its engine off and the driving screen hidden: the level's content gives the
// way on.
#pragma once

#include "bus_events/BusEventBase.h"

namespace busline {

template <class D>
class ScriptType;

class Bus_Controller : public BusEventBase<Bus_Controller> {
  public:
    static void describe(ScriptType<Bus_Controller>& t);

    static constexpr int kWashEffects = 18;  // children of Water_Prticles
    static constexpr int kWashSpinners = 4;  // children of Garage_Wash_Object
    static constexpr double kWashSeconds = 10.0;

    ObjectRef Water_Prticles;      // its first 18 children are the wash effects
    ObjectRef Garage_Wash_Object;  // its first 4 children carry the wash spinners
    ObjectRef Wings;               // animator flags "WingsOpen", "WingsClose"
    ObjectRef Ballon;
    ObjectRef CamBallon;       // takes over from Follow_Cam while the balloon is up
    List<ObjectRef> Aeroplne;  // the aeroplane of each aeroplane level, by level - 15

    static constexpr bool kWingsLog = true;
    ObjectRef& drivingCamera();

    void onTriggerEnter(SceneObject& volume) override;

    TimedSequence GoTo_Garage();

  private:
    friend class BusEventBase<Bus_Controller>;
    bool Isfrce = false;  // the forward push is running

    static const Entry kEntries[];

    void pickPassengers(SceneObject& volume);
    void dropPassengers(SceneObject& volume);
    void finishAndHold(SceneObject& volume);
    void wash(SceneObject& volume);
    void garage(SceneObject& volume);

    // The passengers' scene: the minimap goes, the turbo blows off and the
    // bus's engine stops; then, once the volume is used up, the bus is
    // frozen, the driving view gives way and the bus's interior shows.
    void stopForPassengers();
    void showPassengerScene();
    void showWash(bool on);
};

}  // namespace busline
