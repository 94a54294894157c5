// A small level for the detector tests, built in code: a bus with its body,
// doors and detector child, a chase camera, the checkpoint chain, the result
// screens, a driver, a parking gauge, every list of waiting passengers and
// riders (two figures each), and the tagged places the test asks for. The
// level controller is only the blackboard here (door flags, buttons, level
// number), on an inactive object registered by hand.
#pragma once

#include <string>
#include <vector>

#include "characters/CharacterScripts.h"
#include "characters/DriverAI.h"
#include "characters/MyPathManager.h"
#include "characters/PassengerAI.h"
#include "harness/HeadlessRunner.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "level/LevelScripts.h"
#include "platform/core/Animator.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/core/Scene.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/physics/ChaseCamera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "stops/BusDetector.h"
#include "stops/StopScripts.h"

namespace busline::test {

// Builds the objects the detector works on from bare parts and wires them together by reference.
// The scripts have to be registered before a level is built, because the figure lists are filled
// through the registry's field names. Building then runs in order: an object is created before a
// path lookup or a reference needs it, and the places come last. The list names tie everything
// together, since one string names the group in the scene, the field of the detector and the path
// the tests read.
inline void registerStopTestScripts(ScriptRegistry& r) {
    registerLevelScripts(r);
    registerCharacterScripts(r);
    registerStopScripts(r);
}

// Every list field of the detector, in declared order.
inline const std::vector<std::string> kFigureLists = {
    "People",         "People2",           "PickTwoWorker", "PickTwoWorker2",
    "Level3Person",   "Level3Person_Bus",  "Level4Person",  "Level4Person_Bus",
    "Level5Person",   "Level5Person_Bus",  "Level6Person",  "Level6Person_Bus",
    "Level7Person",   "Level7Person_Bus",  "Level8Person",  "Level8Person_Bus",
    "PickNineWorker", "PickNineWorker9",   "Level10Person", "Level10Person_Bus",
    "Level11Person",  "Level11Person_Bus", "Level12Person", "Level12Person_Bus",
    "Level13Person",  "Level13Person_Bus", "Level14Person", "Level14Person_Bus",
};

// Rider lists (inside the bus) start inactive; waiting lists stand at the stop.
inline bool isRiderList(const std::string& list) {
    // Three rider lists lack the suffix and are named one by one: "Level3Person_Bus" is matched by
    // its ending, "PickNineWorker9" by its full name. A new rider list without the suffix has to
    // be added here, or its figures start out visible.
    return list == "People2" || list == "PickTwoWorker2" || list == "PickNineWorker9" ||
           list.ends_with("_Bus");
}

// The name becomes the object's path under "Route/", which the fixture's enter() and leave() use;
// the tag is what selects the sequence.
struct RoutePlace {
    std::string name;
    std::string tag;
    float yaw = 0.0f;  // degrees off the bus's heading
};

// Children of the loaded level's checkpoint group; the other groups stay empty.
constexpr int kCheckpoints = 5;
// Differs for each level, so points paid for the wrong level can be told apart: level 3 gives 103
// and level 4 gives 104.
inline int rewardOf(int level) {
    return 100 + level;
}

// Creates one figure ready to walk, with its own target point. The point's name joins the parent's
// and the figure's, such as "Level3Person_0_Point", because the figures are only numbered within
// their group.
inline SceneObject& addFigure(Scene& s, SceneObject& parent, const std::string& name, bool active) {
    SceneObject& f = parent.createChild(name);
    f.setActive(active);
    f.add<Animator>();
    PassengerAI& walker = f.add<PassengerAI>();
    walker.Speed = 1;
    // Created at the top level of the scene and not under the figure, so it neither moves nor gets
    // hidden with the figure that walks to it.
    SceneObject& point = s.createObject(parent.name() + "_" + name + "_Point");
    // Far from the figures, which are given no position of their own, so they are still on their
    // way while the tests look at them.
    point.setPosition({50, 0, 50});
    walker.MoveToPoint_1.push_back(ObjectRef(&point));
    // The collider that a stop may switch off when boarding begins; the fixture's capsulesOn()
    // reads it.
    Collider& capsule = f.add<Collider>();
    capsule.shape = "Capsule";
    return f;
}

// Expects a scene whose engine has the stop scripts registered. The level number selects the
// checkpoint group that gets children, and an empty list of places is allowed.
inline void buildStopLevel(Scene& s, int level, const std::vector<RoutePlace>& places) {
    SceneObject& board = s.createObject("Blackboard");
    board.setActive(false);
    GameManager& gm = board.add<GameManager>();
    gm.levelno = level;
    GameManager::_Instance = Ref<GameManager>(&gm);

    SceneObject& canvas = s.createObject("Canvas");
    // Hidden at the start, so a panel or button found showing later was raised by the code under
    // test.
    for (const char* name : {"OpenDoor_btn", "EndDoorOpen_btn", "Complete_Panel", "Pause_Panel",
                             "Failed_Panel", "Start_btn"})
        canvas.createChild(name).setActive(false);
    gm.OpenDoor_btn = ObjectRef(s.find("Canvas/OpenDoor_btn"));
    gm.EndDoorOpen_btn = ObjectRef(s.find("Canvas/EndDoorOpen_btn"));
    SceneObject& points = canvas.createChild("CompletePoints");
    SceneObject& gauge = canvas.createChild("Parking_slider");
    gauge.setActive(false);
    Slider& slider = gauge.add<Slider>();
    slider.maxValue = 3;

    GP_UIManager& ui = s.createObject("Screens").add<GP_UIManager>();
    ui.Complete_Panel = ObjectRef(s.find("Canvas/Complete_Panel"));
    ui.Pause_Panel = ObjectRef(s.find("Canvas/Pause_Panel"));
    ui.Failed_Panel = ObjectRef(s.find("Canvas/Failed_Panel"));
    ui.CompletePointsText = Ref<TextLabel>(&points.add<TextLabel>());
    // Indexed by level number, so levels 0 to 39 have an entry.
    for (int l = 0; l < 40; ++l) ui.CompletePoints.push_back(rewardOf(l));

    SceneObject& groups = s.createObject("Checkpoints");
    MyPathManager& chain = s.createObject("Chain").add<MyPathManager>();
    // Groups for levels 0 to 29, placed so that a level's number is its index in the chain. A
    // higher level number would find no group of its own.
    for (int g = 0; g < 30; ++g) {
        SceneObject& group = groups.createChild("Level" + std::to_string(g));
        chain.CheckPointManage.push_back(ObjectRef(&group));
        if (g == level)
            for (int k = 0; k < kCheckpoints; ++k) group.createChild("CP" + std::to_string(k));
    }

    SceneObject& bus = s.createObject("Bus");
    bus.add<RigidBody>();
    SceneObject& detectorObject = bus.createChild("Detector");
    detectorObject.add<Collider>().isTrigger = true;
    BusDetector& detector = detectorObject.add<BusDetector>();
    // The spelling "Doorleft" has to stay as it is, because the lookups below and the fixture use
    // the same path.
    for (const char* door : {"DoorRight", "Doorleft"}) bus.createChild(door).add<Animator>();
    detector.DoorRight = ObjectRef(s.find("Bus/DoorRight"));
    detector.Doorleft = ObjectRef(s.find("Bus/Doorleft"));
    detector.Parking_slider = Ref<Slider>(&slider);

    s.createObject("Camera").add<ChaseCamera>().target = ObjectRef(&bus);

    SceneObject& figures = s.createObject("Figures");
    for (const std::string& list : kFigureLists) {
        SceneObject& group = figures.createChild(list);
        // The list is put together as a generic field value, since the detector's fields are
        // reached by name here and not as members.
        FieldValue value;
        value.kind = FieldKind::List;
        // The fixture compares figures 0 and 1 of a list, so there must be at least two.
        for (int i = 0; i < 2; ++i) {
            FieldValue entry;
            entry.kind = FieldKind::Object;
            entry.object = ObjectRef(&addFigure(s, group, std::to_string(i), !isRiderList(list)));
            value.items.push_back(entry);
        }
        // Replaces 28 separate assignments. Each name in kFigureLists must therefore be a
        // registered list field of the detector.
        s.engine().registry().find("BusDetector")->field(list)->set(detector, value);
    }
    SceneObject& single = figures.createChild("Single");
    detector.OfficeGirlTwo = ObjectRef(&addFigure(s, single, "OfficeGirlTwo", true));
    detector.OfficeGirlTwo_Bus = ObjectRef(&addFigure(s, single, "OfficeGirlTwo_Bus", false));

    SceneObject& driver = s.createObject("Driver");
    driver.add<Animator>();
    DriverAI& ai = driver.add<DriverAI>();
    ai.Speed = 1;
    ai.BusDistance = 0.5f;
    // The bus is his target, and he starts 30 units away from it, so he does not arrive in the
    // first frames after being called.
    ai.MoveToPoint.push_back(ObjectRef(&bus));
    ai.Driver = ObjectRef(&driver);
    ai.Start_btn = ObjectRef(s.find("Canvas/Start_btn"));
    driver.setPosition({-30, 0, 0});
    detector.Bus_Driverr = ObjectRef(&driver);

    SceneObject& route = s.createObject("Route");
    for (const RoutePlace& p : places) {
        // No position is set for a place: the fixture announces overlaps by path, so where the
        // volumes lie plays no part.
        SceneObject& place = route.createChild(p.name);
        place.setTag(p.tag);
        // The bus is built without a turn, so the yaw is the angle between the two until a test
        // turns the bus.
        place.setRotation(eulerDegrees({0, p.yaw, 0}));
        place.add<Collider>().isTrigger = true;
    }
}

}  // namespace busline::test
