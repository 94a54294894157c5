// The working parts behind the levels' events, as the game's own content
// builds them (aeroplanes in the lists the bus scripts index by level - 15,
// the wash machinery, the particle effects), and the problems a description
// that asks for one in the wrong place is told.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "WorldTestSupport.h"
#include "bus_events/AeroplaneAI.h"
#include "bus_events/BusCollision.h"
#include "bus_events/Bus_Controller.h"
#include "bus_events/RotateCheckpoint.h"
#include "game/GameScripts.h"
#include "harness/HeadlessRunner.h"
#include "level/GameManager.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Scene.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRect.h"
#include "platform/view/Visual.h"
#include "world/LevelDescription.h"
#include "world/LevelObjects.h"

namespace busline::world {
namespace {

using nlohmann::json;

// The game's scene is loaded once for the suite: every test only reads it.
class LevelMechanismsTest : public ::testing::Test {
  protected:
    // The order counts: the scene is built on the runner's engine, and the file is loaded into
    // that scene. The outcome is kept in loaded_ and problems_ for SetUp to judge before each
    // test.
    static void SetUpTestSuite() {
        runner_ = std::make_unique<HeadlessRunner>(registerGameScripts);
        scene_ = std::make_unique<Scene>(runner_->engine(), "GamePlay");
        const auto file = test::sourceDir() / "content" / "scenes" / "GamePlay.json";
        loaded_ = SceneFile::load(file, *scene_, problems_);
    }
    // The scene goes first because it was built on the engine that the runner provides.
    static void TearDownTestSuite() {
        scene_.reset();
        runner_.reset();
    }
    // A failed load stops each test before its body looks anything up. The first problem is shown
    // only if there is one, as an empty list has no element 0.
    void SetUp() override { ASSERT_TRUE(loaded_) << (problems_.empty() ? "" : problems_[0]); }

    // Hands the scene out as const, since a change made by one test would be seen by those that
    // run after it.
    static const Scene& gamePlay() { return *scene_; }

    static inline std::unique_ptr<HeadlessRunner> runner_;
    static inline std::unique_ptr<Scene> scene_;
    static inline std::vector<std::string> problems_;
    static inline bool loaded_ = false;
};

// Levels 15 to 24 map to indices 0 to 9: level 15 uses entry 0 and level 24 entry 9. The lists are
// compared by object identity, so a list shifted by one place fails even though all its aeroplanes
// exist.
TEST_F(LevelMechanismsTest, EveryAeroplaneLevelHasItsAeroplaneAndClosingCameraAtLevelMinusFifteen) {
    const SceneObject* manager = gamePlay().find("Managers/GameManager");
    ASSERT_NE(manager, nullptr);
    const GameManager* game = manager->get<GameManager>();
    ASSERT_NE(game, nullptr);
    // Ten entries for ten levels; being an ASSERT, it also keeps the indexing by level - 15 below
    // within the list.
    ASSERT_EQ(game->Ending_Cam.size(), 10u);
    for (int level = 15; level <= 24; ++level) {
        const std::string props = "Levels/Level" + std::to_string(level) + "/Props/";
        const SceneObject* plane = gamePlay().find(props + "Aeroplane");
        ASSERT_NE(plane, nullptr) << level;
        EXPECT_NE(plane->get<AeroplaneAI>(), nullptr) << level;
        EXPECT_EQ(game->Ending_Cam[level - 15].get(), gamePlay().find(props + "EndingCam"))
            << level;
        // Each bus holds the list twice, once in either event script, and both must lead to the
        // same aeroplane. A bus without one of the scripts ends the whole test, as the pointers
        // are used right after.
        for (const auto& bus : gamePlay().find("Buses")->children()) {
            const Bus_Controller* events = bus->get<Bus_Controller>();
            const BusCollision* health = bus->get<BusCollision>();
            ASSERT_NE(events, nullptr) << bus->name();
            ASSERT_NE(health, nullptr) << bus->name() << " carries both event scripts";
            EXPECT_EQ(events->Aeroplne[level - 15].get(), plane) << bus->name() << " " << level;
            EXPECT_EQ(health->Aeroplne[level - 15].get(), plane) << bus->name() << " " << level;
        }
    }
}

// Counts alone would not do: the sprays must carry a Visual, and the brushes a RotateCheckpoint
// too.
TEST_F(LevelMechanismsTest, TheWashHasEighteenVisibleSpraysAndFourSpinningBrushes) {
    const SceneObject* sprays = gamePlay().find("Wash/Water_Prticles");
    ASSERT_NE(sprays, nullptr);
    ASSERT_EQ(sprays->childCount(), 18u);
    for (size_t i = 0; i < sprays->childCount(); ++i)
        EXPECT_NE(sprays->child(long(i)).get<Visual>(), nullptr) << i;
    const SceneObject* brushes = gamePlay().find("Wash/Garage_Wash_Object");
    ASSERT_NE(brushes, nullptr);
    ASSERT_EQ(brushes->childCount(), 4u);
    for (size_t i = 0; i < brushes->childCount(); ++i) {
        EXPECT_NE(brushes->child(long(i)).get<RotateCheckpoint>(), nullptr) << i;
        EXPECT_NE(brushes->child(long(i)).get<Visual>(), nullptr) << i;
    }
    // The wash hides the level's child 0 for good and shows child 2, where the garage waits.
    const SceneObject* garage = gamePlay().find("Levels/Level27/PathPassengers/Garage_Point");
    ASSERT_NE(garage, nullptr);
    // Checked by position because the wash picks the child by its index: another child placed
    // ahead of it would change what is shown.
    EXPECT_EQ(gamePlay().find("Levels/Level27")->child(2).name(), "PathPassengers");
}

// Two effects count as different if their shape or their colour differs, judged by the first child
// of each.
TEST_F(LevelMechanismsTest, EachParticleLevelShowsItsOwnVisibleEffect) {
    std::set<std::pair<std::string, float>> looks;
    for (int level = 20; level <= 29; ++level) {
        const SceneObject* effect = gamePlay().find("Particles/Effect" + std::to_string(level));
        ASSERT_NE(effect, nullptr) << level;
        // Also guarantees the child 0 that is read next.
        ASSERT_GT(effect->childCount(), 20u) << level;
        const Visual* drop = effect->child(0).get<Visual>();
        ASSERT_NE(drop, nullptr) << level;
        // Folds the colour into one number: red 0.5, green 0.5, blue 1 gives 0.5 + 5 + 100 =
        // 105.5. Equal looks collapse in the set, so one repeated look leaves 9 entries instead of
        // 10.
        looks.insert({drop->shape, drop->color.r + 10.0f * drop->color.g + 100.0f * drop->color.b});
    }
    EXPECT_EQ(looks.size(), 10u) << "ten different effects";
}

TEST_F(LevelMechanismsTest, MarkersCarryTheSpriteTheBusColours) {
    const SceneObject* marker = gamePlay().find("Levels/Level18/Road/ChangeClr");
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->get<Sprite>(), nullptr);
    EXPECT_NE(marker->get<Visual>(), nullptr);
}

// Reads each level's description from the content again and compares it with the caption in the
// loaded scene, so the two cannot drift apart unnoticed.
TEST_F(LevelMechanismsTest, InstructionPanelsOfLevelsFifteenOnShowTheirDescriptionsLine) {
    for (int level = 15; level <= 39; ++level) {
        std::vector<std::string> problems;
        const auto description = readLevelDescription(test::contentLevel(level), problems);
        ASSERT_TRUE(description) << level;
        // Without this an empty line and an empty caption would count as a match.
        ASSERT_FALSE(description->instructions.empty()) << level;
        const SceneObject* panel =
            gamePlay().find("Levels/Level" + std::to_string(level) + "/Instructions");
        ASSERT_NE(panel, nullptr) << level;
        ASSERT_NE(panel->get<UiRect>(), nullptr) << level;
        EXPECT_EQ(panel->get<UiRect>()->caption, description->instructions) << level;
    }
}

// A description that asks for a working part where the scene cannot give it.
struct Misplaced {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    int level;
    const char* place;      // a place kind, or empty
    const char* particles;  // the "particles" key, or empty
    // The text that follows the prefix "GamePlay.json: entry: "; the problem may go on after it.
    const char* expected;
};

// Level 12 lies outside both the aeroplane levels (15 to 24) and the particle levels (20 to 29).
// Level 22 is a particle level, which is why leaving the key empty there is itself a fault.
const Misplaced kMisplaced[] = {
    {"aeroplane_outside_its_levels", 12, "aeroplane", "",
     "an aeroplane flies only in levels 15 to 24"},
    {"particles_outside_their_levels", 12, "", "snow",
     "only levels 20 to 29 show a particle effect"},
    {"particle_level_without_one", 22, "", "",
     "Level22 shows a particle effect: give \"particles\""},
    {"unknown_particles", 22, "", "hail", "unknown particles \"hail\"; one of rain, snow"},
    {"second_wash", 14, "wash", "", "the wash already stands in another level"},
    {"no_wings_in_the_scene", 14, "wingsOpen", "", "the scene has no \"Props/Wings\""},
};

// Needs no loaded game scene: each case builds its own small one as JSON.
class MisplacedMechanism : public ::testing::TestWithParam<Misplaced> {};

// The description is written to a file, read back and handed to generateLevel with the objects of
// the small scene. The fault must come out of that last step, under the entry's name.
TEST_P(MisplacedMechanism, IsToldWithTheEntryThatAskedForIt) {
    const Misplaced& m = GetParam();
    // A straight 300 m road with a station at 250 m, to which each case adds at most one place and
    // one particles key.
    json description = {{"level", m.level},
                        {"road", json::parse(R"({"pieces": [{"straight": 300}]})")},
                        {"places", json::array({{{"kind", "station"}, {"at", 250}}})}};
    // An empty string starts with its terminating zero, so the test is false and the key is left
    // out altogether.
    if (*m.place) description["places"].push_back({{"kind", m.place}, {"at", 100}});
    if (*m.particles) description["particles"] = m.particles;
    std::vector<std::string> problems;
    const auto level =
        readLevelDescription(test::writeDescription("level", description.dump()), problems);
    // Reading must succeed even for "hail": the reader accepts it, and generateLevel is the one to
    // report it.
    ASSERT_TRUE(level) << problems.at(0);
    // A scene whose wash already stands in another level, and that has no wings.
    json objects = json::parse(R"([{"name": "Checkpoints"}, {"name": "Buses"},
        {"name": "Managers", "children": [{"name": "GameManager"}]},
        {"name": "Particles", "children": [{"name": "Effect22"}]},
        {"name": "Wash", "position": [0, 0, 0]}])");
    json entry = {{"name", level->levelName()}};
    // The text "GamePlay.json: entry" is where the problems are said to come from, and the search
    // below expects it in front of the message.
    generateLevel(*level, entry, objects, "GamePlay.json: entry", problems);
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_NE(all.find(std::string("GamePlay.json: entry: ") + m.expected), std::string::npos)
        << all;
}

INSTANTIATE_TEST_SUITE_P(Descriptions, MisplacedMechanism, ::testing::ValuesIn(kMisplaced),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace busline::world
