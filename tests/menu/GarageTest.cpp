// The garage: browsing the buses, buying one with points, selecting an owned
// one, and the buttons and labels it keeps up every frame.
#include <gtest/gtest.h>

#include "MenuTestScene.h"
#include "platform/core/Engine.h"

namespace busline::test {
namespace {

// Exercises the garage of the main menu: stepping through the buses, buying, selecting, and the
// labels and buttons that follow the shown bus. SetUp starts the menu and opens the garage through
// the Play button, and the tests then press buttons or call the menu script directly. The shown
// bus is the script's index, while points, ownership and the chosen bus live in the store. Buttons
// and labels catch up in a frame, so tests run one after changing either before they look.
struct Garage : ::testing::Test {
    MenuRun m;
    void SetUp() override {
        m.startMenu();
        EXPECT_TRUE(m.run.press("Canvas/MainMenu_Panel/Play_btn"));
    }
    // Returns the matching log lines in the order they were written, so a test can check both
    // their order and their number.
    std::vector<std::string> linesWith(const std::string& part) {
        std::vector<std::string> out;
        for (const auto& line : m.run.log().lines())
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }
    void browse(int step) { m.menu().VehicleInventroy_explore(step); }
    // Sets the index directly, without the wrapping and logging that browsing does, then runs a
    // frame so the buttons and labels match the bus.
    void showBus(int i) {
        m.menu().index = i;
        m.run.frames(1);
    }
    // Only bus `shown` and its camera are active.
    void expectOnlyShown(int shown) {
        for (int i = 0; i < int(kBusPrices.size()); ++i) {
            EXPECT_EQ(m.active("Garage/" + busName(i)), i == shown) << i;
            EXPECT_EQ(m.active("Cameras/Cam_" + busName(i)), i == shown) << i;
        }
    }
};

TEST_F(Garage, BrowsingWrapsToTheOtherEnd) {
    struct Case {
        int from;
        int step;
        int to;
    };
    const int last = int(kBusPrices.size()) - 1;
    // Stepping past an end lands on the opposite end and doesn't count on from there: 2 by 100
    // gives the first bus, 1 by -100 the last. The extreme steps check that very large numbers
    // behave the same way. The smallest int is written as a subtraction because its digits alone
    // don't fit an int.
    const Case cases[] = {{0, 1, 1},
                          {1, -1, 0},
                          {last, 1, 0},
                          {0, -1, last},
                          {last - 1, 2, 0},
                          {1, -2, last},
                          {0, 0, 0},
                          {2, 100, 0},
                          {1, -100, last},
                          {0, 2147483647, 0},
                          {0, -2147483647 - 1, last}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.step));
        browse(c.from - m.menu().index);  // any bus can be reached in one step from the shown one
        ASSERT_EQ(m.menu().index, c.from);
        // Drops the line logged while moving to the starting bus, which could otherwise satisfy
        // the check for the tested step.
        m.run.log().clear();
        browse(c.step);
        EXPECT_EQ(m.menu().index, c.to);
        expectOnlyShown(c.to);
        EXPECT_TRUE(m.run.log().contains("index : " + std::to_string(c.to)));
    }
}

TEST_F(Garage, TheShownBusStandsAtTheTargetKeepingItsRotation) {
    SceneObject& bus = m.run.object("Garage/Bus2");
    // Gives the bus a turn of its own, so the test notices if moving it to the target also resets
    // its rotation. A dot product of 1 between unit quaternions means they are the same.
    const Quat turned = glm::angleAxis(glm::radians(30.0f), Vec3{0, 1, 0});
    bus.setRotation(turned);
    browse(2);
    const Vec3 target = m.run.object("Garage/Target_Position").position();
    EXPECT_NEAR(glm::distance(bus.position(), target), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(bus.rotation(), turned), 1.0f, 1e-5f);
}

TEST_F(Garage, BrowsingBackAndForthLogsEveryIndex) {
    const int last = int(kBusPrices.size()) - 1;
    // From the first bus, one step back wraps to the last and one step forward wraps to the first
    // again. Comparing the whole list also rules out extra or doubled lines.
    browse(-1);
    browse(1);
    const std::vector<std::string> expected = {"index : " + std::to_string(last), "index : 0"};
    EXPECT_EQ(linesWith("index : "), expected);
}

TEST_F(Garage, BrowsingNeverChangesTheChosenBus) {
    m.store().set("Bus1IsUnlock", 1);
    // Six steps pass over owned and unowned buses alike; the stored choice must stay at bus 0
    // because browsing merely looks.
    for (int i = 0; i < 6; ++i) browse(1);
    EXPECT_EQ(m.store().get("BusNo"), 0);
}

TEST_F(Garage, BuyingWithExactlyThePriceLeavesNothing) {
    m.store().set("Points", 500);
    browse(1);
    // The Buy button appears in the frame after the balance and the shown bus are set, so it can't
    // be pressed before one has run.
    m.run.frames(1);
    EXPECT_TRUE(m.run.press("Canvas/BusSelection_Panel/Buy_btn"));
    EXPECT_EQ(m.store().get("Bus1IsUnlock"), 1);
    EXPECT_EQ(m.store().get("Points"), 0);
    EXPECT_FALSE(m.run.log().contains("not enough cash"));
}

TEST_F(Garage, OnePointShortShowsTheNoticeForOneSecondAndChangesNothing) {
    m.store().set("Points", 499);
    browse(1);
    m.run.frames(1);
    // Copies the whole store, so the comparison catches a change to any key and not just to the
    // points.
    const auto before = m.store().entries();
    EXPECT_TRUE(m.run.press("Canvas/BusSelection_Panel/Buy_btn"));
    EXPECT_TRUE(m.run.log().contains("not enough cash"));
    EXPECT_TRUE(m.active("Canvas/NotEnoughCash_Panel"));
    EXPECT_EQ(m.store().entries(), before);
    // Checks the notice at about 0.9 s and again at 1.1 s, on either side of the second it stays
    // up.
    m.run.seconds(0.9);
    EXPECT_TRUE(m.active("Canvas/NotEnoughCash_Panel"));
    m.run.seconds(0.2);
    EXPECT_FALSE(m.active("Canvas/NotEnoughCash_Panel"));
    EXPECT_EQ(m.store().entries(), before);
}

TEST_F(Garage, APurchaseIsSavedAtOnce) {
    TempStoreFile temp;
    const auto& file = temp.path();
    {
        MenuRun saved{SettingsStore(file)};
        saved.startMenu();
        saved.store().set("Points", 2000);
        saved.menu().VehicleInventroy_explore(2);
        saved.menu().BuyFun();
    }
    // Reads the file through a new store: ownership is recorded and the price of 1500 has been
    // taken from 2000.
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.get("Bus2IsUnlock"), 1);
    EXPECT_EQ(reopened.get("Points"), 500);
}

TEST_F(Garage, TheBalanceNeverWrapsAround) {
    m.store().set("Points", 10);
    // Taking this negative price from 10 would give 2147483658, more than an int holds, so the
    // balance has to stop at 2147483647.
    m.run.component<VehicleProperty>("Garage/Bus1").Price = -2147483647 - 1;
    browse(1);
    m.menu().BuyFun();
    EXPECT_EQ(m.store().get("Points"), 2147483647);
}

TEST_F(Garage, ButtonsSwapInTheFrameAfterAPurchase) {
    m.store().set("Points", 1500);
    browse(2);
    m.run.frames(1);
    EXPECT_TRUE(m.active("Canvas/BusSelection_Panel/Buy_btn"));
    EXPECT_FALSE(m.active("Canvas/BusSelection_Panel/Select_btn"));
    m.menu().BuyFun();
    // Ownership changes in the purchase itself, but the two buttons trade places when the next
    // frame runs.
    m.run.frames(1);
    EXPECT_FALSE(m.active("Canvas/BusSelection_Panel/Buy_btn"));
    EXPECT_TRUE(m.active("Canvas/BusSelection_Panel/Select_btn"));
}

TEST_F(Garage, AnyNonzeroOwnershipShowsTheSelectButton) {
    // For the buttons, a value other than 0 counts as owned, even 2 or -1. SelectFun is stricter
    // and accepts 1 alone, as the selection test below shows.
    for (int value : {0, 1, 2, -1}) {
        SCOPED_TRACE(value);
        m.store().set("Bus3IsUnlock", value);
        showBus(3);
        EXPECT_EQ(m.active("Canvas/BusSelection_Panel/Buy_btn"), value == 0);
        EXPECT_EQ(m.active("Canvas/BusSelection_Panel/Select_btn"), value != 0);
    }
}

TEST_F(Garage, LabelsShowTheBalanceAndThePrice) {
    m.store().set("Points", 1234);
    showBus(1);
    EXPECT_EQ(m.text("Canvas/BusSelection_Panel/Points_Text"), "1234");
    EXPECT_EQ(m.text("Canvas/BusSelection_Panel/Price_Text"), "Price 500$");
    showBus(0);
    EXPECT_EQ(m.text("Canvas/BusSelection_Panel/Price_Text"), "owned") << "the first bus is owned";
}

TEST_F(Garage, SelectingStoresTheBusOnlyWhenOwnedOutright) {
    struct Case {
        int ownership;
        bool chosen;
    };
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.ownership);
        // Choice and panel are reset for each case, because a successful selection in an earlier
        // case would otherwise still be visible in the next.
        m.store().set("BusNo", 0);
        m.run.object("Canvas/ModeSelection_Panel").setActive(false);
        m.store().set("Bus2IsUnlock", c.ownership);
        showBus(2);
        m.menu().SelectFun();
        EXPECT_EQ(m.store().get("BusNo"), c.chosen ? 2 : 0);
        EXPECT_EQ(m.active("Canvas/ModeSelection_Panel"), c.chosen);
        EXPECT_TRUE(m.active("Canvas/BusSelection_Panel")) << "the garage stays beneath";
    }
}

TEST_F(Garage, TheChosenBusIsSavedAtOnce) {
    TempStoreFile temp;
    const auto& file = temp.path();
    {
        MenuRun saved{SettingsStore(file)};
        saved.store().set("Bus2IsUnlock", 1);
        saved.startMenu();
        saved.menu().VehicleInventroy_explore(2);
        saved.menu().SelectFun();
    }
    EXPECT_EQ(SettingsStore(file).get("BusNo"), 2);
}

TEST_F(Garage, SelectingSetsTheLevelButtons) {
    // With the counter at 2, button 1 can be used and button 2 can't. The counter is changed after
    // the menu has started, so the buttons have to be set at the moment of selecting.
    m.store().set("Level1", 2);
    EXPECT_TRUE(m.run.press("Canvas/BusSelection_Panel/Select_btn"));
    EXPECT_TRUE(m.run.component<Button>(levelButtonPath(1)).interactable);
    EXPECT_FALSE(m.run.component<Button>(levelButtonPath(2)).interactable);
}

TEST_F(Garage, AnIndexOutsideTheBusListIsAReportedContentError) {
    // Written directly, because browsing would have wrapped to a valid bus. The error appears in
    // the next frame, when the menu looks up the shown bus.
    m.menu().index = 7;
    m.run.frames(1);
    ASSERT_FALSE(m.run.engine().contentErrors().empty());
    const std::string& error = m.run.engine().contentErrors().back();
    EXPECT_NE(error.find("Vehicles"), std::string::npos) << error;
}

TEST_F(Garage, ABusWithoutAPriceIsAReportedContentError) {
    m.run.loadScene("MainMenu", [](Scene& s) {
        MenuSceneBuilder(s).build();
        // Extends the finished menu with a bus and its camera, added to both lists so that the
        // same index fits each. Index 4 is the new entry, which has no VehicleProperty and so no
        // price to read. The error is expected straight after loading, and it must name both the
        // missing component and the object.
        auto& menu = *s.find("MenuManager")->get<MM_UIManager>();
        menu.Vehicles.push_back(&s.find("Garage")->createChild("Unpriced"));
        menu.Cam_Bus.push_back(&s.find("Cameras")->createChild("Cam_Unpriced"));
        menu.index = 4;
    });
    ASSERT_FALSE(m.run.engine().contentErrors().empty());
    const std::string& error = m.run.engine().contentErrors().back();
    EXPECT_NE(error.find("VehicleProperty"), std::string::npos) << error;
    EXPECT_NE(error.find("Unpriced"), std::string::npos) << error;
}

}  // namespace
}  // namespace busline::test
