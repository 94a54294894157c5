// The gameplay fixture the level scenarios play (tests/fixtures/level/):
// it keeps the level scripts' content contract, and a level loaded from it
// starts the way the code-built scene of the other tests does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/HeadlessRunner.h"
#include "level/GameManager.h"
#include "level/LevelScripts.h"
#include "platform/content/ContentChecker.h"
#include "platform/content/SceneFile.h"
#include "platform/ui/TextLabel.h"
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

// Every reference the start-up switches in some range of levels is held to
// the contract, so the checker finds an empty one before a level of that
// range is played.
TEST(GamePlayFixture, TheCheckerNamesAnEmptyReferenceTheStartUpUses) {
    const struct {
        const char* field;
        void (*empty)(GameManager&);
    } cases[] = {
        {"Start_btn", [](GameManager& gm) { gm.Start_btn = nullptr; }},
        {"Follow_Cam", [](GameManager& gm) { gm.Follow_Cam = nullptr; }},
        {"Drive_Canvs", [](GameManager& gm) { gm.Drive_Canvs = nullptr; }},
        {"City_M", [](GameManager& gm) { gm.City_M = nullptr; }},
        {"Nos_btn", [](GameManager& gm) { gm.Nos_btn = nullptr; }},
        {"Healthslider", [](GameManager& gm) { gm.Healthslider = nullptr; }},
        {"Mode2", [](GameManager& gm) { gm.Mode2 = nullptr; }},
        {"carController", [](GameManager& gm) { gm.carController[1] = nullptr; }},
        {"Buttonsss", [](GameManager& gm) { gm.Buttonsss[0] = nullptr; }},
        {"Instructionss", [](GameManager& gm) { gm.Instructionss[39] = nullptr; }},
    };
    HeadlessRunner run(registerLevelScripts);
    const ContentChecker checker(run.registry());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Engine engine(run.registry(), SettingsStore::inMemory());
        Scene scene(engine, "GamePlay");
        std::vector<std::string> problems;
        ASSERT_TRUE(SceneFile::load(fixture(), scene, problems));
        c.empty(*scene.find("Managers/GameManager")->get<GameManager>());
        problems = checker.checkScene(scene, "fixture");
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(std::string("field \"") + c.field + "\""), std::string::npos)
            << problems[0];
    }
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
