// A gameplay scene built in code for the level controller's tests: forty
// levels (levels 2, 3 and 9 with three path-following passengers in their
// group at child 2), a starting point per level, two buses with their paths
// and door animators, the driving screen, the sounds and the result screens.
#pragma once

#include <functional>
#include <string>

#include "harness/HeadlessRunner.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "level/LevelScripts.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/paths/PathContainer.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/TextLabel.h"
#include "progress/StoredKeys.h"

namespace busline::test {

// Builds the gameplay scene piece by piece and wires it into one GameManager, then wraps loading
// it in LevelRun, which the test fixtures inherit. Each builder creates its objects first and
// links them afterwards, since a lookup by path throws when the object is not there. The
// controller's lists are filled in step, so one index means the same level or the same bus in each
// of them. Objects that start-up or a button should show are built hidden, so a test can see the
// change.
inline constexpr int kBuses = 2;
inline constexpr int kFiguresPerGroup = 3;

// The other levels still get the group but leave it empty, so level 4, which many tests play, has
// no path passengers.
inline bool hasPathPassengers(int level) {
    return level == 2 || level == 3 || level == 9;
}

// Throws on an unknown path instead of returning an empty reference, so a misspelt name stops the
// build rather than surfacing later in a test.
inline ObjectRef refTo(Scene& s, const std::string& path) {
    SceneObject* o = s.find(path);
    if (!o) throw ContentError("test scene has no \"" + path + "\"");
    return ObjectRef(o);
}

template <class T>
Ref<T> componentAt(Scene& s, const std::string& path) {
    return Ref<T>(&refTo(s, path)->require<T>(path.c_str()));
}

inline void buildLevels(Scene& s, GameManager& gm) {
    SceneObject& levels = s.createObject("Levels");
    SceneObject& starts = s.createObject("Starts");
    SceneObject& panels = s.createObject("Instructions");
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        SceneObject& level = levels.createChild("Level" + n);
        // The order of these three children matters: Route is child 0, Props child 1 and the
        // passenger group child 2. A new child belongs after them.
        level.createChild("Route");
        level.createChild("Props");
        SceneObject& group = level.createChild("PathPassengers");
        if (hasPathPassengers(i)) {
            for (int k = 0; k < kFiguresPerGroup; ++k) {
                SceneObject& figure = group.createChild("P" + std::to_string(k));
                // The mover's path is left unset, because start-up assigns the one for the
                // selected bus.
                figure.add<PathMover>().moveToPath = true;
                figure.add<Animator>();
            }
        }
        SceneObject& start = starts.createChild("Start" + n);
        // Each level gets its own place and heading, so a bus put at the wrong start is noticed:
        // Start7 is at (70, 0, 5), turned by seven degrees.
        start.setPosition({float(i) * 10.0f, 0.0f, 5.0f});
        start.setRotation(glm::angleAxis(glm::radians(float(i)), kWorldUp));
        panels.createChild("Instruction" + n);
        // One entry per pass in each of the three lists keeps index i equal to level i.
        gm.levels.push_back(ObjectRef(&level));
        gm.Startingpoints.push_back(ObjectRef(&start));
        gm.Instructionss.push_back(refTo(s, "Instructions/Instruction" + n));
    }
}

inline void buildBuses(Scene& s, GameManager& gm) {
    SceneObject& buses = s.createObject("Buses");
    SceneObject& paths = s.createObject("Paths");
    SceneObject& doors = s.createObject("Doors");
    for (int b = 0; b < kBuses; ++b) {
        const std::string n = std::to_string(b);
        SceneObject& bus = buses.createChild("Bus" + n);
        // Only start-up switches a bus on, so the tests can tell the selected bus from the other.
        bus.setActive(false);
        gm.carController.push_back(Ref<VehicleController>(&bus.add<VehicleController>()));
        gm.Buses.push_back(ObjectRef(&bus));
        SceneObject& path = paths.createChild("Path" + n);
        path.add<PathContainer>();
        // The x position is the bus number, which keeps the two paths apart; both run 40 units
        // along z.
        path.createChild("Kerb").setPosition({float(b), 0.0f, 0.0f});
        path.createChild("Door").setPosition({float(b), 0.0f, 40.0f});
        gm.Paths.push_back(ObjectRef(&path));
        SceneObject& door = doors.createChild("Door" + n);
        door.add<Animator>();
        gm.Doors.push_back(ObjectRef(&door));
    }
}

inline void buildScreen(Scene& s, GameManager& gm) {
    SceneObject& canvas = s.createObject("Canvas");
    canvas.createChild("Timer").add<TextLabel>();
    for (const char* name : {"Start_btn", "Seatbelt_btn", "Nos_btn", "OpenDoor_btn",
                             "EndDoorOpen_btn", "Follow_Cam", "Drive_Canvs"})
        canvas.createChild(name).setActive(false);
    for (const char* name : {"Healthslider", "City_M", "BlacknWhite_Panel", "Button0", "Button1"})
        canvas.createChild(name);
    // The lookups from here on need the objects created above, so a new button must be added to
    // one of the name lists first.
    gm.m_timerLabel = componentAt<TextLabel>(s, "Canvas/Timer");
    gm.Start_btn = refTo(s, "Canvas/Start_btn");
    gm.Seatbelt_btn = refTo(s, "Canvas/Seatbelt_btn");
    gm.Nos_btn = refTo(s, "Canvas/Nos_btn");
    gm.OpenDoor_btn = refTo(s, "Canvas/OpenDoor_btn");
    gm.EndDoorOpen_btn = refTo(s, "Canvas/EndDoorOpen_btn");
    gm.Follow_Cam = refTo(s, "Canvas/Follow_Cam");
    gm.Drive_Canvs = refTo(s, "Canvas/Drive_Canvs");
    gm.Healthslider = refTo(s, "Canvas/Healthslider");
    gm.City_M = refTo(s, "Canvas/City_M");
    gm.BlacknWhite_Panel = refTo(s, "Canvas/BlacknWhite_Panel");
    gm.Buttonsss = {refTo(s, "Canvas/Button0"), refTo(s, "Canvas/Button1")};

    SceneObject& effects = s.createObject("Particles");
    for (int i = 0; i < 40; ++i) {
        const bool shown = i == 19 || i == 20 || i == 29 || i == 30;
        // Levels without an effect still get an empty reference, otherwise the later effects would
        // move down and no longer match their level number.
        gm.Particles.push_back(shown ? ObjectRef(&effects.createChild("Effect" + std::to_string(i)))
                                     : ObjectRef());
        if (shown) gm.Particles[i]->setActive(false);
    }
    // Two entries, so 0 and 1 are valid choices and anything higher is an error. Assigning the
    // whole list also drops its name, which the bind at the end of buildGamePlay gives back.
    gm.Sky_Box = {"Sky_Day", "Sky_Night"};
}

inline void buildSounds(Scene& s, GameManager& gm) {
    SceneObject& sounds = s.createObject("Sounds");
    for (const char* name : {"Music", "Horn", "Turbo", "HL", "Message"})
        sounds.createChild(name).add<AudioSource>();
    gm.Mode2 = componentAt<AudioSource>(s, "Sounds/Music");
    gm.Horn_audio = componentAt<AudioSource>(s, "Sounds/Horn");
    gm.Turbo_Blow_Sound = componentAt<AudioSource>(s, "Sounds/Turbo");
    gm.HL_Sound = componentAt<AudioSource>(s, "Sounds/HL");
    gm.Message_S = componentAt<AudioSource>(s, "Sounds/Message");
}

// A screens script on a new root object, using the scene's panels.
inline GP_UIManager& buildResultScreensScript(Scene& s, const std::string& name) {
    // The three panels and PointsText must already exist. The name has to be new in the scene if
    // the script is to be found by it, as ui() does with "Screens".
    auto& ui = s.createObject(name).add<GP_UIManager>();
    ui.Complete_Panel = refTo(s, "Complete_Panel");
    ui.Pause_Panel = refTo(s, "Pause_Panel");
    ui.Failed_Panel = refTo(s, "Failed_Panel");
    // One entry of 100 points for each of the forty levels, so any valid level number can index
    // the list.
    for (int level = 0; level < 40; ++level) ui.CompletePoints.push_back(100);
    ui.CompletePointsText = componentAt<TextLabel>(s, "PointsText");
    s.engine().registry().bind(ui);
    return ui;
}

inline void buildResultScreens(Scene& s) {
    for (const char* panel : {"Complete_Panel", "Pause_Panel", "Failed_Panel"})
        s.createObject(panel).setActive(false);
    s.createObject("PointsText").add<TextLabel>();
    buildResultScreensScript(s, "Screens");
}

// The controller is created last so every reference it holds exists; the
// engine only brings the scene to life after the build.
inline void buildGamePlay(Scene& s) {
    SceneObject& managers = s.createObject("Managers");
    // The builders below write straight into this component, so it has to exist before they run.
    GameManager& gm = managers.createChild("GameManager").add<GameManager>();
    buildLevels(s, gm);
    buildBuses(s, gm);
    buildScreen(s, gm);
    buildSounds(s, gm);
    buildResultScreens(s);
    // Whole lists assigned above took over unnamed lists; name the fields again
    // so content errors read as they do for scenes loaded from files.
    s.engine().registry().bind(gm);
}

// One runner serves the whole test, so several play calls share its store, controls and clock
// while the scene is replaced.
struct LevelRun {
    HeadlessRunner run{registerLevelScripts};

    // Loads the gameplay scene with the stored level and bus; `adjust` changes
    // the built scene before it comes to life.
    void play(int level, int bus = 0, std::function<void(Scene&)> adjust = {}) {
        // Start-up reads both keys during the load, so they must be stored before it. No frame is
        // run here; a test that needs later effects calls run.frames itself.
        run.store().set(keys::kLevel, level);
        run.store().set(keys::kBusNo, bus);
        run.loadScene("GamePlay", [adjust](Scene& s) {
            buildGamePlay(s);
            // The default argument is an empty function, and calling that would throw.
            if (adjust) adjust(s);
        });
    }
    // Looks the component up on each call. A reference kept from before another play belongs to
    // the replaced scene, so ask again after loading.
    GameManager& gm() { return run.component<GameManager>("Managers/GameManager"); }
    GP_UIManager& ui() { return run.component<GP_UIManager>("Screens"); }
    SceneObject& at(std::string_view path) { return run.object(path); }
    // Reads the object's own switch and ignores its parents; use activeInHierarchy where a hidden
    // parent matters.
    bool active(std::string_view path) { return run.object(path).activeSelf(); }
    const std::string& timer() { return run.component<TextLabel>("Canvas/Timer").text; }
};

}  // namespace busline::test
