// The game as `busline play` and the window run it: the content folder's
// scenes on Bullet, the game keys, and the state hash that tells two runs apart.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/Game.h"
#include "game/GameKeys.h"
#include "game/LevelsBuilt.h"
#include "platform/core/AudioSource.h"
#include "platform/physics/ChaseCamera.h"

namespace busline {
namespace {

// Strips three levels from this source file's own path (tests/game/GameTest.cpp to tests/game, to
// tests, to the root) and adds content. Moving this file to another depth breaks the lookup.
std::filesystem::path contentFolder() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

// A frame of 0.02 s is one physics step long at 50 steps a second, so the tests below can count a
// frame as a step.
GameOptions gameOn(std::filesystem::path content) {
    GameOptions o;
    o.content = std::move(content);
    o.frameTime = 0.02;
    return o;
}

// Keys and presses by step, fed in order.
class KeysAt : public InputSource {
  public:
    // Gives the keys on the one chosen frame and leaves the input untouched on the others. The
    // keys stay in the member afterwards, so a test presses them again just by moving `frame`
    // forward.
    void poll(const Engine& engine, StepInput& out) override {
        if (engine.clock().frame() == frame) out.keys = keys;
    }
    unsigned long long frame = 0;
    std::vector<GameKey> keys;
};

TEST(Game, StartsOnTheFirstSceneOfTheListWithPhysicsAndNoProblems) {
    Game game(gameOn(contentFolder()));
    EXPECT_TRUE(game.problems().empty());
    ASSERT_NE(game.engine().physics(), nullptr);
    game.start();
    ASSERT_NE(game.engine().scene(), nullptr);
    EXPECT_EQ(game.engine().scene()->name(), game.engine().sceneList().front());
    EXPECT_TRUE(game.engine().contentErrors().empty());
}

TEST(Game, AMissingContentFolderIsAProblemNamingTheSceneList) {
    Game game(gameOn("/nonexistent/content"));
    // The problem is known as soon as the game is built, before start(); starting anyway adds the
    // engine's own error about scene list position 0 instead of crashing.
    ASSERT_EQ(game.problems().size(), 1u);
    EXPECT_NE(game.problems()[0].find("/nonexistent/content/scene_list.txt"), std::string::npos);
    game.start();
    ASSERT_EQ(game.engine().contentErrors().size(), 1u);
    EXPECT_NE(game.engine().contentErrors()[0].find("scene list position 0 does not exist"),
              std::string::npos);
}

TEST(Game, TheSameRunTwiceGivesTheSameHashAndAnotherSettingAnother) {
    // The runs share content, scene and frame count and differ only in the stored Points, so an
    // unequal hash can come only from that setting.
    auto run = [](int points) {
        GameOptions o = gameOn(contentFolder());
        o.store.set("Points", points);
        Game game(std::move(o));
        game.start();
        game.engine().loadScene("GamePlay");
        for (int i = 0; i < 100; ++i) game.frame();
        return game.stateHash();
    };
    EXPECT_EQ(run(0), run(0));
    EXPECT_NE(run(0), run(1));
}

TEST(Game, TheCameraKeyStepsEveryChaseCameraThroughTheDistances) {
    Game game(gameOn(contentFolder()));
    KeysAt keys;
    game.setInput(&keys);
    game.start();
    game.engine().loadScene("GamePlay");
    game.frame();
    // The reference is held across the frames below, which works because no other scene is loaded
    // after this point.
    auto& camera = game.engine().scene()->find("Cameras/ChaseCam0")->require<ChaseCamera>("camera");
    ASSERT_EQ(camera.distance, GameKeys::kCameraDistances[0]);
    keys.keys = {GameKey::Camera};
    // Starting at distance 0, the three presses must give 1, then 2, then wrap round to 0.
    for (float want : {GameKeys::kCameraDistances[1], GameKeys::kCameraDistances[2],
                       GameKeys::kCameraDistances[0]}) {
        // The clock moves on with each frame, so the press has to be aimed anew at the coming one;
        // left alone, it would fire on the first pass only.
        keys.frame = game.engine().clock().frame() + 1;
        game.frame();
        EXPECT_EQ(camera.distance, want);
    }
    EXPECT_EQ(game.engine().scene()->find("Cameras/ChaseCam1")->get<ChaseCamera>()->distance,
              GameKeys::kCameraDistances[0]);
}

TEST(Game, HornAndPauseKeysPressTheirButtonsWhereTheSceneHasThem) {
    Game game(gameOn(contentFolder()));
    KeysAt keys;
    game.setInput(&keys);
    game.start();
    keys.keys = {GameKey::Horn, GameKey::Pause};
    keys.frame = game.engine().clock().frame() + 1;
    // The log count is taken before the keys are fed, so equality afterwards shows that a key
    // without its button passes silently.
    const size_t logged = game.engine().log().written();
    game.frame();
    EXPECT_EQ(game.engine().log().written(), logged) << "the launch scene has neither button";

    game.engine().loadScene("GamePlay");
    game.frame();
    // Fetched only after the load, since the scene from before is no longer the current one.
    Scene& scene = *game.engine().scene();
    // The panel has to be hidden beforehand, or finding it shown after the key would prove
    // nothing.
    ASSERT_FALSE(scene.find("Canvas/Pause_Panel")->activeSelf());
    keys.frame = game.engine().clock().frame() + 1;
    game.frame();
    EXPECT_EQ(scene.find("Sounds/Horn")->require<AudioSource>("horn").playCount(), 1);
    EXPECT_TRUE(scene.find("Canvas/Pause_Panel")->activeSelf());
}

// Starting a level builds that level alone: the others keep their objects,
// hidden, with the start and the instructions the scene file writes, and
// none of what their descriptions generate.
TEST(Game, GamePlayBuildsOnlyTheStoredLevelAndKeepsTheOthersAsPlaceholders) {
    struct Case {
        int stored;
        int played;
    };
    // Levels run from 0 to 39, so 39 is the last valid one and 99 is out of range and falls back
    // to level 0.
    for (const Case c : {Case{3, 3}, Case{22, 22}, Case{39, 39}, Case{99, 0}}) {
        GameOptions o = gameOn(contentFolder());
        o.startScene = "GamePlay";
        o.store.set("level", c.stored);
        Game game(std::move(o));
        game.start();
        const Scene& scene = *game.engine().scene();
        for (int level = 0; level < 40; ++level) {
            const std::string path = "Levels/Level" + std::to_string(level);
            SCOPED_TRACE(path + " with the stored level " + std::to_string(c.stored));
            const SceneObject* o = scene.find(path);
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->activeSelf(), level == c.played);
            EXPECT_NE(scene.find(path + "/Start"), nullptr);
            EXPECT_NE(scene.find(path + "/Instructions/Continue_btn"), nullptr);
            // Props is there on each level, but only the played one has children in it, which is
            // what tells a built level from a placeholder.
            EXPECT_EQ(scene.find(path + "/Props")->childCount() > 0, level == c.played);
        }
        EXPECT_LT(scene.allObjects().size(), 3000u) << "one level's worth of objects";
    }
}

TEST(Game, LevelsBuiltBesidesTheStoredOneAreNamedOrAll) {
    SettingsStore store = SettingsStore::inMemory();
    store.set("level", 5);
    const GeneratedChoice stored = levelsBuilt(store);
    const GeneratedChoice more = levelsBuilt(store, {7, 9});
    // The single entry -1 asks for all levels and gives back an empty function, which is why the
    // last check tests the choice itself and doesn't call it.
    const GeneratedChoice all = levelsBuilt(store, {-1});
    EXPECT_TRUE(stored("Levels/Level5"));
    // Level5 is a prefix of Level50, so the choice has to compare the whole number, not the
    // beginning of the path.
    EXPECT_FALSE(stored("Levels/Level50"));
    EXPECT_FALSE(stored("Levels/Level7"));
    EXPECT_TRUE(stored("Elsewhere/Generated")) << "not a level: always built";
    EXPECT_TRUE(more("Levels/Level7") && more("Levels/Level9") && more("Levels/Level5"));
    EXPECT_FALSE(more("Levels/Level8"));
    EXPECT_FALSE(all) << "no choice: every described object is built";
}

}  // namespace
}  // namespace busline
