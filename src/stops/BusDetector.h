// The bus's detector: a child of the bus with its own trigger volume. It
// recognises the tagged places of the route (bus stops, the driver's pick-up
// point, the end of the first level, the station, the parking bay), tells an
// arrival facing the place's direction from a misaligned one, and runs the
// timed stop sequences: the bus is held, the camera swings to the side, the
// player opens the doors, passengers walk aboard or off, and a station or a
// full parking gauge completes the level.
//
// Every waiting list is paired with the rider list of the same stop: the
// waiting figures walk to the bus and are hidden, the riders (inactive until
// then) take their place inside, and the drop-off of the level of the same
// number sends the riders off again ("Stay" belongs with level 1).
#pragma once

#include "platform/core/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/core/TimedSequence.h"
#include "platform/ui/Slider.h"

namespace busline {

template <class D>
class ScriptType;
struct PickUpStop;
struct DropOffStation;
struct StopPlace;

class BusDetector : public Script<BusDetector> {
  public:
    static void describe(ScriptType<BusDetector>& t);

    List<ObjectRef> People;  // waiting at "Stay"; walkers with a capsule volume
    ObjectRef DoorRight;     // animator with the flag "Open"
    ObjectRef Bachi;
    ObjectRef Doorleft;  // animator with the flag "Open"
    ObjectRef PickCam;
    ObjectRef Drive_Cam;
    ObjectRef Drop_Cam;
    List<ObjectRef> People2;  // riders of "Stay"
    ObjectRef PickCam2;
    ObjectRef DropCam2;
    List<ObjectRef> PickTwoWorker;   // waiting at "StayTwo"
    List<ObjectRef> PickTwoWorker2;  // riders of "StayTwo"
    ObjectRef OfficeGirlTwo;         // the one passenger of "StayTwoOne"
    ObjectRef OfficeGirlTwo_Bus;     // her rider figure
    List<ObjectRef> Level3Person;
    List<ObjectRef> Level3Person_Bus;
    List<ObjectRef> Level4Person;
    List<ObjectRef> Level4Person_Bus;
    List<ObjectRef> Level5Person;
    List<ObjectRef> Level5Person_Bus;
    List<ObjectRef> Level6Person;
    List<ObjectRef> Level6Person_Bus;
    List<ObjectRef> Level7Person;
    List<ObjectRef> Level7Person_Bus;
    List<ObjectRef> Level8Person;
    List<ObjectRef> Level8Person_Bus;
    List<ObjectRef> PickNineWorker;   // waiting at "StayNine"
    List<ObjectRef> PickNineWorker9;  // riders of "StayNine"
    List<ObjectRef> Level10Person;
    List<ObjectRef> Level10Person_Bus;
    List<ObjectRef> Level11Person;
    List<ObjectRef> Level11Person_Bus;
    List<ObjectRef> Level12Person;
    List<ObjectRef> Level12Person_Bus;
    List<ObjectRef> Level13Person;
    List<ObjectRef> Level13Person_Bus;
    List<ObjectRef> Level14Person;
    List<ObjectRef> Level14Person_Bus;
    ObjectRef trans;  // the chain's first target, taken when the scene starts
    ObjectRef RotateCam;
    ObjectRef DriveCam;
    ObjectRef Bus_Driverr;  // carries the driver's walker
    Ref<AudioSource> Bye;
    List<ObjectRef> Buses_Camera;
    Ref<Slider> Parking_slider;  // the parking gauge, shown while the bus stands in the bay

    void onStart() override;
    void onTriggerEnter(SceneObject& other) override;
    void onTriggerStay(SceneObject& other) override;
    void onTriggerExit(SceneObject& other) override;

    // Pick-ups, one per bus stop.
    TimedSequence DelayCall();
    TimedSequence DelayCallTwo();
    TimedSequence DelayStayThree();
    TimedSequence DelayStayFour();
    TimedSequence DelayStayFive();
    TimedSequence DelayStaySix();
    TimedSequence DelayStaySeven();
    TimedSequence DelayStayEight();
    TimedSequence DelayCallNine();
    TimedSequence DelayCallTen();
    TimedSequence DelayCallEleven();
    TimedSequence DelayCallTwelve();
    TimedSequence DelayCallThirteen();
    TimedSequence DelayCallFourteen();
    // Drop-offs at the station, one per level 1 to 14.
    TimedSequence DelayFinishOne();
    TimedSequence DelayFinishTwo();
    TimedSequence DelayFinishThree();
    TimedSequence DelayFinishFour();
    TimedSequence DelayFinishFive();
    TimedSequence DelayFinishSix();
    TimedSequence DelayFinishSeven();
    TimedSequence DelayFinishEight();
    TimedSequence DelayFinishNine();
    TimedSequence DelayFinishTen();
    TimedSequence DelayFinishEleven();
    TimedSequence DelayFinishTwelve();
    TimedSequence DelayFinishThirteen();
    TimedSequence DelayFinishFourteen();
    // The single sequences.
    TimedSequence DelayCallTwoOne();
    TimedSequence DelayCallLOne();
    TimedSequence DelayCallOneFinish();
    TimedSequence DelayFinish();
    TimedSequence DelayCallPark();

  private:
    // Whether a place is entered facing its own direction (within 4 degrees).
    bool alignedWith(const SceneObject& place) const;
    void arrive(const StopPlace& place, SceneObject& volume);
    TimedSequence pickUp(const PickUpStop& stop);
    TimedSequence dropOff(const DropOffStation& station);
    void arriveAtStation();

    SceneObject& bus() const;
    void freezeBus();
    void releaseBus();
    void setDoorsOpen(bool open);
    void setView(float yaw, float pitch);
    void startWalker(const ObjectRef& figure);
    // Starts every walker of the list, in list order; with `capsulesOff` each
    // figure's capsule volume is switched off right after its walker starts.
    void startList(const List<ObjectRef>& figures, bool capsulesOff);
};

}  // namespace busline
