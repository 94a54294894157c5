// The scenario runner: failures name the file, the step and what was expected
// and found; runs are repeatable; content errors fail a scenario unless it
// expects them.
#include "harness/ScenarioRunner.h"

#include <gtest/gtest.h>

#include "SceneFileTestSupport.h"

namespace busline {
namespace {

using namespace busline::testing;

// A scene around one Everything, with a button that logs and a level to move to.
constexpr const char* kPlayScene = R"({"scene": "Play", "objects": [
    {"name": "Player", "components": [{"type": "Everything", "fields": {
        "speed": 2.5, "count": 3, "flag": true, "label": "Bus 0", "tint": [1, 0, 0, 1],
        "offset": [1, 2, 3], "target": "Level/Stop", "sound": "Horn", "prices": [0, 2000],
        "levels": ["Level", null], "labels": ["Sign"]}}]},
    {"name": "Horn", "components": [{"type": "AudioSource"}]},
    {"name": "Sign", "components": [{"type": "TextLabel", "fields": {"text": "Stop"}}]},
    {"name": "Log_btn", "components": [{"type": "Button", "onClick": [
        {"target": "Player", "script": "Everything", "operation": "Log", "arg": "index : 3"}]}]},
    {"name": "Level", "children": [{"name": "Stop"}]}]})";

// Turns a list of steps into a complete scenario on disk and runs it. The steps reach the runner
// through files, so the tests cover parsing and message texts as well as the steps themselves. In
// the Result, passed counts expectations that held, while load, press, call and the other actions
// add nothing to it; failures can come from either kind of step.
class ScenarioRunnerTest : public ::testing::Test {
  protected:
    // Writes the scenario next to the scene "play.json" and runs it.
    ScenarioRunner::Result run(const std::string& steps, const std::string& head = "") {
        writeFile(folder / "play.json", kPlayScene);
        // head lands between the scene list and the steps, so a non-empty head must end with its
        // own comma, as the "sceneList" one below does. play.json is named without a folder and is
        // found beside the scenario.
        writeFile(scenario,
                  R"({"scenes": ["play.json"], )" + head + R"("steps": [)" + steps + "]}");
        // A new runner for each call, so that two runs in one test share nothing but the files.
        return ScenarioRunner(registerTestScripts).run(scenario);
    }

    // The prefix of a failure that belongs to a step. Steps count from 1, so the usual opening
    // load is step 1 and the first line after it is step 2.
    std::string at(int step) const {
        return scenario.string() + ": step " + std::to_string(step) + ": ";
    }

    // Declared before scenario, whose initialiser uses it; members are initialised in the order of
    // their declaration.
    const std::filesystem::path folder = testFolder();
    const std::filesystem::path scenario = folder / "scenario.json";
};

// A failed expectation does not end the run: steps 3, 4 and 5 each add their own line. The script
// may be left out, as in step 2, and a step's note follows its message in square brackets.
TEST_F(ScenarioRunnerTest, AFailedExpectationSaysWhichStepExpectedWhat) {
    const auto result = run(R"(
        {"load": "Play"},
        {"expect": {"field": "count", "object": "Player", "equals": 3}},
        {"expect": {"field": "count", "object": "Player", "script": "Everything", "equals": 4}},
        {"expect": {"text": "Sign", "equals": "Go"}, "note": "the sign changes"},
        {"expect": {"object": "Level/Stop", "active": false}})");
    EXPECT_EQ(result.passed, 1);
    EXPECT_EQ(result.failed, 3);
    EXPECT_EQ(result.failures,
              (std::vector<std::string>{
                  at(3) + "field \"count\" of Everything on \"Player\": expected 4, got 3",
                  at(4) + "text of \"Sign\": expected \"Go\", got \"Stop\" [the sign changes]",
                  at(5) + "object \"Level/Stop\": expected inactive, got active",
              }));
}

// Steps 2 to 13 must hold and steps 14 to 19 must fail. Numbers are compared with a small
// tolerance of their own: 2.50001 matches the stored 2.5, while 2.6 does not. A colour may leave
// out its alpha, and a component reference matches with or without its "#Type" ending.
TEST_F(ScenarioRunnerTest, FieldsOfEveryKindCompareAsWritten) {
    const auto result = run(R"(
        {"load": "Play"},
        {"expect": {"field": "speed", "object": "Player", "equals": 2.50001}},
        {"expect": {"field": "flag", "object": "Player", "equals": true}},
        {"expect": {"field": "label", "object": "Player", "equals": "Bus 0"}},
        {"expect": {"field": "tint", "object": "Player", "equals": {"r": 1, "g": 0, "b": 0}}},
        {"expect": {"field": "offset", "object": "Player", "equals": [1, 2, 3]}},
        {"expect": {"field": "target", "object": "Player", "equals": "Level/Stop"}},
        {"expect": {"field": "sound", "object": "Player", "equals": "Horn"}},
        {"expect": {"field": "sound", "object": "Player", "equals": "Horn#AudioSource"}},
        {"expect": {"field": "prices", "object": "Player", "equals": [0, 2000]}},
        {"expect": {"field": "levels", "object": "Player", "equals": ["Level", null]}},
        {"expect": {"field": "labels", "object": "Player", "equals": ["Sign"]}},
        {"expect": {"field": "skies", "object": "Player", "equals": []}},
        {"expect": {"field": "speed", "object": "Player", "equals": 2.6}},
        {"expect": {"field": "offset", "object": "Player", "equals": [1, 2, 3.5], "tolerance": 0.1}},
        {"expect": {"field": "target", "object": "Player", "equals": null}},
        {"expect": {"field": "sound", "object": "Player", "equals": "Horn#TextLabel"}},
        {"expect": {"field": "levels", "object": "Player", "equals": ["Level"]}},
        {"expect": {"field": "count", "object": "Player", "equals": "3"}})");
    EXPECT_EQ(result.passed, 12);
    // Step 15 allows 0.1, but 3.5 is 0.5 away from 3. Step 18 fails on length, since a null entry
    // still counts as an entry. Step 19 fails earlier than the rest: "3" is a text and cannot be
    // read as a value for an integer field, so nothing is compared.
    EXPECT_EQ(result.failures,
              (std::vector<std::string>{
                  at(14) + "field \"speed\" of Everything on \"Player\": expected 2.6, got 2.5",
                  at(15) + "field \"offset\" of Everything on \"Player\": expected [1,2,3.5], got "
                           "[1,2,3]",
                  at(16) + "field \"target\" of Everything on \"Player\": expected null, got "
                           "\"Level/Stop\"",
                  at(17) + "field \"sound\" of Everything on \"Player\": expected "
                           "\"Horn#TextLabel\", got \"Horn#AudioSource\"",
                  at(18) + "field \"levels\" of Everything on \"Player\": expected [\"Level\"], "
                           "got [\"Level\",null]",
                  at(19) + "field \"count\" of Everything on \"Player\": the expected value: "
                           "expected a whole number within 32 bits, got \"3\"",
              }));
}

// Each step after the load fails for a reason of its own, and the run goes on to the next one.
// Neither Player nor Horn has a Collider, yet step 5 reports just the first of the pair.
TEST_F(ScenarioRunnerTest, StepsThatCannotBeDoneAreFailures) {
    const auto result = run(R"(
        {"load": "Play"},
        {"press": "Sign"},
        {"call": "Fly", "object": "Player"},
        {"set": "speed", "object": "Nobody", "value": 1},
        {"beginOverlap": ["Player", "Horn"]},
        {"frames": 1, "seconds": 2},
        {"wait": 3})");
    EXPECT_EQ(result.passed, 0);
    // Step 6 is refused instead of picking one of its two keys. Step 7 spells out the full list of
    // step kinds in the runner's order, so adding or renaming a kind there means changing this
    // text too.
    EXPECT_EQ(result.failures,
              (std::vector<std::string>{
                  at(2) + "object \"Sign\" has no Button",
                  at(3) + "no component of \"Player\" has an operation \"Fly\"",
                  at(4) + "no object at \"Nobody\" (the scene has no root object named \"Nobody\")",
                  at(5) + "object \"Player\" has no Collider",
                  at(6) + "a step does one thing, this one says both \"frames\" and \"seconds\"",
                  at(7) + "a step needs one of: load, loadPosition, frameTime, frames, "
                          "physicsSteps, seconds, settings, clockSpeed, move, beginOverlap, "
                          "endOverlap, press, call, set, input, mark, expect, activate, deactivate",
              }));
}

// Checks set, call, move and press through what they leave behind in the scene. Player has no
// position in the file and starts at the origin, so moving it by [0, 0, 5] puts it at exactly that
// point.
TEST_F(ScenarioRunnerTest, ActionsReachTheScene) {
    const auto result = run(R"(
        {"load": "Play"},
        {"set": "target", "object": "Player", "value": "Horn"},
        {"expect": {"field": "target", "object": "Player", "equals": "Horn"}},
        {"call": "Pick", "object": "Player", "arg": 7},
        {"call": "Say", "object": "Player", "script": "Everything", "arg": "Restart"},
        {"move": "Player", "by": [0, 0, 5]},
        {"expect": {"object": "Player", "position": [0, 0, 5]}},
        {"press": "Log_btn"},
        {"expect": {"log": "index : 3", "count": 1}})");
    // An empty list also says that the two calls raised no content error, since an unexpected one
    // would appear here. The 3 passes are the three expectations.
    EXPECT_EQ(result.failures, std::vector<std::string>{});
    EXPECT_EQ(result.passed, 3);
}

// Log and ad expectations look back as far as the latest mark, or to the start if there is none.
// The press before the mark is therefore not part of the count in step 12, which finds 2 lines and
// not 3. adCalls compares the whole list of calls, whereas adCallsContain looks for one among
// them.
TEST_F(ScenarioRunnerTest, MarksOpenNewWindowsOnAdsAndLog) {
    const auto result = run(R"(
        {"load": "Play"},
        {"call": "Banner", "object": "Player"},
        {"press": "Log_btn"},
        {"expect": {"adCalls": ["show TopRight"]}},
        {"expect": {"banner": "TopRight", "showing": true}},
        {"mark": true},
        {"expect": {"adCalls": []}},
        {"expect": {"log": "index : 3", "present": false}},
        {"press": "Log_btn"},
        {"press": "Log_btn"},
        {"call": "Banner", "object": "Player"},
        {"expect": {"logContaining": "index", "count": 2}},
        {"expect": {"adCallsContain": "show TopRight"}},
        {"expect": {"adCallsContain": "hideAll"}})");
    EXPECT_EQ(result.passed, 6);
    EXPECT_EQ(result.failures,
              (std::vector<std::string>{
                  at(14) + "ad calls since the mark: expected a call \"hideAll\", got [\"show "
                           "TopRight\"]",
              }));
}

// Step 5 claims the error about the empty target, which stops it from failing the scenario. The
// error from step 6 is claimed by nobody, so it is reported against the step that raised it, not
// against the step where this came to light.
TEST_F(ScenarioRunnerTest, ContentErrorsFailUnlessExpected) {
    const auto result = run(R"(
        {"load": "Play"},
        {"set": "target", "object": "Player", "value": null},
        {"call": "Break", "object": "Player"},
        {"frames": 2},
        {"expect": {"contentError": "field target is empty"}},
        {"call": "Pick", "object": "Player", "arg": "seven"},
        {"expect": {"contentError": "no such words"}})");
    const std::string error =
        "unexpected content error: scene \"Play\", object \"Player\", script Everything, during "
        "calling an operation: operation \"Pick\" needs a number argument";
    EXPECT_EQ(result.passed, 1);
    // The 2 reported errors include the one step 5 has already claimed.
    EXPECT_EQ(result.failures,
              (std::vector<std::string>{
                  at(6) + error,
                  at(7) + "content errors: expected one containing \"no such words\", got none "
                          "among the 2 reported",
              }));
}

// Covers two ways for a load to fail: a scene name that no listed file provides, and a file with a
// bad reference. Both are content errors, so a scenario can expect them like those of scripts.
TEST_F(ScenarioRunnerTest, ASceneThatFailsToLoadIsAContentError) {
    writeFile(folder / "broken.json", R"({"scene": "Broken", "objects": [{"name": "A",
        "components": [{"type": "Everything", "fields": {"target": "Nowhere"}}]}]})");
    // Named in the scene list only, Broken has no file: loading it is an error.
    const auto unlisted = run(R"(
        {"load": "Play"},
        {"loadPosition": 1},
        {"expect": {"scene": "Play"}},
        {"expect": {"contentError": "field \"target\": no object at \"Nowhere\""}})",
                              R"("sceneList": ["Play", "Broken"], )");
    // loadPosition counts from 0, so 1 means Broken. The failed load leaves Play in place, which
    // is the one expectation that holds.
    EXPECT_EQ(unlisted.passed, 1);
    ASSERT_EQ(unlisted.failures.size(), 2u);
    EXPECT_EQ(unlisted.failures[0], at(2) +
                                        "unexpected content error: scene \"Play\", during "
                                        "loading a scene: there is no scene named \"Broken\"");
    // rfind with position 0 tests for a prefix; the rest of the message is left open here.
    EXPECT_EQ(unlisted.failures[1].rfind(at(4) + "content errors: expected one", 0), 0u);

    // Now broken.json is listed, and its load fails on the reference to "Nowhere". No scene was
    // loaded before it, so step 2 finds none. Step 3 claims the error, which leaves step 2 as the
    // sole failure.
    writeFile(scenario, R"({"scenes": ["play.json", "broken.json"], "steps": [
        {"load": "Broken"},
        {"expect": {"scene": "Play"}},
        {"expect": {"contentError": "field \"target\": no object at \"Nowhere\""}}]})");
    const auto expected = ScenarioRunner(registerTestScripts).run(scenario);
    EXPECT_EQ(expected.failures,
              (std::vector<std::string>{at(2) + "loaded scene: expected \"Play\", got no scene"}));
    EXPECT_EQ(expected.passed, 1);
}

// Runs frames, physics steps, a script call and a button press twice from the start and compares
// the outcomes. 1.7 seconds is no whole number of 0.013-second frames (about 130.8), so the
// rounding to frames has to repeat as well.
TEST_F(ScenarioRunnerTest, TheSameScenarioGivesTheSameResultEveryTime) {
    const std::string steps = R"(
        {"load": "Play"},
        {"frameTime": 0.013},
        {"seconds": 1.7},
        {"call": "Break", "object": "Player"},
        {"press": "Log_btn"},
        {"physicsSteps": 7},
        {"expect": {"log": "index : 3", "count": 2}},
        {"expect": {"field": "speed", "object": "Player", "equals": 1}})";
    const auto first = run(steps);
    const auto second = run(steps);
    EXPECT_EQ(first.failures, second.failures);
    EXPECT_EQ(first.passed, second.passed);
    // Two empty lists would be equal too; requiring two failures makes sure that there were
    // message texts to compare.
    EXPECT_EQ(first.failed, 2);
}

// Ground is 1 high with its centre at -0.5, so its top lies at 0 and the 1-high Crate comes to
// rest with its centre at 0.5. Probe starts clear of the Stop trigger and is moved into it, and
// the two physics steps that follow must count one entry, not one per step.
TEST_F(ScenarioRunnerTest, PhysicsMovesBodiesAndFindsOverlaps) {
    writeFile(folder / "world.json", R"({"scene": "World", "objects": [
        {"name": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "Collider", "fields": {"size": [100, 1, 100]}}]},
        {"name": "Crate", "position": [0, 5, 0], "components": [
         {"type": "Collider", "fields": {"size": [1, 1, 1]}}, {"type": "RigidBody", "fields": {"mass": 10}}]},
        {"name": "Stop", "position": [20, 3, 0], "components": [
         {"type": "Collider", "fields": {"isTrigger": true, "size": [4, 2, 4]}}, {"type": "TriggerCount"}]},
        {"name": "Probe", "position": [40, 1, 0],
         "components": [{"type": "Collider", "fields": {"size": [1, 1, 1]}}]}]})");
    // Both runs below use these same steps; the scenarios differ only in "physics": true.
    const std::string steps = R"({"load": "World"},
        {"seconds": 2},
        {"expect": {"object": "Crate", "position": [0, 0.5, 0], "tolerance": 0.05}},
        {"physicsSteps": 2},
        {"expect": {"field": "enters", "object": "Stop", "equals": 0}},
        {"move": "Probe", "to": "Stop"},
        {"physicsSteps": 2},
        {"expect": {"field": "enters", "object": "Stop", "equals": 1}})";
    writeFile(scenario, R"({"scenes": ["world.json"], "physics": true, "steps": [)" + steps + "]}");
    const auto withPhysics = ScenarioRunner(registerTestScripts).run(scenario);
    EXPECT_EQ(withPhysics.failures, std::vector<std::string>{});
    EXPECT_EQ(withPhysics.passed, 3);
    // Without it nothing falls and nothing touches.
    writeFile(scenario, R"({"scenes": ["world.json"], "steps": [)" + steps + "]}");
    const auto without = ScenarioRunner(registerTestScripts).run(scenario);
    // Crate still hangs at height 5 and Probe's move is not noticed, so those two expectations
    // fail. The one that expects no entries holds either way.
    EXPECT_EQ(without.failed, 2);
}

// A file that cannot be parsed or opened gives a single failure about the file itself, without a
// step number.
TEST_F(ScenarioRunnerTest, AnUnreadableScenarioIsOneFailure) {
    writeFile(scenario, "{\"steps\": [\n  {\"load\": }\n]}");
    const auto result = ScenarioRunner(registerTestScripts).run(scenario);
    EXPECT_EQ(result.failed, 1);
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].rfind(scenario.string() + ":2:12: malformed JSON", 0), 0u)
        << result.failures[0];
    const auto missing = ScenarioRunner(registerTestScripts).run(folder / "none.json");
    EXPECT_EQ(missing.failures,
              std::vector<std::string>{(folder / "none.json").string() + ": cannot be read"});
}

}  // namespace
}  // namespace busline
