// The second event script a bus body can carry: the twin of Bus_Controller
// with health and damage. A pedestrian ("Human") fails the level at once;
// every obstacle "B" the bus runs into takes 10 health, shown on the slider,
// and the level fails when the health is exactly 0. One touch of an
// obstacle costs 10 once, however the physics' contacts between the two come
// and go while the bus rests or scrapes against it: a touch ends only when
// the bus has stayed clear of that obstacle for kClearSeconds, and only a
// touch after that costs 10 again.
//
// Of Bus_Controller's volumes it handles the events of the route but no
// passengers, parking, wash or garage, plus a failure volume "FAIL" of its
// own. Where it differs: no log lines; its own Drive_Cam stands in for the
// level's Follow_Cam; a marker turns green already at the entry; and the
// stunt finish completes 1.5 seconds later with the bus still driving and the
// volume left in place, so a failure within those 1.5 seconds wins.
//
// Health only falls; a starting health that is not a multiple of 10 never
// reaches 0 and the bus survives any number of obstacles.
#pragma once

#include <vector>

#include "bus_events/BusEventBase.h"
#include "platform/ui/Slider.h"

namespace busline {

template <class D>
class ScriptType;

class BusCollision : public BusEventBase<BusCollision> {
  public:
    static void describe(ScriptType<BusCollision>& t);

    static constexpr int kDamage = 10;  // health lost per obstacle
    static constexpr double kStuntSeconds = 1.5;
    // Clear of an obstacle this long, the bus has left it. The solver drops
    // and finds the contacts of a bus held against a crate within a few
    // steps; a driver who backs off and comes again takes far longer.
    static constexpr double kClearSeconds = 0.5;

    int Health = 0;
    Ref<Slider> Health_slider;  // set to Health after every obstacle
    ObjectRef label_txt;        // a label of the scene; the script does not read it

  private:
    friend class BusEventBase<BusCollision>;
    bool Isfrce = false;  // the forward push is running

  public:
    ObjectRef Wings;  // animator flags "WingsOpen", "WingsClose"
    ObjectRef Ballon;
    ObjectRef Drive_Cam;  // hidden while the balloon is up and at the fly-by
    ObjectRef CamBallon;
    List<ObjectRef> Aeroplne;  // the aeroplane of each aeroplane level, by level - 15

    static constexpr bool kWingsLog = false;
    ObjectRef& drivingCamera() { return Drive_Cam; }

    void onTriggerEnter(SceneObject& volume) override;
    void onCollisionEnter(SceneObject& other) override;
    void onCollisionExit(SceneObject& other) override;

    TimedSequence Finish_S();

  private:
    static const Entry kEntries[];

    void markAtEntry(SceneObject& volume);
    void stunt(SceneObject& volume);
    // Whether touching `obstacle` now begins a new touch, and remembers it.
    bool newTouch(SceneObject& obstacle);

    // The obstacles the bus touches or touched within kClearSeconds.
    struct Touch {
        ObjectRef obstacle;
        bool apart = false;    // no contact between them since `apartSince`
        double apartSince = 0.0;
    };
    std::vector<Touch> touches_;
};

}  // namespace busline
