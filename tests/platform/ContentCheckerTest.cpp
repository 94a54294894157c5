// The content checker holds each component to its script's contract and
// reports each problem with file, object, script and field.
#include "platform/content/ContentChecker.h"

#include <gtest/gtest.h>

#include "SceneFileTestSupport.h"
#include "platform/PlatformComponents.h"

namespace busline {
namespace {

using namespace busline::testing;

TEST(ContentChecker, ReportsEveryBrokenPromiseOfTheContract) {
    HeadlessRunner runner(registerTestScripts);
    const auto file = fixturePath("contract_faults.json");
    const auto report = ContentChecker(runner.registry()).checkFile(file);
    const std::string at = file.string() + ": object \"Table\", script LevelTable, ";
    // The prefix stops inside the object's path, and each expected line adds the volume's letter
    // and closes the quote.
    const std::string tag = file.string() + ": object \"Volumes/";
    // The whole list is compared, so the order counts too: contract problems first, then tags.
    // Positions start at 0, which is why an object with 1 child has none at position 1. The tags
    // differ from the compared ones by case or by a trailing space.
    EXPECT_EQ(
        report.problems,
        (std::vector<std::string>{
            at + "field \"levels\": expected 3 entries, got 2",
            at + "field \"levels\", entry 1 (\"Levels/Level1\"): expected a child at position 1 "
                 "(the group of boarding passengers), it has 1 child",
            at + "field \"carController\": expected as many entries as \"Buses\" (2), got 1",
            at + "field \"Buses\", entry 1 (\"Buses/Bus1\"): expected a component of "
                 "type AudioSource on the object, it has none",
            at + "field \"Start\": expected a reference, it is empty",
            tag + "B\": tag \"stay\" looks like \"Stay\" (compared by LevelTable), but tags are "
                  "compared exactly",
            tag + "C\": tag \"Finish \" looks like \"Finish\" (compared by LevelTable), but tags "
                  "are compared exactly",
            tag + "D\": tag \"FINISH\" looks like \"Finish\" (compared by LevelTable), but tags "
                  "are compared exactly",
        }));
}

TEST(ContentChecker, ASceneThatKeepsTheContractHasNoProblems) {
    HeadlessRunner runner(registerTestScripts);
    const auto report =
        ContentChecker(runner.registry()).checkFile(fixturePath("contract_ok.json"));
    EXPECT_EQ(report.problems, std::vector<std::string>{});
    // The counts show that the checker really walked the scene, so an empty problem list cannot
    // come from a file with nothing read.
    EXPECT_EQ(report.objects, 12u);
    EXPECT_EQ(report.components, 2u);
}

TEST(ContentChecker, TagsAreOnlyCheckedForScriptsInTheScene) {
    HeadlessRunner runner(registerTestScripts);
    const auto file = writeFile(testFolder() / "s.json",
                                R"({"scene": "S", "objects": [{"name": "A", "tag": "stay"}]})");
    // The same tag "stay" is a problem in the faulty fixture, where LevelTable compares tags. Here
    // no component does, so there is nothing to confuse it with.
    EXPECT_EQ(ContentChecker(runner.registry()).checkFile(file).problems,
              std::vector<std::string>{});
}

TEST(ContentChecker, LoadProblemsAreReportedInstead) {
    HeadlessRunner runner(registerTestScripts);
    // The path "Nowhere" matches no object, so the scene fails to load.
    const auto file = writeFile(testFolder() / "s.json", R"({"scene": "S", "objects": [
        {"name": "A", "components": [{"type": "LevelTable", "fields": {"Start": "Nowhere"}}]}]})");
    const auto problems = ContentChecker(runner.registry()).checkFile(file).problems;
    // Exactly one problem is expected, the failed load, with no contract findings on top. Stopping
    // here also protects the index below.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("field \"Start\": no object at \"Nowhere\""), std::string::npos);
}

// A script whose contract is wrong about its own fields.
class Careless : public Script<Careless> {
  public:
    static void describe(ScriptType<Careless>& t) {
        t.field("count", &Careless::count).field("items", &Careless::items);
        // Six expectations give five faults. The two that ask for a length of "count" give the
        // same message, "itemz" is not registered, "count" holds no references and "NoSuchThing"
        // is no known component. The last one is sound, since "items" is a list of references, and
        // adds nothing.
        t.expectLength("count", 3)
            .expectLength("itemz", 2)
            .expectSameLength("items", "count")
            .expectChild("count", 0, "a child")
            .expectComponent("items", "NoSuchThing")
            .expectFilled("items");
    }
    int count = 0;
    List<ObjectRef> items;
};

TEST(ContentChecker, ContractsNamingWrongFieldsAreFaultsOfTheScript) {
    // Contracts can be checked from the registry alone, so this test needs neither a runner nor a
    // scene.
    ScriptRegistry registry;
    registry.add<Careless>("Careless");
    EXPECT_EQ(ContentChecker(registry).checkContracts(),
              (std::vector<std::string>{
                  "script Careless: its content contract expects a length of \"count\", which is "
                  "not a list",
                  "script Careless: its content contract names the field \"itemz\", which "
                  "Careless does not register",
                  "script Careless: its content contract expects a length of \"count\", which is "
                  "not a list",
                  "script Careless: its content contract expects objects of \"count\", which "
                  "holds no references",
                  "script Careless: its content contract expects a component \"NoSuchThing\", "
                  "which is not registered",
              }));
}

TEST(ContentChecker, TheTestScriptsAndBuiltInsHaveSoundContracts) {
    HeadlessRunner runner(registerTestScripts);
    // While these contracts are sound, a problem found in the scene tests points at the scene and
    // not at the script's own contract.
    EXPECT_EQ(ContentChecker(runner.registry()).checkContracts(), std::vector<std::string>{});
}

}  // namespace
}  // namespace busline
