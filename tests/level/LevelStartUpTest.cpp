// Level start-up: the stored level alone with the stored bus at its starting
// point, the rules of each range of level numbers, the music switch, the
// path-following passengers, the driving screen and the banner.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LevelTestScene.h"

namespace busline::test {
namespace {

// The tests put a level, a bus and other settings in the store, load the gameplay scene and
// compare what start-up did with what the scene held before. Where a value could be right by
// accident, it is first set to something else, so that only start-up can have produced the
// expected one. The store, controls, ads and clock belong to the runner and outlive a scene, as do
// the static members of GameManager. That is why some values are prepared before the load and
// others inside the function that adjusts the built scene.
struct LevelStartUp : testing::Test, LevelRun {};

// What start-up does to each object by level; nullopt: left as the scene has it.
struct RangeCase {
    int level;
    std::optional<bool> city;
    std::optional<bool> health;
    std::optional<bool> nitrousButton;
    std::optional<bool> buttons;
    std::optional<bool> boost;  // the selected bus's nitrous
};

// Turns into an empty optional in the table below, so value_or(scene) falls back to whatever the
// scene was given.
constexpr std::nullopt_t kKept = std::nullopt;

// The rows are the first and last level of five ranges: 0 to 9, 10 to 14, 15 to 24, 25 to 29 and
// 30 to 39. In the second and fourth range start-up touches none of these objects. In the last it
// takes the boost away but leaves the nitrous button alone.
const RangeCase kRanges[] = {
    {0, true, false, kKept, kKept, kKept},   {9, true, false, kKept, kKept, kKept},
    {10, kKept, kKept, kKept, kKept, kKept}, {14, kKept, kKept, kKept, kKept, kKept},
    {15, false, false, true, false, true},   {24, false, false, true, false, true},
    {25, kKept, kKept, kKept, kKept, kKept}, {29, kKept, kKept, kKept, kKept, kKept},
    {30, true, true, kKept, false, false},   {39, true, true, kKept, false, false},
};

TEST_F(LevelStartUp, EachRangeOfLevelsGetsItsOwnRules) {
    for (const RangeCase& c : kRanges) {
        // Once with everything the rules touch shown and boosted, once with
        // everything hidden, so both "set" and "left alone" are visible.
        for (bool scene : {false, true}) {
            SCOPED_TRACE("level " + std::to_string(c.level) + (scene ? ", all on" : ", all off"));
            // Bus 1 is selected so that Bus0 can show that the boost rule does not reach the other
            // bus. The function runs before start-up, so the values set here are what the rules
            // find.
            play(c.level, 1, [scene](Scene& s) {
                for (const char* o : {"Canvas/City_M", "Canvas/Healthslider", "Canvas/Nos_btn",
                                      "Canvas/Button0", "Canvas/Button1"})
                    s.find(o)->setActive(scene);
                s.find("Buses/Bus0")->get<VehicleController>()->nitrous = scene;
                s.find("Buses/Bus1")->get<VehicleController>()->nitrous = scene;
            });
            // Level 15 expects false here for both values of scene, while level 10 expects false
            // and then true because nothing is set.
            EXPECT_EQ(active("Canvas/City_M"), c.city.value_or(scene));
            EXPECT_EQ(active("Canvas/Healthslider"), c.health.value_or(scene));
            EXPECT_EQ(active("Canvas/Nos_btn"), c.nitrousButton.value_or(scene));
            EXPECT_EQ(active("Canvas/Button0"), c.buttons.value_or(scene));
            EXPECT_EQ(active("Canvas/Button1"), c.buttons.value_or(scene));
            EXPECT_EQ(run.component<VehicleController>("Buses/Bus1").nitrous,
                      c.boost.value_or(scene));
            EXPECT_EQ(run.component<VehicleController>("Buses/Bus0").nitrous, scene)
                << "only the selected bus";
        }
    }
}

TEST_F(LevelStartUp, ExactlyTheStoredLevelIsActiveWithTheBusAtItsStart) {
    for (int level : {0, 7, 23, 39}) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(level, 1);
        int activeLevels = 0;
        // Start-up has to switch the other levels off, because buildLevels leaves the forty of
        // them active.
        for (int i = 0; i < 40; ++i)
            activeLevels += active("Levels/Level" + std::to_string(i)) ? 1 : 0;
        EXPECT_EQ(activeLevels, 1);
        EXPECT_TRUE(active("Levels/Level" + std::to_string(level)));
        SceneObject& start = at("Starts/Start" + std::to_string(level));
        SceneObject& bus = at("Buses/Bus1");
        EXPECT_TRUE(bus.activeSelf());
        EXPECT_NEAR(glm::distance(bus.position(), start.position()), 0.0f, 1e-4f);
        // For unit quaternions the dot product is 1 when the rotations match. Neighbouring
        // starting points differ by one degree, which gives about 0.99996, so this tolerance still
        // tells them apart.
        EXPECT_NEAR(glm::dot(bus.rotation(), start.rotation()), 1.0f, 1e-5f);
        EXPECT_FALSE(active("Buses/Bus0")) << "the other buses keep the scene's state";
        EXPECT_TRUE(gm().Bus.refersTo(&bus));
        EXPECT_EQ(gm().levelno, level);
        EXPECT_EQ(gm().BusNo, 1);
    }
}

TEST_F(LevelStartUp, TheDrivingScreenStartsInTouchModeWithTheStartButton) {
    for (int level : {0, 5, 31}) {
        // The controls outlive the scene, so a mode left over from earlier play is set first. Mode
        // 0 can then only come from start-up.
        run.engine().controls().setMode(3);
        play(level);
        EXPECT_EQ(run.engine().controls().modeNumber(), 0) << level;
        EXPECT_TRUE(active("Canvas/Start_btn")) << level;
    }
}

// Counts how often the level's own objects are switched off and on.
struct EnableCounter : Script<EnableCounter> {
    int enables = 0;
    int disables = 0;
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
};

TEST_F(LevelStartUp, LevelZeroShowsTheDriveViewAndTogglesItsLevelOneFrameLater) {
    for (int level : {0, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const std::string route = "Levels/Level" + std::to_string(level) + "/Route";
        // The counter sits on a child of the level, so it sees the level being switched although
        // its own object is not.
        play(level, 0, [&](Scene& s) { s.find(route)->add<EnableCounter>(); });
        auto& counter = *at(route).get<EnableCounter>();
        EXPECT_EQ(counter.enables, 1);
        EXPECT_EQ(counter.disables, 0);
        // No frame has run until now, so the counts above are those of loading alone. In level 0
        // this frame switches the level off and on again, giving one disable and a second enable;
        // level 5 stays at one enable.
        run.frames(1);
        const bool toggled = level == 0;
        EXPECT_EQ(counter.disables, toggled ? 1 : 0);
        EXPECT_EQ(counter.enables, toggled ? 2 : 1);
        EXPECT_TRUE(at(route).activeInHierarchy());
        run.frames(3);
        EXPECT_EQ(counter.disables, toggled ? 1 : 0) << "only once";
        // Both objects are hidden in the built scene, so they are visible only if start-up showed
        // them.
        EXPECT_EQ(active("Canvas/Follow_Cam"), toggled);
        EXPECT_EQ(active("Canvas/Drive_Canvs"), toggled);
    }
}

TEST_F(LevelStartUp, MusicFollowsTheStoredSoundSwitch) {
    // A stored 0 turns the music on and 1 turns it off. For 2 the source keeps the scene's
    // setting, hence one case with it off and one with it on.
    const struct {
        int musicOn;
        bool sceneEnabled;
        bool enabled;
    } cases[] = {{0, false, true}, {1, true, false}, {2, false, false}, {2, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("music_on " + std::to_string(c.musicOn));
        run.store().set(keys::kMusicOn, c.musicOn);
        run.store().set(keys::kLevel, 4);
        run.loadScene("GamePlay", [&](Scene& s) {
            buildGamePlay(s);
            s.find("Sounds/Music")->get<AudioSource>()->setEnabled(c.sceneEnabled);
        });
        EXPECT_EQ(run.component<AudioSource>("Sounds/Music").enabled(), c.enabled);
    }
}

TEST_F(LevelStartUp, PathPassengersAreListedInLevelsTwoToNine) {
    // The two ends of the range. Both have figures in the built scene, which levels 4 to 8 do not.
    for (int level : {2, 9}) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(level, 1);
        const std::string group = "Levels/Level" + std::to_string(level) + "/PathPassengers/P";
        ASSERT_EQ(gm().Passengers.size(), size_t(kFiguresPerGroup));
        for (int k = 0; k < kFiguresPerGroup; ++k) {
            // The list must follow the order of the group's children, so figure P0 is entry 0.
            SceneObject& figure = at(group + std::to_string(k));
            EXPECT_TRUE(gm().Passengers[k].refersTo(&figure));
            // The built figures have no path of their own. With bus 1 selected, start-up has to
            // hand them Path1.
            EXPECT_TRUE(figure.require<PathMover>("PathMover")
                            .path.refersTo(at("Paths/Path1").get<PathContainer>()))
                << "the path made for the selected bus";
        }
    }
}

TEST_F(LevelStartUp, OtherLevelsKeepTheScenesPassengerList) {
    // Levels 1 and 10 lie just outside the range. The preset entry is a figure from level 3, which
    // start-up could not have gathered for any of these levels.
    for (int level : {0, 1, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        run.store().set(keys::kLevel, level);
        run.loadScene("GamePlay", [](Scene& s) {
            buildGamePlay(s);
            s.find("Managers/GameManager")->get<GameManager>()->Passengers = {
                ObjectRef(s.find("Levels/Level3/PathPassengers/P1"))};
        });
        ASSERT_EQ(gm().Passengers.size(), 1u);
        EXPECT_TRUE(gm().Passengers[0].refersTo(&at("Levels/Level3/PathPassengers/P1")));
    }
}

TEST_F(LevelStartUp, TheLevelStartsArmedAndWithItsFlagsDown) {
    // The flag is static and may still be raised from an earlier scene, so it is lowered before
    // the load.
    GameManager::m_startTimer = false;
    run.store().set(keys::kLevel, 4);
    run.loadScene("GamePlay", [](Scene& s) {
        buildGamePlay(s);
        GameManager& gm = *s.find("Managers/GameManager")->get<GameManager>();
        gm.ishorn = true;
        gm.isOpenDoor = true;
        gm.isEndOpenDoor = true;
    });
    EXPECT_FALSE(gm().ishorn);
    EXPECT_FALSE(gm().isOpenDoor);
    EXPECT_TRUE(gm().isEndOpenDoor) << "start-up leaves the station's flag to the scene";
    EXPECT_TRUE(GameManager::m_startTimer);
    EXPECT_TRUE(gm().stopArmed());
    EXPECT_TRUE(GameManager::_Instance.refersTo(&gm()));
}

// A controller that is still alive stays the scene's controller; only one
// that has gone (with its scene or on its own) is replaced.
TEST_F(LevelStartUp, ALiveRegisteredControllerIsKept) {
    play(4, 0, [](Scene& s) {
        SceneObject& spare = s.createObject("SpareController");
        // The spare is switched off before it gets its controller and is registered by hand, so
        // the registration does not rest on its own start-up.
        spare.setActive(false);
        GameManager::_Instance = Ref<GameManager>(&spare.add<GameManager>());
    });
    GameManager* spare = at("SpareController").get<GameManager>();
    EXPECT_TRUE(GameManager::_Instance.refersTo(spare));
    EXPECT_FALSE(GameManager::_Instance.refersTo(&gm()));

    at("SpareController").destroy();
    // The frame lets the destroyed object go. After it the static reference reads as null, which
    // is what allows the next start-up to register.
    run.frames(1);
    EXPECT_EQ(GameManager::_Instance.get(), nullptr);
    play(4);
    EXPECT_TRUE(GameManager::_Instance.refersTo(&gm())) << "the next start-up registers itself";
}

TEST_F(LevelStartUp, TheBannerMovesToTheTopRight) {
    run.engine().ads().showBanner(BannerPosition::BottomLeft);
    // Drops the record of the banner shown just above, so the list holds only the calls made by
    // start-up. hideAll must come before show, or the new banner would be hidden too.
    run.engine().ads().clearCalls();
    play(4);
    EXPECT_EQ(run.engine().ads().calls(), (std::vector<std::string>{"hideAll", "show TopRight"}));
    EXPECT_FALSE(run.engine().ads().showing(BannerPosition::BottomLeft));
}

TEST_F(LevelStartUp, TheClockRunsAtNormalSpeedFromCreation) {
    // A speed of zero is what a scene left while paused would hand on. No frame runs before the
    // check, so the load itself must restore it.
    run.clock().setSpeed(0.0f);
    play(4);
    EXPECT_FLOAT_EQ(run.clock().speed(), 1.0f);
}

TEST_F(LevelStartUp, AStoredLevelOrBusOutOfRangeIsPlayedAsZeroWithOneReportEach) {
    run.store().set(keys::kLevel, 57);
    run.store().set(keys::kBusNo, 9);
    run.loadScene("GamePlay", buildGamePlay);
    // The frames give later code time to read the stored values too, so a repeated report would
    // push the count above two.
    run.frames(2);
    EXPECT_EQ(gm().levelno, 0);
    EXPECT_EQ(gm().BusNo, 0);
    EXPECT_TRUE(active("Levels/Level0"));
    EXPECT_TRUE(active("Buses/Bus0"));
    const auto& errors = run.engine().contentErrors();
    ASSERT_EQ(errors.size(), 2u) << "one for the level, one for the bus, whoever reads them";
    EXPECT_NE(errors[0].find("\"level\" is 57"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("\"BusNo\" is 9"), std::string::npos) << errors[1];
}

TEST_F(LevelStartUp, ASceneWithoutBusesIsReportedByItsBusList) {
    play(4, 0, [](Scene& s) {
        GameManager& gm = *s.find("Managers/GameManager")->get<GameManager>();
        // Clearing empties the list in place, so it keeps the name bound in buildGamePlay and the
        // error can read Buses[0]. The stored bus is 0, which is a valid number but already out of
        // range for an empty list.
        gm.Buses.clear();
    });
    const auto& errors = run.engine().contentErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Buses[0] is out of range"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace busline::test
