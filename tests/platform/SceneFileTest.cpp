// Loading scene files: every field kind, references, button wiring, field
// order, transforms, the writer's round trip and the engine's factory.
#include <gtest/gtest.h>

#include "SceneFileTestSupport.h"
#include "platform/content/FieldJson.h"
#include "platform/content/SceneDocument.h"
#include "platform/content/SceneWriter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace busline {
namespace {

using nlohmann::json;
using namespace busline::testing;

// Turns scene files into live scenes and checks the result from three sides: the objects and
// fields themselves, the JSON the writer makes of them, and the engine running them through a
// factory. The load helpers take a fixture or inline text and fail the test on any reported
// problem, so the test bodies deal with scenes expected to be valid. Scenes returned by the
// helpers are built on the fixture's engine, so they must not outlive the runner. Tests that go
// through the engine run a frame after each loadScene before they look at the outcome.
class SceneFileTest : public ::testing::Test {
  protected:
    // Loads a file into a fresh scene named as the file says.
    std::unique_ptr<Scene> load(const std::filesystem::path& file) {
        std::vector<std::string> problems;
        // The name is read in a separate pass because the Scene needs it at construction, before
        // its objects are loaded.
        auto name = SceneFile::sceneName(file, problems);
        EXPECT_TRUE(name) << joined(problems);
        // The check above is not fatal, so a placeholder name lets the load go on and report its
        // own problems too.
        auto scene = std::make_unique<Scene>(runner.engine(), name.value_or("?"));
        EXPECT_TRUE(SceneFile::load(file, *scene, problems)) << joined(problems);
        // Stricter than the return value: a load that succeeds but still lists a problem fails
        // here.
        EXPECT_EQ(problems, std::vector<std::string>{});
        return scene;
    }

    // testFolder empties the folder on each call, so a second loadText in one test deletes the
    // first file. That does no harm here, since the first scene is already built by then.
    std::unique_ptr<Scene> loadText(const std::string& text) {
        return load(writeFile(testFolder() / "scene.json", text));
    }

    HeadlessRunner runner{registerTestScripts};
};

// Every registered field of every component, as the writer writes it.
json fieldsOf(const Scene& scene) {
    // Keyed by object path, then type name, then field name. Components of the same type at the
    // same path share one entry, and the later one overwrites the earlier. A scene without
    // registered fields gives a null value.
    json out;
    for (SceneObject* o : scene.allObjects())
        for (const auto& c : o->components())
            for (const FieldInfo& f : c->info()->fields)
                out[o->path()][std::string(c->typeName())][f.name] = FieldJson::write(f.get(*c));
    return out;
}

TEST_F(SceneFileTest, SetsEveryFieldKindAsWritten) {
    auto scene = load(fixturePath("all_fields.json"));
    json file;
    std::vector<std::string> problems;
    ASSERT_TRUE(SceneDocument::parseFile(fixturePath("all_fields.json"), file, problems));
    // Relies on the fixture's layout: Holder must be the first object and Everything its first
    // component.
    const json& written = file["objects"][0]["components"][0]["fields"];
    const json loaded = fieldsOf(*scene)["Holder"]["Everything"];
    // The loaded side holds all sixteen registered fields, so the fixture has to set each of them.
    // A field added to Everything::describe fails here until the fixture gives it a value.
    ASSERT_EQ(written.size(), loaded.size());
    // Compares JSON with JSON, so the fixture must spell each value in the form FieldJson::write
    // produces.
    for (auto& [name, value] : written.items()) EXPECT_EQ(loaded[name], value) << "field " << name;
}

TEST_F(SceneFileTest, ReferencesReachTheirTargets) {
    auto scene = load(fixturePath("all_fields.json"));
    auto& e = *scene->find("Holder")->get<Everything>();
    // Compares addresses, so an equal-looking object elsewhere in the tree would not pass.
    EXPECT_EQ(e.target.get(), scene->find("Level/Stop"));
    EXPECT_EQ(e.sound.get(), scene->find("Sounds/Horn")->get<AudioSource>());
    ASSERT_EQ(e.levels.size(), 3u);
    EXPECT_EQ(e.levels[0].get(), scene->find("Level"));
    // An empty entry keeps its place in the list, so the entries after it do not move up.
    EXPECT_EQ(e.levels[1].get(), nullptr);
    ASSERT_EQ(e.labels.size(), 2u);
    EXPECT_EQ(e.labels[1]->text, "0");
    // The field names survive loading, so content errors still name the field.
    EXPECT_STREQ(e.levels.fieldName(), "levels");
    EXPECT_STREQ(e.target.fieldName(), "target");
}

TEST_F(SceneFileTest, ObjectsKeepNameTagActiveFlagAndLocalTransform) {
    auto scene = load(fixturePath("all_fields.json"));
    EXPECT_EQ(scene->skyMaterial(), "Sky_Dusk");
    ASSERT_EQ(scene->roots().size(), 4u);
    EXPECT_EQ(scene->roots()[1]->name(), "Level");
    SceneObject& holder = *scene->find("Holder");
    EXPECT_EQ(holder.tag(), "Player");
    EXPECT_EQ(holder.localPosition(), Vec3(1.5f, -2.0f, 3.25f));
    // Exact comparison works because 0.5 has an exact float value; the position above is chosen
    // the same way.
    EXPECT_EQ(holder.localRotation(), Quat(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(scene->find("Level")->activeSelf());
    EXPECT_EQ(scene->find("Sounds")->tag(), "Untagged");
    // Euler degrees: 90 about Y turns the child's local +Z into world +X.
    const Vec3 stop = scene->find("Level/Stop")->position();
    EXPECT_NEAR(stop.x, 12.0f, 1e-4f);
    EXPECT_NEAR(stop.z, 0.0f, 1e-4f);
    EXPECT_FALSE(holder.get<AudioSource>()->enabled());
}

TEST_F(SceneFileTest, ButtonWiringRunsOnPress) {
    // A button press needs a running scene, so this test goes through the engine instead of the
    // load helper.
    runner.engine().registerScene("AllFields", SceneFile::factory(fixturePath("all_fields.json")));
    runner.engine().loadScene("AllFields");
    runner.frames(1);
    ASSERT_TRUE(runner.press("Canvas/Go_btn"));
    auto& e = runner.component<Everything>("Holder");
    // One press runs all three wired operations once each, covering a call without an argument,
    // one with an int and one with text.
    EXPECT_EQ(e.pings, 1);
    EXPECT_EQ(e.picked, std::vector<int>{3});
    EXPECT_EQ(e.said, std::vector<std::string>{"Restart"});
    EXPECT_EQ(runner.engine().contentErrors(), std::vector<std::string>{});
}

TEST_F(SceneFileTest, FieldsAreSetInRegisteredOrder) {
    // Set alphabetically, "amount" would be clamped to the default top of 1.
    auto scene = loadText(R"({"scene": "S", "objects": [{"name": "G", "components": [
        {"type": "Gauge", "fields": {"amount": 7, "top": 10}}]}]})");
    // With top set first, the amount is clamp(7, 0, 10) = 7. The other way round it would be
    // clamp(7, 0, 1) = 1, and raising top afterwards would not bring the 7 back.
    EXPECT_EQ(scene->find("G")->get<Gauge>()->amount(), 7.0f);
    auto slider = load(fixturePath("all_fields.json"));
    EXPECT_EQ(slider->find("Canvas/Bar")->get<Slider>()->value(), 8.0f);
}

// A names B and B/C before the file has described them, so references can be resolved only once
// the objects and components exist. "sound" gives just an object path, and the field's type
// selects the AudioSource on it.
TEST_F(SceneFileTest, ReferencesMayPointForward) {
    auto scene = loadText(R"({"scene": "S", "objects": [
        {"name": "A", "components": [{"type": "Everything", "fields": {"target": "B/C", "sound": "B"}}]},
        {"name": "B", "components": [{"type": "AudioSource"}], "children": [{"name": "C"}]}]})");
    auto& e = *scene->find("A")->get<Everything>();
    EXPECT_EQ(e.target.get(), scene->find("B/C"));
    EXPECT_EQ(e.sound.get(), scene->find("B")->get<AudioSource>());
}

// Both passengers have the path Level/Passenger, but the only reference is to Level, which is
// unique, so nothing has to choose between them.
TEST_F(SceneFileTest, DuplicateNamesNobodyReferencesAreAllowed) {
    auto scene = loadText(R"({"scene": "S", "objects": [
        {"name": "Level", "children": [{"name": "Passenger"}, {"name": "Passenger"}]},
        {"name": "A", "components": [{"type": "Everything", "fields": {"target": "Level"}}]}]})");
    EXPECT_EQ(scene->find("Level")->childCount(), 2u);
}

TEST_F(SceneFileTest, WriterRoundTripKeepsEveryValue) {
    auto first = load(fixturePath("all_fields.json"));
    const std::string text = SceneWriter::write(*first);
    auto second = loadText(text);
    EXPECT_EQ(fieldsOf(*second), fieldsOf(*first));
    // Writing the reloaded scene must give the same text again. This also covers what fieldsOf
    // leaves out, such as names, transforms and the sky.
    EXPECT_EQ(SceneWriter::write(*second), text);
    // The round trip is not vacuous: the values are really there.
    EXPECT_EQ(fieldsOf(*second)["Holder"]["Everything"]["count"], -7);
    SceneObject& holder = *second->find("Holder");
    EXPECT_EQ(holder.localRotation(), Quat(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_FALSE(second->find("Level")->activeSelf());
    EXPECT_FALSE(holder.get<AudioSource>()->enabled());
    EXPECT_EQ(second->skyMaterial(), "Sky_Dusk");
    ASSERT_EQ(second->find("Canvas/Go_btn")->get<Button>()->onClick.size(), 3u);
    EXPECT_EQ(second->find("Canvas/Go_btn")->get<Button>()->onClick[2].arg.text, "Restart");
}

// None of 0.1, 0.3 and 0.7 has an exact binary form, and printing 123456.789 with six significant
// digits would give 123457. The writer must therefore emit enough digits for the same float to be
// read back, hence EXPECT_EQ and no tolerance.
TEST_F(SceneFileTest, WriterKeepsAwkwardFloatsExactly) {
    auto scene =
        loadText(R"({"scene": "S", "objects": [{"name": "A", "position": [0.1, 1e-7, 123456.789],
        "components": [{"type": "Everything", "fields": {"speed": 0.3, "weights": [0.7, 1e-3]}}]}]})");
    auto again = loadText(SceneWriter::write(*scene));
    EXPECT_EQ(again->find("A")->localPosition(), scene->find("A")->localPosition());
    EXPECT_EQ(again->find("A")->get<Everything>()->speed, 0.3f);
    EXPECT_EQ(again->find("A")->get<Everything>()->weights.items(),
              scene->find("A")->get<Everything>()->weights.items());
}

// Adds nothing to the fixture but a suite name of its own, which testFolder also uses in the
// folder name.
class SceneFactoryTest : public SceneFileTest {};

TEST_F(SceneFactoryTest, FailedLoadKeepsTheRunningScene) {
    const auto folder = testFolder();
    writeFile(folder / "good.json", R"({"scene": "Good", "objects": [{"name": "Here"}]})");
    writeFile(folder / "bad.json", R"({"scene": "Bad", "objects": [{"name": "X",
        "components": [{"type": "NoSuchScript"}]}]})");
    runner.engine().registerScene("Good", SceneFile::factory(folder / "good.json"));
    runner.engine().registerScene("Bad", SceneFile::factory(folder / "bad.json"));
    runner.engine().loadScene("Good");
    runner.frames(1);
    // This load fails on the unknown component type. Good must still be the current scene
    // afterwards, with the failure recorded as a single content error.
    runner.engine().loadScene("Bad");
    runner.frames(1);
    ASSERT_NE(runner.engine().scene(), nullptr);
    EXPECT_EQ(runner.engine().scene()->name(), "Good");
    ASSERT_EQ(runner.engine().contentErrors().size(), 1u);
    EXPECT_NE(runner.engine().contentErrors()[0].find("unknown component type \"NoSuchScript\""),
              std::string::npos);
}

TEST_F(SceneFactoryTest, EachLoadReadsTheFileAfresh) {
    const auto file = writeFile(testFolder() / "s.json", R"({"scene": "S", "objects": [{"name": "A",
        "components": [{"type": "Everything", "fields": {"count": 1}}]}]})");
    runner.engine().registerScene("S", SceneFile::factory(file));
    runner.engine().loadScene("S");
    runner.frames(1);
    // Changes only the live component. A factory that handed out the same scene again would show
    // 99 below, while one that rebuilds from the file shows 1.
    runner.component<Everything>("A").count = 99;
    runner.engine().loadScene("S");
    runner.frames(1);
    EXPECT_EQ(runner.component<Everything>("A").count, 1);
}

// A prepared scene is built at once but starts only when its load is asked
// for, and that load uses it instead of building again; a load of another
// scene drops it, and one that does not build is left for its load to report.
TEST_F(SceneFactoryTest, APreparedSceneIsBuiltNowAndStartedByItsLoad) {
    const auto folder = testFolder();
    const auto file = writeFile(folder / "s.json", R"({"scene": "S", "objects": [{"name": "A",
        "components": [{"type": "Everything", "fields": {"count": 1}}]}]})");
    writeFile(folder / "other.json", R"({"scene": "Other", "objects": [{"name": "B"}]})");
    writeFile(folder / "bad.json", R"({"scene": "Bad", "objects": [{"name": "X",
        "components": [{"type": "NoSuchScript"}]}]})");
    runner.engine().registerScene("S", SceneFile::factory(file));
    runner.engine().registerScene("Other", SceneFile::factory(folder / "other.json"));
    runner.engine().registerScene("Bad", SceneFile::factory(folder / "bad.json"));
    runner.engine().loadScene("Other");
    runner.frames(1);

    ASSERT_TRUE(runner.engine().prepareScene("S"));
    // Changing the file after preparing tells the two builds apart: the prepared scene has A with
    // count 1, a later build would have Rewritten instead.
    writeFile(folder / "s.json", R"({"scene": "S", "objects": [{"name": "Rewritten"}]})");
    runner.frames(3);
    EXPECT_EQ(runner.engine().scene()->name(), "Other") << "prepared, not started";
    runner.engine().loadScene("S");
    runner.frames(1);
    EXPECT_EQ(runner.engine().scene()->name(), "S");
    EXPECT_EQ(runner.component<Everything>("A").count, 1) << "the scene built when prepared";

    ASSERT_TRUE(runner.engine().prepareScene("S"));
    runner.engine().loadScene("Other");
    runner.frames(1);
    runner.engine().loadScene("S");
    runner.frames(1);
    EXPECT_NE(runner.engine().scene()->find("Rewritten"), nullptr)
        << "another load dropped the prepared one";

    EXPECT_FALSE(runner.engine().prepareScene("Bad"));
    // The list is still empty here, so the one error counted after the load below must come from
    // that load.
    EXPECT_TRUE(runner.engine().contentErrors().empty());
    runner.engine().loadScene("Bad");
    runner.frames(1);
    EXPECT_EQ(runner.engine().contentErrors().size(), 1u);
}

}  // namespace
}  // namespace busline
