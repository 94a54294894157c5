// The result screens of a level: it ends once, completed or failed; the
// completion pays the reward and may open the next level of its mode; pause,
// resume, restart, home, next and the promotion links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "harness/HeadlessRunner.h"
#include "level/GP_UIManager.h"
#include "platform/ui/TextLabel.h"
#include "progress/StoredKeys.h"

namespace busline {
namespace {

namespace fs = std::filesystem;

// Level n pays 100 * (n + 1), except level 3, which pays 500.
List<int> rewardTable() {
    // The table covers levels 0 to 39. Level 1 pays 200 and level 12 pays 1300, while level 3
    // breaks the pattern with 500 instead of the 400 the formula would give.
    List<int> rewards;
    for (int level = 0; level < 40; ++level)
        rewards.push_back(level == 3 ? 500 : 100 * (level + 1));
    return rewards;
}

// Builds the least a result screen needs: three hidden panels, a points label and the script that
// refers to them. The panels start inactive, so a panel found active later was opened by the
// script. Binding comes last, once the references and rewards are filled in.
void buildScreens(Scene& s) {
    for (const char* panel : {"Complete_Panel", "Pause_Panel", "Failed_Panel"})
        s.createObject(panel).setActive(false);
    s.createObject("PointsText").add<TextLabel>();
    auto& ui = s.createObject("Screens").add<GP_UIManager>();
    ui.Complete_Panel = ObjectRef(s.find("Complete_Panel"));
    ui.Pause_Panel = ObjectRef(s.find("Pause_Panel"));
    ui.Failed_Panel = ObjectRef(s.find("Failed_Panel"));
    ui.CompletePoints = rewardTable();
    ui.CompletePointsText = Ref<TextLabel>(s.find("PointsText")->get<TextLabel>());
    s.engine().registry().bind(ui);
}

// Each test plays on a store file of its own, so "saved" can be checked by
// reading the file back.
class ResultScreens : public testing::Test {
  protected:
    // Sets up the runner on the test's own file and registers a one-object menu scene, so that
    // leaving the level has somewhere to go. GamePlay isn't registered here because play() hands
    // its builder over directly.
    ResultScreens() : file_(storeFile()), run_(registerScreens, SettingsStore(file_)) {
        run_.engine().registerScene("MainMenu", [](Scene& s, std::vector<std::string>&) {
            s.createObject("Menu");
            return true;
        });
        // The order matters: "Home" takes the scene at position 1, which is MainMenu in this list.
        run_.engine().setSceneList({"Launch", "MainMenu", "GamePlay"});
    }
    ~ResultScreens() override { fs::remove(file_); }

    static void registerScreens(ScriptRegistry& r) { r.add<GP_UIManager>("GP_UIManager"); }
    // Builds the path from the test's name and the process id, so tests running side by side in
    // separate processes don't share a file. A leftover file is removed first, which makes the
    // test start from an empty store. It is static because it runs in the initialiser list, before
    // the members exist.
    static fs::path storeFile() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        fs::path f = fs::path(testing::TempDir()) / (std::string("screens-") + info->name() + "-" +
                                                     std::to_string(::getpid()) + ".db");
        fs::remove(f);
        return f;
    }

    // The level number goes into the store before the scene is loaded, because the level being
    // played is taken from there and not passed to the scene.
    void play(int level) {
        run_.store().set(keys::kLevel, level);
        run_.loadScene("GamePlay", buildScreens);
    }
    // Looks the script up afresh on each call. After a restart it therefore yields the new scene's
    // script, where a reference kept from before the reload would belong to the old scene.
    GP_UIManager& ui() { return run_.component<GP_UIManager>("Screens"); }
    bool active(const char* path) { return run_.object(path).activeSelf(); }
    // Opens a second store on the same file, so it sees what was written to disk and not the
    // values the running game holds in memory.
    int32_t onFile(std::string_view key) { return SettingsStore(file_).get(key); }
    bool onFileHasKey(std::string_view key) { return SettingsStore(file_).hasKey(key); }

    // Must stay declared before run_: members are initialised in declaration order, and run_
    // builds its store from this path.
    fs::path file_;
    HeadlessRunner run_;
};

// Level 3 pays 500, so 1200 becomes 1700. The label shows the reward alone, not the new balance.
TEST_F(ResultScreens, CompletionShowsAndSavesTheReward) {
    run_.store().set(keys::kPoints, 1200);
    play(3);
    ui().CompleteFun();
    EXPECT_TRUE(active("Complete_Panel"));
    EXPECT_EQ(run_.component<TextLabel>("PointsText").text, "500");
    EXPECT_EQ(run_.store().get(keys::kPoints), 1700);
    EXPECT_EQ(onFile(keys::kPoints), 1700) << "saved at once";
    EXPECT_TRUE(ui().completed());
}

// With the counter at 5, finishing level 1 opens nothing new. The 200 points must still reach the
// file, so saving can't depend on an unlock.
TEST_F(ResultScreens, ACompletionThatOpensNothingStillSavesTheReward) {
    run_.store().set(keys::kLevel1, 5);
    play(1);
    ui().CompleteFun();
    EXPECT_EQ(onFile(keys::kPoints), 200);
    EXPECT_EQ(run_.store().get(keys::kLevel1), 5);
}

TEST_F(ResultScreens, RewardsStopAtTheThirtyTwoBitLimit) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Leaves room for 100 more points while level 3 pays 500. The sum would pass the 32-bit limit,
    // so the balance has to stop at the maximum instead of wrapping to a negative number.
    run_.store().set(keys::kPoints, kMax - 100);
    play(3);
    ui().CompleteFun();
    EXPECT_EQ(run_.store().get(keys::kPoints), kMax);
}

// One completion: the stored counter's key, its value beforehand, the level played, and the value
// expected in memory and on file afterwards.
struct CounterCase {
    const char* key;
    int before;
    int level;
    int after;
};

class UnlockOnCompletion : public ResultScreens, public testing::WithParamInterface<CounterCase> {};

TEST_P(UnlockOnCompletion, RaisesAndSavesTheModeCounter) {
    const CounterCase& c = GetParam();
    run_.store().set(c.key, c.before);
    // Puts the starting counter on file before play, so the comparison with the file also has a
    // value to find in the cases where the counter stays as it was.
    run_.store().save();
    play(c.level);
    ui().CompleteFun();
    EXPECT_EQ(run_.store().get(c.key), c.after);
    EXPECT_EQ(onFile(c.key), c.after);
}

// In these cases a counter rises by one when the finished level is the newest one open in its
// mode. That is where level + 1 equals a Level1 counter, level - 14 a Level2 counter, or level -
// 29 a Level3 counter. Level 24 gives 10, so it lifts a Level2 counter from 10 to 11 but leaves
// one already at 11 alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, UnlockOnCompletion,
    testing::Values(CounterCase{"Level1", 3, 1, 3}, CounterCase{"Level1", 3, 2, 4},
                    CounterCase{"Level1", 10, 9, 11}, CounterCase{"Level2", 1, 10, 1},
                    CounterCase{"Level2", 1, 15, 2}, CounterCase{"Level2", 10, 24, 11},
                    CounterCase{"Level2", 11, 24, 11}, CounterCase{"Level3", 1, 25, 1},
                    CounterCase{"Level3", 1, 29, 1}, CounterCase{"Level3", 1, 30, 2}));

// Tries both orders of completing and failing, then completing twice. The second call must neither
// open its panel nor pay, so the last row ends with 500 points and not 1000.
TEST_F(ResultScreens, TheFirstEndWins) {
    const struct {
        const char* first;
        const char* second;
        const char* shown;
        const char* hidden;
        int32_t points;
    } cases[] = {{"CompleteFun", "FailedFun", "Complete_Panel", "Failed_Panel", 500},
                 {"FailedFun", "CompleteFun", "Failed_Panel", "Complete_Panel", 0},
                 {"CompleteFun", "CompleteFun", "Complete_Panel", "Failed_Panel", 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        // The store outlives a scene load, so the balance is cleared for each row, while play()
        // brings a fresh scene whose level hasn't ended yet.
        run_.store().set(keys::kPoints, 0);
        play(3);
        run_.engine().callOperation(ui(), c.first);
        run_.engine().callOperation(ui(), c.second);
        EXPECT_TRUE(active(c.shown));
        EXPECT_FALSE(active(c.hidden));
        EXPECT_EQ(run_.store().get(keys::kPoints), c.points);
    }
}

TEST_F(ResultScreens, TheClockKeepsRunningBehindTheEndScreens) {
    play(3);
    ui().FailedFun();
    EXPECT_FLOAT_EQ(run_.clock().speed(), 1.0f);
    run_.frames(1);
    EXPECT_GT(run_.clock().deltaTime(), 0.0f);
}

TEST_F(ResultScreens, PauseThenResume) {
    play(3);
    // Clears the banners first, so the checks can tell that pausing shows none at the top right
    // and that resuming does.
    run_.engine().ads().hideAllBanners();
    ui().PauseFun();
    EXPECT_FLOAT_EQ(run_.clock().speed(), 0.0f);
    EXPECT_TRUE(active("Pause_Panel"));
    EXPECT_FALSE(run_.engine().ads().showing(BannerPosition::TopRight))
        << "pausing leaves the banner";
    ui().GamePlayFun("Resume");
    EXPECT_FLOAT_EQ(run_.clock().speed(), 1.0f);
    EXPECT_FALSE(active("Pause_Panel"));
    EXPECT_TRUE(run_.engine().ads().showing(BannerPosition::TopRight));
}

TEST_F(ResultScreens, PauseThenRestartReloadsTheLevelAtNormalSpeed) {
    play(12);
    const int loads = run_.engine().sceneLoads();
    ui().PauseFun();
    ui().GamePlayFun("Restart");
    // The reload is looked for after one more frame, when the load count has gone up by one and
    // the speed is back to normal.
    run_.frames(1);
    EXPECT_EQ(run_.engine().sceneLoads(), loads + 1);
    EXPECT_EQ(run_.engine().scene()->name(), "GamePlay");
    EXPECT_FLOAT_EQ(run_.clock().speed(), 1.0f);
    EXPECT_FALSE(active("Pause_Panel")) << "a fresh scene";
    EXPECT_EQ(run_.store().get(keys::kLevel), 12);
    ui().CompleteFun();
    EXPECT_EQ(run_.store().get(keys::kPoints), 1300) << "the restarted scene reads the same level";
}

// "Home" goes by position in the scene list, whatever stands there.
TEST_F(ResultScreens, HomeLoadsTheSecondSceneOfTheList) {
    // Registers Launch as well, because the second list below puts it at position 1 and it then
    // has to be loadable.
    run_.engine().registerScene("Launch", [](Scene& s, std::vector<std::string>&) {
        s.createObject("Splash");
        return true;
    });
    const std::vector<std::string> lists[] = {{"Launch", "MainMenu", "GamePlay"},
                                              {"MainMenu", "Launch", "GamePlay"}};
    for (const auto& list : lists) {
        SCOPED_TRACE("position 1 is " + list[1]);
        run_.engine().setSceneList(list);
        play(3);
        ui().PauseFun();
        ui().GamePlayFun("Home");
        EXPECT_FLOAT_EQ(run_.clock().speed(), 0.0f) << "the menu's start-up sets the clock";
        run_.frames(1);
        EXPECT_EQ(run_.engine().scene()->name(), list[1]);
    }
}

TEST_F(ResultScreens, OtherCommandTextsDoNothing) {
    play(3);
    ui().PauseFun();
    const int loads = run_.engine().sceneLoads();
    // Commands must match exactly: other capitals, a trailing space and an empty text are all
    // ignored. A frame runs afterwards so that a scene load asked for by mistake would show in the
    // count.
    for (const char* command : {"restart", "resume", "HOME", "Resume ", ""})
        ui().GamePlayFun(command);
    run_.frames(1);
    EXPECT_EQ(run_.engine().sceneLoads(), loads);
    EXPECT_FLOAT_EQ(run_.clock().speed(), 0.0f);
    EXPECT_TRUE(active("Pause_Panel"));
}

TEST_F(ResultScreens, NextSavesTheFlagAndLoadsTheMenu) {
    play(9);
    ui().CompleteFun();
    ui().NextFun();
    // Read before the next frame runs, while the level is still the current scene, so the flag
    // can't have been written by the menu's start-up.
    EXPECT_EQ(onFile(keys::kIsNext), 1) << "saved before the menu loads";
    run_.frames(1);
    EXPECT_EQ(run_.engine().scene()->name(), "MainMenu");
}

TEST_F(ResultScreens, PromotionButtonsOpenTheirOwnLinks) {
    ExternalLinks& links = run_.engine().links();
    links.setAddress("promo_one", "https://example.com/one");
    links.setAddress("promo_two", "https://example.com/two");
    links.setAddress("promo_three", "https://example.com/three");
    play(3);
    // The buttons are used in the order two, three, one. The list of opened links must follow that
    // order, which shows that each button is tied to its own key and not to its turn.
    ui().PromoTwoFun();
    ui().PromoThreeFun();
    ui().PromoOneFun();
    EXPECT_EQ(links.opened(),
              (std::vector<std::string>{"https://example.com/two", "https://example.com/three",
                                        "https://example.com/one"}));
}

TEST_F(ResultScreens, AStoredLevelOutOfRangeIsPlayedAsLevelZero) {
    // 57 lies beyond the 40 entries of the reward table. Level 0 is played in its place, which
    // pays 100 and lifts the unset Level1 counter to 1, and the bad number is reported once.
    play(57);
    ui().CompleteFun();
    EXPECT_EQ(run_.store().get(keys::kPoints), 100) << "level 0's reward";
    EXPECT_EQ(run_.store().get(keys::kLevel1), 1);
    ASSERT_EQ(run_.engine().contentErrors().size(), 1u);
    EXPECT_NE(run_.engine().contentErrors()[0].find("\"level\" is 57"), std::string::npos);
}

TEST_F(ResultScreens, TheFirstScreensScriptOfTheSceneStaysRegistered) {
    play(3);
    GP_UIManager* first = &ui();
    EXPECT_TRUE(GP_UIManager::_Instance.refersTo(first));
    // Adds a second script to the same object; the registered instance must still be the first
    // one.
    run_.object("Screens").add<GP_UIManager>();
    run_.frames(1);
    EXPECT_TRUE(GP_UIManager::_Instance.refersTo(first));
    ui().GamePlayFun("Restart");
    // After the reload the old pointer must no longer be used, so the comparison is with a freshly
    // looked-up script.
    run_.frames(1);
    EXPECT_TRUE(GP_UIManager::_Instance.refersTo(&ui())) << "the reloaded scene's script";
}

}  // namespace
}  // namespace busline
