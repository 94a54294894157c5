// The window's input path: SDL events (keys, a mouse click on the start
// button, two fingers on the driving controls, the window losing focus) reach the game only as its
// input stream, and the game does with them what its buttons and keys say.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "WindowTestSupport.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "platform/core/AudioSource.h"
#include "progress/StoredKeys.h"

namespace busline::frontend::test {
namespace {

struct LevelThree : LevelThreeWindow {
    void SetUp() override {
        open();
        screen->window().input().press("Levels/Level3/Instructions/Continue_btn");
        screen->frames(2);
        tap->seen.clear();
    }
    bool shown(const char* path) const {
        const SceneObject* o = game->engine().scene()->find(path);
        return o && o->activeInHierarchy();
    }
    bool streamHadPress(const std::string& path) const {
        for (const StepInput& in : tap->seen)
            for (const std::string& p : in.presses)
                if (p == path) return true;
        return false;
    }
};

TEST_F(LevelThree, ArrowKeysDriveThroughTheStream) {
    pushKey(SDLK_UP, true);
    pushKey(SDLK_LEFT, true);
    screen->frames(3);
    ASSERT_FALSE(tap->seen.empty());
    EXPECT_FLOAT_EQ(tap->seen.back().drive.throttle, 1.0f);
    EXPECT_FLOAT_EQ(tap->seen.back().drive.steer, -1.0f);
    EXPECT_FLOAT_EQ(game->engine().controls().input().throttle, 1.0f) << "the vehicle reads it";
    pushKey(SDLK_UP, false);
    pushKey(SDLK_LEFT, false);
    pushKey(SDLK_SPACE, true);
    screen->frames(2);
    EXPECT_EQ(tap->seen.back().drive.throttle, 0.0f);
    EXPECT_EQ(tap->seen.back().drive.steer, 0.0f);
    EXPECT_FLOAT_EQ(tap->seen.back().drive.brake, 1.0f) << "space brakes";
}

TEST_F(LevelThree, AClickOnStartIsAPressOfTheStartButton) {
    ASSERT_TRUE(shown("Canvas/Start_btn"));
    click(*screen, 640, 510);
    EXPECT_TRUE(streamHadPress("Canvas/Start_btn"));
    EXPECT_FALSE(shown("Canvas/Start_btn")) << "the game took the press";
    EXPECT_TRUE(shown("Canvas/Seatbelt_btn"));
}

// Two thumbs on a touch screen: SDL's finger events, each its own pointer.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x / 1280.0f;
    e.tfinger.y = y / 720.0f;
    SDL_PushEvent(&e);
}

// A tap as a phone's browser reports it: a finger alone, no mouse. The
// button takes it on the finger's release, where the finger was.
TEST_F(LevelThree, AFingerTapOnStartIsAPressOfTheStartButton) {
    ASSERT_TRUE(shown("Canvas/Start_btn"));
    pushFinger(SDL_FINGERDOWN, 21, 640, 510);
    screen->frames(2);
    pushFinger(SDL_FINGERUP, 21, 640, 510);
    screen->frames(2);
    EXPECT_TRUE(streamHadPress("Canvas/Start_btn"));
    EXPECT_TRUE(shown("Canvas/Seatbelt_btn")) << "the game took the press";
}

TEST_F(LevelThree, TwoFingersSteerAndHoldTheGasTogether) {
    pushFinger(SDL_FINGERDOWN, 11, 100, 580);   // the left steering button
    pushFinger(SDL_FINGERDOWN, 12, 1180, 565);  // the gas pedal
    screen->frames(3);
    ASSERT_FALSE(tap->seen.empty());
    EXPECT_FLOAT_EQ(tap->seen.back().drive.steer, -1.0f);
    EXPECT_FLOAT_EQ(tap->seen.back().drive.throttle, 1.0f);
    pushFinger(SDL_FINGERUP, 11, 100, 580);
    screen->frames(2);
    EXPECT_EQ(tap->seen.back().drive.steer, 0.0f) << "the lifted thumb lets go";
    EXPECT_FLOAT_EQ(tap->seen.back().drive.throttle, 1.0f) << "the other still holds";
    pushFinger(SDL_FINGERUP, 12, 1180, 565);
    screen->frames(2);
    EXPECT_EQ(tap->seen.back().drive.throttle, 0.0f);
}

// Each control the screen names is the control at that place: a finger on
// each named area drives as that control does.
TEST_F(LevelThree, EachNamedControlAreaIsThatControl) {
    struct Case {
        const char* name;
        float DriveInput::*axis;
        float value;
    };
    const Case cases[] = {{"Left", &DriveInput::steer, -1.0f},
                          {"Right", &DriveInput::steer, 1.0f},
                          {"Gas", &DriveInput::throttle, 1.0f},
                          {"Brake", &DriveInput::brake, 1.0f}};
    screen->frames(2);
    for (const Case& c : cases) {
        std::optional<PixelRect> area;
        for (const ControlArea& a : screen->window().screen().controlAreas())
            if (std::string(controlName(a.control)) == c.name) area = a.rect;
        ASSERT_TRUE(area) << c.name << " is on the screen";
        const float x = area->x + area->width / 2, y = area->y + area->height / 2;
        pushFinger(SDL_FINGERDOWN, 31, x, y);
        screen->frames(3);
        ASSERT_FALSE(tap->seen.empty());
        EXPECT_FLOAT_EQ(tap->seen.back().drive.*c.axis, c.value) << c.name;
        pushFinger(SDL_FINGERUP, 31, x, y);
        screen->frames(2);
        EXPECT_EQ(tap->seen.back().drive.*c.axis, 0.0f) << c.name << " let go";
    }
}

TEST_F(LevelThree, TheHornKeyAndEscapeAreGameKeys) {
    const AudioSource& horn =
        game->engine().scene()->find("Sounds/Horn")->require<AudioSource>("horn");
    const int before = horn.playCount();
    pushKey(SDLK_h, true);
    screen->frames(2);
    EXPECT_EQ(horn.playCount(), before + 1);
    pushKey(SDLK_ESCAPE, true);
    screen->frames(2);
    EXPECT_TRUE(shown("Canvas/Pause_Panel"));
    EXPECT_EQ(game->engine().clock().speed(), 0.0f);
}

TEST_F(LevelThree, LosingFocusPausesAsThePauseButtonDoes) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    screen->frames(3);
    EXPECT_TRUE(streamHadPress("Canvas/Pause_btn"));
    EXPECT_TRUE(shown("Canvas/Pause_Panel"));
}

}  // namespace
}  // namespace busline::frontend::test

namespace busline::frontend::test {
namespace {

// A controller plugged in while the game runs: SDL's virtual controller
// stands in for a real one, through the same hot-plug and axis events.
TEST_F(LevelThree, AControllerPluggedInDrivesThroughTheStream) {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    screen->frames(2);
    EXPECT_EQ(screen->window().input().controllers(), 1) << "seen when plugged in";
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    screen->frames(3);
    ASSERT_FALSE(tap->seen.empty());
    EXPECT_FLOAT_EQ(tap->seen.back().drive.throttle, 1.0f);
    EXPECT_FLOAT_EQ(tap->seen.back().drive.steer, 1.0f);
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
    screen->frames(2);
    EXPECT_EQ(screen->window().input().controllers(), 0) << "gone when pulled out";
    EXPECT_EQ(tap->seen.back().drive.throttle, 0.0f);
}

}  // namespace
}  // namespace busline::frontend::test
