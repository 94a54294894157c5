// The driving-screen commands of the level controller: the steering-mode
// cycle, the start, seat-belt and instruction buttons, the overlay timer, the
// sounds, the sky, the particle effects and the door buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelTestScene.h"
#include "level/DoorButton.h"

namespace busline::test {
namespace {

// The tests load the gameplay scene with play, give the controller a command, then read the
// outcome from the scene, the steering controls or the engine's error list. Commands are either
// called on gm() directly or sent by name through callOperation. Several calls in one test share a
// scene, so counters, flags and play counts build up from call to call. GameManager::m_startTimer
// is static and start-up raises it, so tests that check it set it after play.
struct DrivingScreen : testing::Test, LevelRun {};

TEST_F(DrivingScreen, TheSteeringButtonCyclesWheelTouchTiltWheel) {
    play(4);
    std::vector<int> modes;
    for (int press = 0; press < 4; ++press) {
        gm().Game_Menu_fun("Control");
        modes.push_back(run.engine().controls().modeNumber());
    }
    // Start-up leaves the mode at 0, so the first press already moves on to 2. The counter runs 1,
    // 2, 3 and then returns to 1 on the fourth press, which is why it ends at 1 and not 4.
    EXPECT_EQ(modes, (std::vector<int>{2, 0, 1, 2}));
    EXPECT_EQ(gm().count_change, 1);
}

TEST_F(DrivingScreen, TheCycleStartsWhereTheSceneSetsIt) {
    // The count is set before the scene comes to life, so this also shows that start-up does not
    // reset it. From 2 the next press gives count 3 and mode 1.
    play(4, 0,
         [](Scene& s) { s.find("Managers/GameManager")->get<GameManager>()->count_change = 2; });
    gm().Game_Menu_fun("Control");
    EXPECT_EQ(run.engine().controls().modeNumber(), 1);
    EXPECT_EQ(gm().count_change, 3);
}

TEST_F(DrivingScreen, OnlyTheExactCommandTextStepsTheCycle) {
    play(4);
    // Differences in case, a trailing space and an empty text must each leave both the mode and
    // the counter alone.
    for (const char* text : {"control", "CONTROL", "Control ", ""}) gm().Game_Menu_fun(text);
    EXPECT_EQ(run.engine().controls().modeNumber(), 0);
    EXPECT_EQ(gm().count_change, 0);
}

TEST_F(DrivingScreen, StartThenSeatBelt) {
    play(4);
    // The built scene hides the seat-belt button, so seeing it afterwards can only be the work of
    // ButtonVanish.
    gm().ButtonVanish();
    EXPECT_FALSE(active("Canvas/Start_btn"));
    EXPECT_TRUE(active("Canvas/Seatbelt_btn"));
    gm().Seltbelt_btn_Fun();
    EXPECT_FALSE(active("Canvas/Seatbelt_btn"));
}

TEST_F(DrivingScreen, ContinueHidesTheLevelsInstructions) {
    play(6);
    // Start-up has already raised this flag. Lowering it here, after play, lets the check below
    // tell whether the button touched it.
    GameManager::m_startTimer = false;
    gm().Continuebtn();
    EXPECT_FALSE(active("Instructions/Instruction6"));
    // The panels start out shown, so the neighbour still being visible proves that the panel is
    // picked by level number.
    EXPECT_TRUE(active("Instructions/Instruction5"));
    EXPECT_FALSE(GameManager::m_startTimer);
    EXPECT_FALSE(gm().ishorn);
}

TEST_F(DrivingScreen, ContinueOneAlsoStartsTheCountdownAndReleasesTheDriver) {
    play(6);
    GameManager::m_startTimer = false;
    gm().Continuebtn_One();
    EXPECT_FALSE(active("Instructions/Instruction6"));
    EXPECT_TRUE(GameManager::m_startTimer);
    EXPECT_TRUE(gm().ishorn);
}

TEST_F(DrivingScreen, TheOverlayHidesAfterFiveSecondsOfRunningGameTime) {
    play(4);
    gm().Panel();
    run.seconds(2.0);
    ui().PauseFun();
    // These paused frames must not count: 2.0 s before the pause and 2.9 s after it make 4.9 s,
    // just short of five. The last 0.2 s reaches 5.1 s.
    run.frames(600);
    ui().GamePlayFun("Resume");
    run.seconds(2.9);
    EXPECT_TRUE(active("Canvas/BlacknWhite_Panel")) << "4.9 s of running time";
    run.seconds(0.2);
    EXPECT_FALSE(active("Canvas/BlacknWhite_Panel"));
}

TEST_F(DrivingScreen, TwoOverlayTimersEachHideWhenTheirOwnTimeIsUp) {
    play(4);
    gm().Panel();
    run.seconds(3.0);
    // This second timer starts at 3.0 s, so it is due at 8.0 s while the one from Panel is due at
    // 5.0 s.
    run.engine().callOperation(gm(), "DelayDriver");
    run.seconds(2.1);
    EXPECT_FALSE(active("Canvas/BlacknWhite_Panel"));
    // The first timer has hidden the overlay at 5.1 s. Showing it again by hand makes the second
    // timer visible: still shown at 7.1 s, hidden at 8.1 s.
    run.object("Canvas/BlacknWhite_Panel").setActive(true);
    run.seconds(2.0);
    EXPECT_TRUE(active("Canvas/BlacknWhite_Panel"));
    run.seconds(1.0);
    EXPECT_FALSE(active("Canvas/BlacknWhite_Panel"));
}

TEST_F(DrivingScreen, EachSoundButtonPlaysItsSound) {
    play(4);
    const struct {
        const char* operation;
        const char* source;
    } cases[] = {{"Play_Horn", "Sounds/Horn"},
                 {"Tubro_Sound", "Sounds/Turbo"},
                 {"Voice_Message", "Sounds/Message"},
                 {"HL_Sound_Fun", "Sounds/HL"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(run.engine().callOperation(gm(), c.operation));
        ASSERT_TRUE(run.engine().callOperation(gm(), c.operation));
        // Both pointers are into the same array, so comparing them compares positions. Sources up
        // to the current case have played twice and later ones not at all: during the Tubro_Sound
        // case the counts are 2, 2, 0, 0.
        for (const auto& other : cases)
            EXPECT_EQ(run.component<AudioSource>(other.source).playCount(), &other <= &c ? 2 : 0)
                << c.operation << " -> " << other.source;
    }
}

TEST_F(DrivingScreen, TheSkyButtonsChooseFromTheSkyList) {
    play(4);
    gm().Sky_Boxes(1);
    EXPECT_EQ(run.engine().scene()->skyMaterial(), "Sky_Night");
    // Sky_Box has two entries, so index 5 is out of range. The sky must stay as it was, and the
    // one report must name the list and the index.
    run.engine().callOperation(gm(), "Sky_Boxes", OperationArg{ArgKind::Int, 5, 0.0, {}});
    EXPECT_EQ(run.engine().scene()->skyMaterial(), "Sky_Night");
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("Sky_Box[5]"), std::string::npos);
}

TEST_F(DrivingScreen, ParticlesStartOnlyInLevelsTwentyToTwentyNine) {
    // These levels sit on either side of both limits. They are also the ones for which buildScreen
    // makes an effect object, hidden at first.
    for (int level : {19, 20, 29, 30}) {
        SCOPED_TRACE("level " + std::to_string(level));
        play(level);
        gm().ParticleStart();
        EXPECT_EQ(active("Particles/Effect" + std::to_string(level)), level == 20 || level == 29);
        EXPECT_TRUE(run.engine().contentErrors().empty());
    }
}

// Door buttons carry a DoorButton that lowers their flag whenever they show.
void addDoorButtons(Scene& s) {
    GameManager& gm = *s.find("Managers/GameManager")->get<GameManager>();
    for (const char* name : {"Canvas/OpenDoor_btn", "Canvas/EndDoorOpen_btn"}) {
        auto& door = s.find(name)->add<DoorButton>();
        door.gameManager = Ref<GameManager>(&gm);
        // stationDoor decides which flag the button lowers when shown: isEndOpenDoor if true,
        // isOpenDoor if false.
        door.stationDoor = std::string(name) == "Canvas/EndDoorOpen_btn";
    }
}

TEST_F(DrivingScreen, PressingADoorButtonRaisesItsFlagAndHidesIt) {
    play(4, 0, addDoorButtons);
    const struct {
        const char* button;
        const char* operation;
        bool GameManager::*flag;
        bool GameManager::*otherFlag;
    } cases[] = {{"Canvas/OpenDoor_btn", "OpenDoorFun", &GameManager::isOpenDoor,
                  &GameManager::isEndOpenDoor},
                 {"Canvas/EndDoorOpen_btn", "EndDoorOpenFun", &GameManager::isEndOpenDoor,
                  &GameManager::isOpenDoor}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Both cases run in one scene, so the flags are cleared to keep the first press from
        // showing up in the second case.
        gm().isOpenDoor = gm().isEndOpenDoor = false;
        run.object(c.button).setActive(true);
        run.engine().callOperation(gm(), c.operation);
        EXPECT_TRUE(gm().*c.flag);
        EXPECT_FALSE(gm().*c.otherFlag);
        EXPECT_FALSE(active(c.button));
        run.object(c.button).setActive(true);
        EXPECT_FALSE(gm().*c.flag) << "the next stop waits for its own press";
    }
}

}  // namespace
}  // namespace busline::test
