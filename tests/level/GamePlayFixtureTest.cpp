// The gameplay fixture the level scenarios play (tests/fixtures/level/):
// it keeps the level scripts' content contract, and a level loaded from it
// starts the way the code-built scene of the other tests does.
#include <gtest/gtest.h>

#include <filesystem>

#include "level/GameManager.h"
#include "level/LevelScripts.h"
#include "platform/ContentChecker.h"
#include "platform/HeadlessRunner.h"
#include "platform/SceneFile.h"
#include "platform/TextLabel.h"
#include "progress/StoredKeys.h"

namespace busline {
namespace {

std::filesystem::path fixture() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "level" /
           "gameplay.json";
}

TEST(GamePlayFixture, KeepsTheContractOfEveryScript) {
    HeadlessRunner run(registerLevelScripts);
    const ContentChecker checker(run.registry());
    EXPECT_TRUE(checker.checkContracts().empty());
    const auto report = checker.checkFile(fixture());
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_GT(report.components, 0u);
}

TEST(GamePlayFixture, StartsTheStoredLevelWithTheStoredBus) {
    HeadlessRunner run(registerLevelScripts);
    run.store().set(keys::kLevel, 3);
    run.store().set(keys::kBusNo, 1);
    run.engine().registerScene("GamePlay", SceneFile::factory(fixture()));
    run.engine().loadScene("GamePlay");
    run.frames(1);
    ASSERT_TRUE(run.engine().contentErrors().empty()) << run.engine().contentErrors().front();
    auto& gm = run.component<GameManager>("Managers/GameManager");
    EXPECT_EQ(gm.levelno, 3);
    EXPECT_TRUE(run.object("Levels/Level3").activeSelf());
    EXPECT_EQ(gm.Passengers.size(), 3u);
    EXPECT_EQ(run.component<TextLabel>("Canvas/Timer").text, "0 3 : 5 9");
    EXPECT_TRUE(run.object("Buses/Bus1").activeSelf());
}

}  // namespace
}  // namespace busline
