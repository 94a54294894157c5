// Every problem a scene file can have is reported with the file, the object
// path and the field, and the scene is not built.
#include <gtest/gtest.h>

#include "SceneFileTestSupport.h"

namespace busline {
namespace {

using namespace busline::testing;

// Loads one faulty scene file per table row and checks that the load is refused and that its
// faults are reported. A row carries the scene text, an optional templates file and the expected
// parts of the messages, and the instantiation at the end makes a separate test of each row. The
// test writes the row's files into a folder, loads the scene file into a Scene named "S" and
// compares the collected problems with the row. The number of problems must equal the number of
// expected parts, so a lost report and an additional one both fail.
struct BadFile {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores, without spaces or hyphens.
    const char* name;
    // Written to disk as it stands, so its line breaks and spaces matter wherever a message gives
    // a position. In MalformedJson the third line has four spaces before the brace, which puts the
    // second comma at column 18 and gives ":3:18:".
    const char* text;                   // the scene file, scene "S"
    // Having this text is not enough for it to be read: the scene must also name templates.json in
    // its "include". Positions in its messages count within this file, as in
    // "templates.json:2:17".
    const char* templates;              // templates.json next to it, or null
    // One entry for each problem line, in any order. The search does not mark a line as used, so
    // an entry should be specific enough to fit just one line. Many start at ", field" and leave
    // out the object and component before it.
    std::vector<std::string> expected;  // each must be part of one problem line
};

// Rows with several faults show that loading goes on after the first one: WrongValueTypes has
// eight bad fields and expects eight lines. A file that is not valid JSON gives one line, as there
// is nothing further to check. Numbers in messages count from 0, so "entry 1" is the second
// element. 2147483648 is one more than a 32-bit int can hold. Neighbouring string literals join
// into one, as in the colour message, so a comma missing between two entries would merge them and
// change the expected count.
const std::vector<BadFile> kBadFiles = {
    {"MalformedJson",
     "{\"scene\": \"S\",\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}",
     nullptr,
     {":3:18: malformed JSON: syntax error while parsing object key - unexpected ','; expected "
      "string literal"}},
    {"UnknownScriptType",
     R"({"scene": "S", "objects": [{"name": "A", "children": [{"name": "B",
        "components": [{"type": "BusDetectorr"}]}]}]})",
     nullptr,
     {": object \"A/B\": unknown component type \"BusDetectorr\""}},
    {"UnknownField",
     R"({"scene": "S", "objects": [{"name": "A", "components": [
        {"type": "Everything", "fields": {"Speed": 1}}]}]})",
     nullptr,
     {": object \"A\", component Everything: Everything has no field \"Speed\""}},
    {"WrongValueTypes",
     R"({"scene": "S", "objects": [{"name": "A", "components": [
        {"type": "Everything", "fields": {"speed": "fast", "count": 2.5, "flag": 1, "tint": [1, 2],
         "offset": {"x": 1}, "label": 3, "prices": [1, "two"], "target": 5}}]}]})",
     nullptr,
     {": object \"A\", component Everything, field \"speed\": expected a number, got \"fast\"",
      ", field \"count\": expected a whole number within 32 bits, got 2.5",
      ", field \"flag\": expected true or false, got 1",
      ", field \"tint\": expected a colour [r, g, b, a] or {\"r\": .., \"g\": .., \"b\": .., "
      "\"a\": "
      "..}, got [1,2]",
      ", field \"offset\": expected a vector [x, y, z], got {\"x\":1}",
      ", field \"label\": expected a text, got 3",
      ", field \"prices\": entry 1: expected a whole number within 32 bits, got \"two\"",
      ", field \"target\": expected an object path or null, got 5"}},
    {"IntegerOutOfRange",
     R"({"scene": "S", "objects": [{"name": "A", "components": [
        {"type": "Everything", "fields": {"count": 2147483648}}]}]})",
     nullptr,
     {", field \"count\": expected a whole number within 32 bits, got 2147483648"}},
    {"ReferenceToNothing",
     R"({"scene": "S", "objects": [{"name": "Level", "children": [{"name": "Stop"}]},
        {"name": "A", "components": [{"type": "Everything", "fields": {"target": "Level/Stopp",
         "levels": ["Level", "Levle"]}}]}]})",
     nullptr,
     {": object \"A\", component Everything, field \"target\": no object at \"Level/Stopp\" "
      "(\"Level\" has no child named \"Stopp\")",
      ", field \"levels\": entry 1: no object at \"Levle\" (the scene has no root object named "
      "\"Levle\")"}},
    {"ComponentMissingOnTarget",
     R"({"scene": "S", "objects": [{"name": "B"},
        {"name": "A", "components": [{"type": "Everything", "fields": {"sound": "B"}}]}]})",
     nullptr,
     {", field \"sound\": object \"B\" has no AudioSource"}},
    {"ComponentTypeNotRegistered",
     R"({"scene": "S", "objects": [{"name": "B"},
        {"name": "A", "components": [{"type": "Everything", "fields": {"sound": "B#Audio"}}]}]})",
     nullptr,
     {", field \"sound\": \"B#Audio\" names the component type \"Audio\", which is not "
      "registered"}},
    {"ComponentOfAnotherClass",
     R"({"scene": "S", "objects": [
        {"name": "D", "components": [{"type": "TextLabel"}]},
        {"name": "A", "components": [{"type": "Everything", "fields": {"sound": "D#TextLabel",
         "labels": ["D", "D#Everything"]}}]}]})",
     nullptr,
     {", field \"sound\": \"D#TextLabel\" is a TextLabel, which this field cannot hold",
      ", field \"labels\": entry 1: object \"D\" has no Everything"}},
    {"AmbiguousPath",
     R"({"scene": "S", "objects": [
        {"name": "Level", "children": [{"name": "Stop"}, {"name": "Stop"}]},
        {"name": "A", "components": [{"type": "Everything", "fields": {"target": "Level/Stop"}}]}]})",
     nullptr,
     {", field \"target\": the path \"Level/Stop\" is ambiguous (\"Level\" has 2 children named "
      "\"Stop\")"}},
    {"MissingTemplate",
     R"({"scene": "S", "objects": [{"name": "L", "children": [
        {"name": "P1", "template": "Pasenger"}]}]})",
     nullptr,
     {": object \"L/P1\": no template named \"Pasenger\""}},
    {"TemplateCycle",
     R"({"scene": "S", "templates": {"X": {"template": "Y"}, "Y": {"template": "X"}},
        "objects": [{"name": "A", "template": "X"}]})",
     nullptr,
     {": template \"Y\": template \"X\" is used inside itself"}},
    {"TemplateDefinedTwice",
     R"({"scene": "S", "include": ["templates.json"],
        "templates": {"Stop": {"tag": "Stay"}}, "objects": []})",
     R"({"templates": {"Stop": {"tag": "Stay"}}})",
     {": template \"Stop\" is already defined in "}},
    {"MissingInclude",
     R"({"scene": "S", "include": ["nowhere.json"], "objects": []})",
     nullptr,
     {"nowhere.json: cannot be read"}},
    {"MalformedInclude",
     R"({"scene": "S", "include": ["templates.json"], "objects": []})",
     "{\"templates\": {\n\"Stop\": {\"tag\": }}}",
     {"templates.json:2:17: malformed JSON: syntax error while parsing value - unexpected '}'; "
      "expected '[', '{', or a literal"}},
    {"UnknownKeys",
     R"({"scene": "S", "objecs": [], "objects": [{"name": "A", "postion": [0, 0, 0],
        "components": [{"type": "Everything", "field": {}}]}]})",
     nullptr,
     {": unknown key \"objecs\"", ": object \"A\": unknown key \"postion\"",
      ": object \"A\", component Everything: unknown key \"field\""}},
    {"BadTransformAndFlags",
     R"({"scene": "S", "objects": [{"name": "A", "position": [1, 2],
        "rotation": {"w": 1}, "active": "yes", "tag": 4}]})",
     nullptr,
     {": object \"A\": \"position\" must be a vector [x, y, z], got [1,2]",
      ": object \"A\": \"rotation\" must be Euler degrees [x, y, z] or a quaternion {\"w\", \"x\", "
      "\"y\", \"z\"}, got {\"w\":1}",
      ": object \"A\": \"active\" must be true or false",
      ": object \"A\": \"tag\" must be a text"}},
    {"NamesThatPathsCannotReach",
     R"({"scene": "S", "objects": [{"name": "A/B"}, {"children": [{}]}]})",
     nullptr,
     {": root object 0: the name \"A/B\" contains \"/\", which paths cannot name",
      ": root object 1: \"name\" must be given as a text",
      ": child 0 of \"(unnamed)\": \"name\" must be given as a text"}},
    {"ButtonWiring",
     R"({"scene": "S", "objects": [{"name": "A", "components": [{"type": "Everything"}]},
        {"name": "E"},
        {"name": "Btn", "components": [{"type": "Button", "onClick": [
          {"target": "A", "script": "Everything", "operation": "Pong"},
          {"target": "A", "script": "Everything", "operation": "Pick", "arg": "three"},
          {"target": "A", "script": "Everything", "operation": "Pick"},
          {"target": "A", "script": "Everything", "operation": "Ping", "arg": 1},
          {"target": "E", "script": "Everything", "operation": "Ping"},
          {"target": "F", "script": "Everything", "operation": "Ping"},
          {"target": "A", "script": "Everythin", "operation": "Ping"}]}]},
        {"name": "NotAButton", "components": [{"type": "TextLabel", "onClick": []}]}]})",
     nullptr,
     {": object \"Btn\", component Button, onClick entry 0: Everything has no operation \"Pong\"",
      ", onClick entry 1: Everything.Pick takes an integer argument, not \"three\"",
      ", onClick entry 2: Everything.Pick takes an integer argument, and none is given",
      ", onClick entry 3: Everything.Ping takes no argument, not 1",
      ", onClick entry 4: object \"E\" has no Everything",
      ", onClick entry 5: no object at \"F\" (the scene has no root object named \"F\")",
      ", onClick entry 6: unknown script \"Everythin\"",
      ": object \"NotAButton\", component TextLabel: \"onClick\" belongs to Button components "
      "only"}},
    {"SceneNameMismatch",
     R"({"scene": "GamePlay", "objects": []})",
     nullptr,
     {": describes the scene \"GamePlay\", but is loaded as \"S\""}},
    {"NotASceneAtAll",
     R"([1, 2, 3])",
     nullptr,
     {": expected a JSON object describing a scene, got array"}},
};

// Has no state of its own; it ties the test to BadFile so that GetParam() returns the row. The
// set-up is in the test body because it depends on that row.
class SceneFileErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(SceneFileErrors, ReportsEachProblemAndBuildsNothing) {
    const BadFile& bad = GetParam();
    const auto folder = testFolder();
    // The path is kept because problem lines about the scene must begin with it, which the last
    // loop checks.
    const auto file = writeFile(folder / "scene.json", bad.text);
    // Written before the load, which reads the includes. nowhere.json is deliberately not created,
    // since the MissingInclude row depends on its absence.
    if (bad.templates) writeFile(folder / "templates.json", bad.templates);
    // Registers the scripts that the rows use, such as Everything, so that a misspelt type is the
    // unknown one and not its correct neighbours. Declared before the scene, which uses its
    // engine, and therefore destroyed after it.
    HeadlessRunner runner(registerTestScripts);
    // The load compares this name with the file's "scene" entry. SceneNameMismatch depends on the
    // difference; a new row about some other fault must say "S", or it gets one more problem than
    // it expects.
    Scene scene(runner.engine(), "S");
    std::vector<std::string> problems;
    // A failure here does not end the test, so the problems are still compared and printed.
    EXPECT_FALSE(SceneFile::load(file, scene, problems));
    // Stops the test when the numbers differ and prints the whole list, which shows at once which
    // line is missing or was added.
    ASSERT_EQ(problems.size(), bad.expected.size()) << joined(problems);
    for (const std::string& part : bad.expected) {
        // Looks through all problems for each expected part, so the order in which the loader
        // reports them is free to change.
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.find(part) != std::string::npos;
        });
        EXPECT_TRUE(found) << "no problem says: " << part << "\nproblems:\n" << joined(problems);
    }
    // Every line names the file it is about.
    for (const std::string& p : problems)
        EXPECT_TRUE(p.starts_with(file.string()) ||
                    p.starts_with((folder / "templates.json").string()) ||
                    p.starts_with((folder / "nowhere.json").string()))
            << p;
}

// The last argument names each test after its row, giving
// Table/SceneFileErrors.ReportsEachProblemAndBuildsNothing/MissingTemplate, for example; without
// it the rows would be numbered, and inserting one would shift the names after it.
INSTANTIATE_TEST_SUITE_P(Table, SceneFileErrors, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace busline
