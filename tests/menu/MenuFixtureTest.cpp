// The menu fixture scene that the scenarios play: it loads, holds to the
// menu's content contract, and the contract catches what the menu cannot
// run without.
#include <gtest/gtest.h>

#include <filesystem>

#include "MenuTestScene.h"
#include "platform/content/ContentChecker.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Engine.h"

namespace busline::test {
namespace {

// Checks the menu scene stored as JSON, and the content contract it must satisfy, from several
// sides. The contracts are checked by themselves, then the file against them, then the file is
// loaded and run, and finally scenes broken on purpose must be reported. The path is built from
// __FILE__: two parents up from tests/menu/MenuFixtureTest.cpp is tests, then
// fixtures/menu/menu.json. It therefore needs the source tree to be where it was at compile time.
// The deliberate breaks use the scene MenuSceneBuilder makes in code, not the file.
std::filesystem::path menuFixture() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "menu" /
           "menu.json";
}

// Turns a list of problems into the text of a failure message, one to a line. An empty list gives
// an empty string.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// Needs no scene: it tests the registered contracts themselves, which the scene checks below rely
// on.
TEST(MenuFixture, TheMenuScriptsContractsAreSound) {
    HeadlessRunner run{registerMenuScripts};
    const auto faults = ContentChecker(run.registry()).checkContracts();
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

TEST(MenuFixture, TheFixtureSceneHoldsToTheContract) {
    HeadlessRunner run{registerMenuScripts};
    const auto report = ContentChecker(run.registry()).checkFile(menuFixture());
    EXPECT_TRUE(report.problems.empty()) << joined(report.problems);
    // Guards against an empty pass, since a file that yielded hardly any objects would also have
    // no problems to report.
    EXPECT_GT(report.objects, 60u);
}

TEST(MenuFixture, TheFixtureSceneStartsCleanly) {
    HeadlessRunner run{registerMenuScripts};
    run.engine().registerScene("MainMenu", SceneFile::factory(menuFixture()));
    run.engine().loadScene("MainMenu");
    run.frames(2);
    // The lines below dereference the scene, so a failed load has to end the test here.
    ASSERT_NE(run.engine().scene(), nullptr);
    EXPECT_EQ(run.engine().scene()->name(), "MainMenu");
    EXPECT_TRUE(run.engine().contentErrors().empty()) << joined(run.engine().contentErrors());
    // The start writes this key, so reading 1 shows that the menu script ran and was not merely
    // loaded.
    EXPECT_EQ(run.store().get("Bus0IsUnlock"), 1);
    EXPECT_EQ(run.component<TextLabel>("Canvas/BusSelection_Panel/Price_Text").text, "owned");
    auto& menu = run.component<MM_UIManager>("MenuManager");
    // The count must hold before the loop indexes the list.
    ASSERT_EQ(menu.Levelbtns.count(), kLevelButtons);
    for (int level = 0; level < kLevelButtons; ++level) {
        const Button& b = *menu.Levelbtns[level];
        ASSERT_EQ(b.onClick.size(), 1u);
        EXPECT_EQ(b.onClick[0].operation, "OnLevelSelection");
        // A button's place in Levelbtns must equal the level it passes on, because the list is
        // filled and opened by index.
        EXPECT_EQ(b.onClick[0].arg.integer, level) << "button " << level << " starts its level";
    }
}

// A button's misspelt argument ("Pley" for "Play") is refused by the check,
// and in play is logged once, naming the scene, the object and the field,
// and does nothing.
TEST(MenuFixture, AnArgumentTheMenuDoesNotKnowIsReported) {
    HeadlessRunner run{registerMenuScripts};
    run.engine().registerScene("MainMenu", SceneFile::factory(menuFixture()));
    run.engine().loadScene("MainMenu");
    run.frames(2);
    const std::string play = "Canvas/MainMenu_Panel/Play_btn";
    // Alters the loaded scene and not the file, so the check and the presses below meet the same
    // misspelt argument.
    run.component<Button>(play).onClick[0].arg.text = "Pley";

    // The second argument is just the label that opens the message; the scene comes from memory.
    const auto problems =
        ContentChecker(run.registry()).checkScene(*run.engine().scene(), "menu.json");
    ASSERT_EQ(problems.size(), 1u) << joined(problems);
    EXPECT_EQ(
        problems[0],
        "menu.json: object \"" + play +
            "\", Button, onClick entry 0, field \"arg\": "
            "MM_UIManager.MainMenuFun knows no argument \"Pley\" (it knows \"Play\", \"VBack\", "
            "\"MBack\", \"M1\", \"M2\", \"M3\", \"L1Back\", \"L2Back\", \"L3Back\", \"Exit\", "
            "\"No\", \"Yes\")");

    // Both presses reach the button and return true although the command is unknown. The second
    // must not add another error to the list.
    EXPECT_TRUE(run.press(play));
    EXPECT_TRUE(run.press(play));
    ASSERT_EQ(run.engine().contentErrors().size(), 1u) << joined(run.engine().contentErrors());
    const std::string& logged = run.engine().contentErrors()[0];
    const std::vector<std::string> parts = {"scene \"MainMenu\"", "object \"" + play + "\"",
                                            "field \"arg\"", "\"Pley\""};
    for (const std::string& part : parts)
        EXPECT_NE(logged.find(part), std::string::npos) << part << " in " << logged;
    EXPECT_TRUE(run.object("Canvas/MainMenu_Panel").activeSelf()) << "the menu stays where it was";
}

TEST(MenuFixture, TheContractNamesWhatTheMenuCannotRunWithout) {
    struct Case {
        const char* breaks;
        std::function<void(MM_UIManager&, Scene&)> change;
        const char* reported;
    };
    // Each change breaks one rule and names a word the report must contain. Removing a camera, for
    // instance, leaves three for four buses.
    const Case cases[] = {
        {"one camera short", [](MM_UIManager& m, Scene&) { m.Cam_Bus.items().pop_back(); },
         "Cam_Bus"},
        {"a bus without a price",
         [](MM_UIManager& m, Scene& s) {
             // Adds a camera along with the bus, so the two lists stay equally long and the
             // missing VehicleProperty is the one fault.
             m.Vehicles.push_back(&s.find("Garage")->createChild("Unpriced"));
             m.Cam_Bus.push_back(&s.find("Cameras")->createChild("Cam_Unpriced"));
         },
         "VehicleProperty"},
        {"a level button missing", [](MM_UIManager& m, Scene&) { m.Levelbtns.items().pop_back(); },
         "Levelbtns"},
        {"no menu music", [](MM_UIManager& m, Scene&) { m.music_On = ObjectRef(); }, "music_On"},
        {"music without a source",
         [](MM_UIManager& m, Scene& s) { m.music_On = &s.createObject("Silent"); }, "music_On"},
        {"no notice panel", [](MM_UIManager& m, Scene&) { m.NotEnoughCash_Panel = nullptr; },
         "NotEnoughCash_Panel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breaks);
        // A new runner and scene for each row keep one break from reaching the next. The scene is
        // declared after the runner because it refers to the runner's engine and must be destroyed
        // first.
        HeadlessRunner run{registerMenuScripts};
        Scene scene(run.engine(), "MainMenu");
        MenuSceneBuilder(scene).build();
        MM_UIManager& menu = *scene.find("MenuManager")->get<MM_UIManager>();
        // The untouched scene must pass, so that the problem found after the change can be put
        // down to the change.
        EXPECT_TRUE(ContentChecker(run.registry()).checkScene(scene, "menu").empty())
            << joined(ContentChecker(run.registry()).checkScene(scene, "menu"));
        c.change(menu, scene);
        const auto problems = ContentChecker(run.registry()).checkScene(scene, "menu");
        // Exactly one problem shows that a break sets off no follow-on reports, and it makes
        // reading the first entry valid.
        ASSERT_EQ(problems.size(), 1u) << joined(problems);
        EXPECT_NE(problems[0].find(c.reported), std::string::npos) << problems[0];
    }
}

}  // namespace
}  // namespace busline::test
