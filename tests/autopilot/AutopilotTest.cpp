// The autopilot drives the physics bus through the game's own gameplay scene,
// laid on flat solid ground: every stop is served by the detector's trigger,
// the level completes with time left, and the same run gives the same input.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "autopilot/Autopilot.h"
#include "bus_events/BusEventScripts.h"
#include "characters/CharacterScripts.h"
#include "harness/HeadlessRunner.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "level/LevelScripts.h"
#include "menu/MenuScripts.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/physics/bullet/BulletPhysics.h"
#include "progress/StoredKeys.h"
#include "stops/StopScripts.h"

namespace busline::autopilot {
namespace {

std::filesystem::path gamePlayScene() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content" /
           "scenes" / "GamePlay.json";
}

using SceneEdit = std::function<void(Scene&)>;

// The scene as the content builds it, on a ground four kilometres wide, with
// `edit` (may be empty) adding to it before it starts.
SceneFactory groundedGamePlay(SceneEdit edit) {
    return [edit](Scene& s, std::vector<std::string>& errors) {
        if (!SceneFile::factory(gamePlayScene())(s, errors)) return false;
        SceneObject& ground = s.createObject("Ground");
        ground.setPosition({0, -0.5f, 0});
        ground.add<Collider>().size = {4000, 1, 4000};
        if (edit) edit(s);
        return true;
    };
}

// Every input a source gives, in order.
class Recorded : public InputSource {
  public:
    explicit Recorded(InputSource& source) : source_(source) {}
    void poll(const Engine& engine, StepInput& out) override {
        source_.poll(engine, out);
        inputs.push_back(out);
    }
    std::vector<StepInput> inputs;

  private:
    InputSource& source_;
};

class LevelPlay {
  public:
    LevelPlay(int level, int bus, AutopilotOptions options = {}, SceneEdit edit = {})
        : pilot(std::move(options)) {
        run.engine().setPhysics(std::make_unique<BulletPhysics>());
        run.setFrameTime(0.02f);
        run.store().set(keys::kLevel, level);
        run.store().set(keys::kBusNo, bus);
        run.engine().registerScene("GamePlay", groundedGamePlay(std::move(edit)));
        run.engine().setInput(&recorded);
        run.engine().loadScene("GamePlay");
        run.frames(1);
    }

    // Plays until the level ends or the countdown would have run out,
    // noting how far off the place's direction the bus stood each time a
    // stop or the station took hold of it.
    void playOut(double seconds = 260.0) {
        const double end = run.clock().time() + seconds;
        bool held = false;
        while (run.clock().time() < end && !ended()) {
            run.frames(1);
            for (const std::string& note : pilot.takeNotes()) notes.push_back(note);
            SceneObject& bus = *GameManager::_Instance->Bus;
            const bool nowHeld = bus.require<RigidBody>("RigidBody").isKinematic;
            if (nowHeld && !held) holdAngles.push_back(angleToNearestPlace(bus));
            held = nowHeld;
        }
    }
    float angleToNearestPlace(const SceneObject& bus) const {
        const RoutePlace* nearest = nullptr;
        for (const RoutePlace& p : pilot.plan().places)
            if (!nearest || glm::distance(p.centre, bus.position()) <
                                glm::distance(nearest->centre, bus.position()))
                nearest = &p;
        return nearest ? angleBetween(bus.forward(), nearest->facing) : 180.0f;
    }
    bool ended() const {
        const GP_UIManager* screens = GP_UIManager::_Instance.get();
        return screens && (screens->completed() || screens->failed());
    }
    bool completed() const {
        const GP_UIManager* screens = GP_UIManager::_Instance.get();
        return screens && screens->completed();
    }
    std::string story() {
        std::string all;
        for (const std::string& n : notes) all += n + "\n";
        for (const std::string& e : run.engine().contentErrors())
            all += "content error: " + e + "\n";
        return all;
    }

    Autopilot pilot;
    Recorded recorded{pilot};
    HeadlessRunner run{[](ScriptRegistry& r) {
        registerLevelScripts(r);
        registerCharacterScripts(r);
        registerStopScripts(r);
        registerBusEventScripts(r);
        registerMenuScripts(r);
    }};
    std::vector<std::string> notes;
    std::vector<float> holdAngles;
};

struct LevelCase {
    int level;
    int stops;  // besides the station
};

class EveryBus : public ::testing::TestWithParam<std::tuple<LevelCase, int>> {};

TEST_P(EveryBus, DrivesTheLevelToTheEndWithEveryStopServedStraight) {
    const auto [level, bus] = GetParam();
    LevelPlay play(level.level, bus);
    play.playOut();
    ASSERT_TRUE(play.completed()) << play.story();
    EXPECT_EQ(play.pilot.stopsServed(), level.stops) << play.story();
    EXPECT_GT(GameManager::_Instance->leftTime(), 60.0f) << "time to spare";
    // Every stop and the station held the bus, each as it stood straight in it.
    ASSERT_EQ(play.holdAngles.size(), size_t(level.stops + 1)) << play.story();
    for (float angle : play.holdAngles) EXPECT_LT(angle, 1.0f);
    EXPECT_TRUE(play.run.engine().contentErrors().empty()) << play.story();
}

// A road that swings out to the side and back before the first stop: the bus
// slows for the bends, keeps to the road, and still comes into the stop straight.
TEST(Autopilot, FollowsABendingRoadAndStillServesTheStopsStraight) {
    const RouteLine bends(
        {{0, 0, 0}, {0, 0, 15}, {12, 0, 30}, {12, 0, 40}, {0, 0, 55}, {0, 0, 330}});
    AutopilotOptions options;
    options.road = [bends](int) { return bends; };
    LevelPlay play(3, 0, options);
    float widest = 0.0f;
    float fastest = 0.0f;
    const double end = play.run.clock().time() + 40.0;
    while (play.run.clock().time() < end) {
        play.run.frames(1);
        const SceneObject& bus = *GameManager::_Instance->Bus;
        const float along = bends.project(bus.position());
        widest = std::max(widest, std::abs(bends.offsetAt(bus.position(), along)));
        if (along > 15.0f && along < 55.0f)
            fastest = std::max(fastest, glm::length(bus.require<RigidBody>("RigidBody").velocity));
    }
    EXPECT_LT(widest, 3.5f) << "the bus stays on its side of the road";
    EXPECT_LT(fastest, 8.0f) << "slower in the bends than on the straight";
    play.playOut();
    EXPECT_TRUE(play.completed()) << play.story();
    for (float angle : play.holdAngles) EXPECT_LT(angle, 1.0f);
}

// One game at a time: the level's controllers register themselves class-wide.
std::vector<StepInput> inputsOfLevelThree() {
    LevelPlay play(3, 1);
    play.playOut();
    EXPECT_TRUE(play.completed());
    return play.recorded.inputs;
}

TEST(Autopilot, TheSameLevelGivesTheSameInputStepForStep) {
    const std::vector<StepInput> first = inputsOfLevelThree();
    const std::vector<StepInput> second = inputsOfLevelThree();
    EXPECT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == second);
}

// A pedestrian stands in the lane: the bus stops short of them and waits;
// once they have walked off it drives on and completes.
TEST(Autopilot, StopsShortOfSomeoneOnTheRoadAndGoesOnWhenTheyHaveGone) {
    LevelPlay play(3, 0, {}, [](Scene& s) {
        SceneObject& walker = s.find("Levels/Level3")->createChild("Walker");
        walker.setTag("Human");
        walker.setPosition({-1.0f, 0.0f, 50.0f});
        Collider& body = walker.add<Collider>();
        body.shape = "Capsule";
        body.size = {0.3f, 1.8f, 0.3f};
    });
    play.run.seconds(45.0);
    const SceneObject& bus = *GameManager::_Instance->Bus;
    EXPECT_LT(bus.position().z + 5.5f, 50.0f - 2.0f) << play.story();
    EXPECT_GT(bus.position().z, 20.0f) << "it came as close as it safely could";
    EXPECT_LT(glm::length(bus.require<RigidBody>("RigidBody").velocity), 0.1f);
    EXPECT_FALSE(play.ended());
    play.run.object("Levels/Level3/Walker").setActive(false);
    play.playOut();
    EXPECT_TRUE(play.completed()) << play.story();
}

// A road that meets the first stop at a slant, and hardly any straight run
// into it: the bus comes in askew, the stop ignores it, and the autopilot
// backs up and comes in again lined up with the stop.
TEST(Autopilot, BacksUpAndTriesAgainWhenAStopIgnoredItsSlantedEntry) {
    AutopilotOptions options;
    options.approachLength = 1.0f;
    const RouteLine slant(
        {{0, 0, 0}, {0, 0, 10}, {-12, 0, 60}, {12, 0, 140}, {0, 0, 180}, {0, 0, 330}});
    options.road = [slant](int) { return slant; };
    LevelPlay play(3, 0, options);
    play.playOut();
    EXPECT_TRUE(play.completed()) << play.story();
    EXPECT_NE(play.story().find("missed StayThree"), std::string::npos) << play.story();
    for (float angle : play.holdAngles) EXPECT_LT(angle, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(LevelsThreeAndFour, EveryBus,
                         ::testing::Combine(::testing::Values(LevelCase{3, 2}, LevelCase{4, 1}),
                                            ::testing::Values(0, 1, 2)));

}  // namespace
}  // namespace busline::autopilot
