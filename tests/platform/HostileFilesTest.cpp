// Scene, template and scenario files made to break the loaders: numbers past
// a double, folders, devices and pipes where a file belongs, nesting and
// template copies without end, duplicate keys, and numbers that wrap on their
// way into a step. Each is refused with the file and the place, and nothing
// crashes, hangs or runs out of memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SceneFileTestSupport.h"
#include "harness/ScenarioRunner.h"
#include "platform/content/FieldJson.h"
#include "platform/content/JsonFile.h"

namespace busline {
namespace {

using namespace busline::testing;
using nlohmann::json;

// Repeats the opening text, then the inner text, then the closing text: nested("[", "1", "]", 3)
// gives "[[[1]]]". With the inner and closing texts empty it simply repeats a string, which is how
// an expected path of many "/0" parts is made.
std::string nested(const std::string& open, const std::string& inner, const std::string& close,
                   size_t depth) {
    std::string out;
    out.reserve((open.size() + close.size()) * depth + inner.size());
    for (size_t i = 0; i < depth; ++i) out += open;
    out += inner;
    for (size_t i = 0; i < depth; ++i) out += close;
    return out;
}

// Templates "T0" to "T<levels>", each holding `copies` children made from
// the one before; "T0" holds a list of `weight` numbers, so the copies grow
// large while their objects stay few.
std::string doublingTemplates(int levels, int copies, int weight) {
    // Starts with one number, so the loop adds weight - 1 more.
    std::string list = "0";
    for (int i = 1; i < weight; ++i) list += ",0";
    std::string out =
        R"({"T0": {"components": [{"type": "Everything", "fields": {"prices": [)" + list + "]}}]}";
    // Each level multiplies the copies. With 12 levels of 4 children, T12 would hold 4^12 =
    // 16,777,216 copies of T0, each with its 4000 numbers, from a short file. The loader has to
    // stop while expanding, since the finished tree would not fit in memory.
    for (int i = 1; i <= levels; ++i) {
        out += ", \"T" + std::to_string(i) + "\": {\"children\": [";
        for (int c = 0; c < copies; ++c)
            out += std::string(c ? ", " : "") + "{\"name\": \"c" + std::to_string(c) +
                   "\", \"template\": \"T" + std::to_string(i - 1) + "\"}";
        out += "]}";
    }
    return out + "}";
}

// Templates "T0" to "T<levels>", each a chain of `depth` objects ending in the one before.
std::string deepTemplates(int levels, int depth) {
    // T0 is empty and ends the chain. The depth must be at least 1, because depth - 1 is turned
    // into an unsigned count below.
    std::string out = R"({"T0": {})";
    for (int i = 1; i <= levels; ++i) {
        // The innermost object of each chain is the one made from the template before, so the
        // levels join end to end. Nine levels of 10 put 90 objects below the first while using
        // only ten templates within each other. Forty levels of 1 do the reverse and meet the
        // limit on templates first.
        const std::string last = R"({"name": "n", "template": "T)" + std::to_string(i - 1) + "\"}";
        out += ", \"T" + std::to_string(i) + "\": {\"children\": [" +
               nested(R"({"name": "n", "children": [)", last, "]}", size_t(depth - 1)) + "]}";
    }
    return out + "}";
}

struct SceneCase {
    const char* name;
    std::string scene;      // the scene file's text
    std::string templates;  // "templates.json" beside it, when not empty
    std::string wanted;     // in one of the problems
};

// Carries no state; each case gets its folder and its runner inside the test body.
class HostileSceneTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(HostileSceneTest, IsRefusedWithTheFileAndThePlace) {
    const auto folder = testFolder();
    const SceneCase& c = GetParam();
    if (!c.templates.empty()) writeFile(folder / "templates.json", c.templates);
    // Made for every case, though only the one that includes "pipe.json" reads it.
    ASSERT_EQ(::mkfifo((folder / "pipe.json").c_str(), 0600), 0);
    const auto file = writeFile(folder / "scene.json", c.scene);
    HeadlessRunner runner(registerTestScripts);
    Scene scene(runner.engine(), "S");
    std::vector<std::string> problems;
    EXPECT_FALSE(SceneFile::load(file, scene, problems));
    const std::string all = joined(problems);
    EXPECT_NE(all.find(c.wanted), std::string::npos) << all;
    // One fault should give a few problems at most, not one for each level or copy it touches.
    EXPECT_LT(problems.size(), 5u) << all;
}

// Stops in the middle of the JSON. A case adds the value for "speed" and then "}}]}]}", which
// closes the fields, the component, the components, the object, the objects and the scene.
const std::string kFieldAt = R"({"scene": "S", "objects": [{"name": "A", "components": [
    {"type": "Everything", "fields": {"speed": )";
// Also left open: a case adds the objects array and the final brace.
const std::string kWithTemplates = R"({"scene": "S", "include": ["templates.json"], "objects": )";

// In ArrayNestedDeep six containers already surround the value: the scene, its objects, the
// object, its components, the component and its fields. So 122 arrays still fit, and the 123rd,
// the first one too deep, lies 122 steps of "/0" below "speed". The two number cases at the end
// parse without error and fail at the field: 2^64 - 1 is too large for "count", and 1e300 fits a
// double but not a float.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileSceneTest,
    ::testing::Values(
        SceneCase{"NumberPastADouble", kFieldAt + "1e999}}]}]}", "",
                  "scene.json: at /objects/0/components/0/fields/speed: number overflow"},
        SceneCase{"IncludedFolder", R"({"scene": "S", "include": ["."]})", "",
                  ": cannot be read: a folder, not a file"},
        SceneCase{"IncludedDevice", R"({"scene": "S", "include": ["/dev/zero"]})", "",
                  "/dev/zero: cannot be read: a device, not a file"},
        SceneCase{"IncludedPipe", R"({"scene": "S", "include": ["pipe.json"]})", "",
                  "pipe.json: cannot be read: a pipe, not a file"},
        SceneCase{"ArrayNestedDeep", kFieldAt + nested("[", "1", "]", 100000) + "}}]}]}", "",
                  "scene.json: at /objects/0/components/0/fields/speed" +
                      nested("/0", "", "", JsonFile::kMaxDepth - 6) + ": nested deeper than 128"},
        SceneCase{"ChildrenNestedDeep",
                  R"({"scene": "S", "objects": )" +
                      nested(R"([{"name": "n", "children": )", "[]", "}]", 30000) + "}",
                  "", "nested deeper than 128 levels"},
        SceneCase{"TemplatesDoublingWithoutEnd", kWithTemplates + R"([{"template": "T12"}]})",
                  R"({"templates": )" + doublingTemplates(12, 4, 4000) + "}",
                  "JSON values made from templates"},
        SceneCase{"TemplatesNestingObjectsTooDeep", kWithTemplates + R"([{"template": "T9"}]})",
                  R"({"templates": )" + deepTemplates(9, 10) + "}",
                  "objects are nested more than 64 deep"},
        SceneCase{"TemplatesWithinTemplatesTooDeep", kWithTemplates + R"([{"template": "T40"}]})",
                  R"({"templates": )" + deepTemplates(40, 1) + "}",
                  "templates are used within templates more than 16 deep"},
        SceneCase{"DuplicateKeyInAScene",
                  R"({"scene": "S", "objects": [{"name": "A", "name": "B"}]})", "",
                  "scene.json: at /objects/0: the key \"name\" is given twice in one object"},
        SceneCase{"DuplicateKeyInATemplateFile", kWithTemplates + "[]}",
                  R"({"templates": {"T": {}, "T": {"name": "x"}}})",
                  "templates.json: at /templates: the key \"T\" is given twice in one object"},
        SceneCase{"IntegerFieldOf2To64Minus1",
                  R"({"scene": "S", "objects": [{"name": "A", "components": [
                      {"type": "Everything", "fields": {"count": 18446744073709551615}}]}]})",
                  "", "\"count\""},
        SceneCase{"FloatFieldPastAFloat", kFieldAt + "1e300}}]}]}", "", "\"speed\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps text is pasted in after a load step and may hold several steps separated by commas.
struct ScenarioCase {
    const char* name;
    std::string steps;
    std::string wanted;  // the only failure, after the scenario file's name
};

class HostileScenarioTest : public ::testing::TestWithParam<ScenarioCase> {};

// Gives the set step an object, "Player", with a "count" field to aim at.
constexpr const char* kScene = R"({"scene": "Play", "objects": [
    {"name": "Player", "components": [{"type": "Everything"}]}]})";

TEST_P(HostileScenarioTest, IsRefusedWithTheStepAndTheKey) {
    const auto folder = testFolder();
    writeFile(folder / "play.json", kScene);
    const auto file = writeFile(
        folder / "scenario.json",
        R"({"scenes": ["play.json"], "steps": [{"load": "Play"}, )" + GetParam().steps + "]}");
    const auto result = ScenarioRunner(registerTestScripts).run(file);
    // Exactly one failure is allowed, and the next line compares its whole text, so a change of
    // wording in the runner shows up here.
    ASSERT_EQ(result.failures.size(), 1u) << joined(result.failures);
    EXPECT_EQ(result.failures[0], file.string() + ": " + GetParam().wanted);
}

// Messages count steps from 1 and the load step is the first, so a case's own steps begin at "step
// 2"; JSON paths count from 0, so "/steps/1" is that same step. The large integers are chosen for
// what 32 bits would make of them: 4294967297 is 2^32 + 1 and would become 1, and 4294967296 would
// become 0. At 60 frames a second and a clock speed of 1e-30, one second takes 60 / 1e-30 = 6e31
// frames.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HostileScenarioTest,
    ::testing::Values(
        ScenarioCase{"EndlessSeconds", R"({"seconds": 1e12})",
                     "step 2: \"seconds\" must be a number from 0 to 86400, got 1000000000000.0"},
        ScenarioCase{"FrameTimeThatIsZeroAsAFloat", R"({"frameTime": 1e-300})",
                     "step 2: \"frameTime\" must be a number from 0.0001 to 1, got 1e-300"},
        ScenarioCase{"ClockTooSlowToGetThere", R"({"clockSpeed": 1e-30}, {"seconds": 1})",
                     "step 3: \"seconds\": 1 s would take 6e+31 frames at this frame time and "
                     "clock speed, more than 1000000"},
        ScenarioCase{"HugeSecondsWhilePaused", R"({"clockSpeed": 0}, {"seconds": 1e300})",
                     "step 3: \"seconds\" must be a number from 0 to 86400, got 1e+300"},
        ScenarioCase{"FramesPast32Bits", R"({"frames": 3000000000})",
                     "step 2: \"frames\" must be a whole number from 0 to 1000000, got "
                     "3000000000"},
        ScenarioCase{"FramesThatWrapToOne", R"({"physicsSteps": 4294967297})",
                     "step 2: \"physicsSteps\" must be a whole number from 0 to 1000000, got "
                     "4294967297"},
        ScenarioCase{"PositionThatWrapsToZero", R"({"loadPosition": 4294967296})",
                     "step 2: \"loadPosition\" must be a whole number from 0 to 2147483647, "
                     "got 4294967296"},
        ScenarioCase{"SettingOf2To64Minus1", R"({"settings": {"level": 18446744073709551615}})",
                     "step 2: setting \"level\" must be a 32-bit whole number, got "
                     "18446744073709551615"},
        ScenarioCase{"FieldOf2To64Minus1",
                     R"({"set": "count", "object": "Player", "value": 18446744073709551615})",
                     "step 2: field \"count\": expected a whole number within 32 bits, got "
                     "18446744073709551615"},
        ScenarioCase{"DuplicateKeyInAStep", R"({"frames": 1, "frames": 2})",
                     "at /steps/1: the key \"frames\" is given twice in one object"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileScenarioFiles, ASceneThatIsAFolderOrANumberPastADoubleIsAFailure) {
    const auto folder = testFolder();
    // "." names the folder that holds the scenario, so the scene path exists but is no file.
    const auto dotScene = writeFile(folder / "dot.json", R"({"scenes": ["."], "steps": []})");
    const auto dot = ScenarioRunner(registerTestScripts).run(dotScene);
    ASSERT_EQ(dot.failures.size(), 1u) << joined(dot.failures);
    EXPECT_NE(dot.failures[0].find("a folder, not a file"), std::string::npos) << dot.failures[0];

    const auto huge = writeFile(folder / "huge.json", R"({"steps": [{"seconds": 1e999}]})");
    const auto run = ScenarioRunner(registerTestScripts).run(huge);
    ASSERT_EQ(run.failures.size(), 1u) << joined(run.failures);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // message begins with the file and the place.
    EXPECT_EQ(run.failures[0].rfind(huge.string() + ": at /steps/0/seconds: number overflow", 0),
              0u)
        << run.failures[0];
}

// A report shows the start of a value however deep it goes, and formats no more than that.
TEST(HostileValues, AReportShowsABoundedPrefixOfADeepValue) {
    json deep = 1;
    // Each round moves the value so far into a new array of one element. Copying it instead would
    // walk the whole depth every time.
    for (int i = 0; i < 200000; ++i) deep = json::array({std::move(deep)});
    const std::string shown = FieldJson::show(deep);
    // The result is 60 characters long, 57 brackets and three dots, however deep the value goes.
    EXPECT_EQ(shown, std::string(57, '[') + "...");
    // The same 60 characters for a string of 1,048,576: the opening quote, 56 letters and the
    // dots, with no closing quote because the text is cut before it.
    EXPECT_EQ(FieldJson::show(json(std::string(1 << 20, 'x'))),
              "\"" + std::string(56, 'x') + "...");
}

}  // namespace
}  // namespace busline
