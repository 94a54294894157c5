// The on-screen driving controls under several pointers at once, hit-tested
// by the controls themselves, and the pointers as WindowInput keeps them:
// no window, no ImGui frame.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "frontend/DrivingControls.h"
#include "frontend/WindowInput.h"

namespace busline::frontend {
namespace {

// Middles of the controls on a 1280 x 720 screen.
constexpr HeldPointer at(int id, float x, float y) {
    return {id, x, y};
}
// Pixels on the 1280 x 720 layout that Controls builds. The pointers are hit-tested against the
// real controls, so a pedal, button or wheel that is moved in the layout must be moved here too,
// or a press lands beside it and the test reads zeros.
constexpr float kLeftX = 100, kRightX = 260, kButtonsY = 580;
constexpr float kBrakeX = 1020, kBrakeY = 580;
constexpr float kGasX = 1180, kGasY = 565;
constexpr float kWheelX = 270, kWheelY = 570;  // the wheel's centre
constexpr float kStickX = 270, kStickY = 570;
// An x between the steering controls on the left and the pedals on the right. The tests pair it
// with y 100 or 300, where a pointer must touch no control.
constexpr float kNowhere = 640;

// One set of controls with the grips it remembers from read to read. Calls on the same object
// therefore follow one another like frames, and a pointer id keeps its meaning between them. The
// view has no widgets until a test adds one. Without a lean and with a mouse at -1, read() has
// neither a tilting device nor a mouse to steer by.
struct Controls {
    DrivingControls controls;
    FrameView view;
    ScreenLayout layout{1280, 720};
    DriveInput read(SteeringMode mode, const std::vector<HeldPointer>& held,
                    std::optional<float> lean = std::nullopt, float mouseX = -1.0f,
                    float mouseY = -1.0f) {
        return controls.read(mode, view, layout, held, lean, mouseX, mouseY);
    }
};

TEST(DrivingControls, TwoPointersHoldTwoControlsAtOnce) {
    const struct {
        const char* what;
        std::vector<HeldPointer> held;
        float steer, throttle, brake;
    } cases[] = {
        {"steer left and gas", {at(1, kLeftX, kButtonsY), at(2, kGasX, kGasY)}, -1, 1, 0},
        {"steer right and brake", {at(1, kRightX, kButtonsY), at(2, kBrakeX, kBrakeY)}, 1, 0, 1},
        {"gas and brake", {at(3, kGasX, kGasY), at(4, kBrakeX, kBrakeY)}, 0, 1, 1},
        {"both steering buttons cancel",
         {at(1, kLeftX, kButtonsY), at(2, kRightX, kButtonsY)},
         0,
         0,
         0},
        {"the mouse and a finger",
         {at(kMousePointer, kGasX, kGasY), at(5, kLeftX, kButtonsY)},
         -1,
         1,
         0},
        {"nothing under either", {at(1, kNowhere, 300), at(2, kNowhere, 100)}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Fresh controls for each case, because the cases use the same ids again: with shared
        // ones, pointer 1 would still hold the control it took in the case before.
        Controls k;
        const DriveInput in = k.read(SteeringMode::TouchButtons, c.held);
        // Exact comparison works here because a button or pedal gives whole values. With both
        // steering buttons held, -1 and +1 add up to 0.
        EXPECT_EQ(in.steer, c.steer) << c.what;
        EXPECT_EQ(in.throttle, c.throttle) << c.what;
        EXPECT_EQ(in.brake, c.brake) << c.what;
    }
}

// A control is taken when a pointer id first appears and is kept until that id is missing from a
// read. Where the pointer moves in between changes nothing for a pedal.
TEST(DrivingControls, APointerHoldsWhatItCameDownOnUntilItLifts) {
    Controls k;
    k.read(SteeringMode::TouchButtons, {at(1, kNowhere, 300), at(2, kGasX, kGasY)});
    // The first slides onto the brake, the second off the gas pedal.
    DriveInput in = k.read(SteeringMode::TouchButtons, {at(1, kBrakeX, kBrakeY), at(2, 900, 300)});
    EXPECT_EQ(in.brake, 0.0f) << "came down elsewhere: holds nothing";
    EXPECT_EQ(in.throttle, 1.0f) << "slid off: still holds the gas";
    // taken() names the pointers that hold a control, so pointer 1, which came down on nothing, is
    // not among them even while it rests on the brake.
    EXPECT_EQ(k.controls.taken(), std::vector<int>{2});
    in = k.read(SteeringMode::TouchButtons, {at(1, kBrakeX, kBrakeY)});
    // The read without id 2 is what ends its hold.
    EXPECT_EQ(in.throttle, 0.0f) << "lifted";
    in = k.read(SteeringMode::TouchButtons, {at(1, kBrakeX, kBrakeY), at(2, kBrakeX, kBrakeY)});
    // Id 2 counts as a new press after its absence, so it takes the brake, while pointer 1 at the
    // very same spot still holds nothing.
    EXPECT_EQ(in.brake, 1.0f) << "a new finger on the brake holds it";
    EXPECT_EQ(k.controls.taken(), std::vector<int>{2});
}

TEST(DrivingControls, TheWheelAndTheStickTurnWhileAPedalIsHeld) {
    Controls wheel;
    // The first read fixes the angle of the grip, and later reads steer by how far the pointer has
    // turned from it. Without this read the next one would itself be the grip, and the wheel would
    // stand straight.
    wheel.read(SteeringMode::SteeringWheel,
               {at(1, kWheelX, kWheelY - 100), at(2, kGasX, kGasY)});  // grips the top
    // A quarter turn clockwise: the grip is now at the wheel's right.
    DriveInput in = wheel.read(SteeringMode::SteeringWheel,
                               {at(1, kWheelX + 100, kWheelY), at(2, kGasX, kGasY)});
    // From the top to the right is a quarter turn, pi / 2 = 1.5708 radians, given as a share of
    // the lock. The pedal held by the other pointer is not disturbed by the turn.
    EXPECT_NEAR(in.steer, 1.5708f / kWheelLock, 1e-3f);
    EXPECT_EQ(in.throttle, 1.0f);
    in = wheel.read(SteeringMode::SteeringWheel, {at(2, kGasX, kGasY)});
    EXPECT_EQ(in.steer, 0.0f) << "let go, the wheel centres";

    // The stick measures from its own centre and not from where the finger came down, so the very
    // first read already steers: 55 pixels to the left of the centre, over a radius of 110, is
    // -0.5.
    Controls stick;
    in =
        stick.read(SteeringMode::Joystick, {at(1, kStickX - 55, kStickY), at(2, kBrakeX, kBrakeY)});
    EXPECT_FLOAT_EQ(in.steer, -0.5f) << "half the stick's radius to the left";
    EXPECT_EQ(in.brake, 1.0f);
}

TEST(DrivingControls, TiltFollowsTheDeviceOrElseTheMouse) {
    Controls k;
    // The two sources disagree on purpose: a lean of kLeanLock means full right, while a mouse at
    // x = 0, the left edge, would mean full left. The result shows which one was used.
    DriveInput in = k.read(SteeringMode::Tilt, {at(1, kGasX, kGasY)}, kLeanLock, 0.0f);
    EXPECT_EQ(in.steer, 1.0f) << "the device's lean wins over the mouse";
    EXPECT_EQ(in.throttle, 1.0f);
    EXPECT_EQ(k.read(SteeringMode::Tilt, {}, std::nullopt, 0.0f).steer, -1.0f);
    // A mouse x of -1 stands for no mouse and must be caught before the tilt is worked out, since
    // a position left of the window would otherwise clamp to full left, as x = 0 does one line up.
    EXPECT_EQ(k.read(SteeringMode::Tilt, {}, std::nullopt, -1.0f).steer, 0.0f) << "no mouse";
    EXPECT_EQ(leanSteer(2.0f), 0.0f) << "a hand's tremble steers nothing";
    // Leans beyond the lock clamp to full steer, and the sign gives the side.
    EXPECT_EQ(leanSteer(-90.0f), -1.0f);
}

TEST(DrivingControls, TiltByTheMouseSteersOnlyOutsideThePedals) {
    Controls k;
    // Holding Gas at the right edge of the screen: no order to turn right.
    DriveInput in =
        k.read(SteeringMode::Tilt, {at(kMousePointer, kGasX, kGasY)}, std::nullopt, kGasX, kGasY);
    EXPECT_EQ(in.throttle, 1.0f);
    // At x = 1180 the mouse is far right of the middle and would steer hard if its position
    // counted while it is over a pedal.
    EXPECT_EQ(in.steer, 0.0f);
    // Gas still held by the button, the mouse moved off the pedal steers.
    in = k.read(SteeringMode::Tilt, {at(kMousePointer, 1100, 300)}, std::nullopt, 1100, 300);
    EXPECT_EQ(in.throttle, 1.0f) << "the left button keeps the pedal it came down on";
    // 1100 is 460 pixels right of the middle, about 0.72 of the way to the edge. The bound of 0.5
    // leaves room for the neutral zone.
    EXPECT_GT(in.steer, 0.5f);
}

// Runs WindowInput and the controls together. Both buttons belong to one mouse with one position,
// so each must keep what it came down on: the left button the gas, the right button the steering,
// although the mouse can be over only one of them at a time.
TEST(DrivingControls, AMouseAloneHoldsGasWithTheLeftButtonAndSteersWithTheRight) {
    for (const SteeringMode mode : {SteeringMode::TouchButtons, SteeringMode::SteeringWheel}) {
        WindowInput input;
        Controls k;
        auto mouse = [&](PointerPhase phase, float x, float y, MouseButton b) {
            input.handle(PointerEvent{kMousePointer, phase, x, y, b});
        };
        // One frame as the window would run it: read the held pointers, then tell the input that
        // they were read. pointersRead() must come last, as it lets go of presses that have
        // already lifted.
        auto read = [&] {
            const DriveInput in =
                k.read(mode, input.held(), std::nullopt, input.mouseX(), input.mouseY());
            input.pointersRead();
            return in;
        };
        mouse(PointerPhase::Down, kGasX, kGasY, MouseButton::Left);
        EXPECT_EQ(read().throttle, 1.0f);
        const float steerX = mode == SteeringMode::TouchButtons ? kRightX : kWheelX;
        // The wheel is gripped 100 pixels above its centre, at the top, so that a later move to
        // its right side is a quarter turn clockwise.
        const float steerY = mode == SteeringMode::TouchButtons ? kButtonsY : kWheelY - 100;
        // The mouse moves before the right button goes down, so that this press lands on the
        // steering control and not on the gas pedal, where the left button came down.
        mouse(PointerPhase::Move, steerX, steerY, MouseButton::Left);
        mouse(PointerPhase::Down, steerX, steerY, MouseButton::Right);
        // This read makes the grip. The wheel needs it before the mouse moves on, as its turn is
        // measured from the angle at which it was first read.
        read();
        if (mode == SteeringMode::SteeringWheel)
            mouse(PointerPhase::Move, kWheelX + 100, kWheelY, MouseButton::Left);
        const DriveInput in = read();
        EXPECT_EQ(in.throttle, 1.0f) << "Gas stays held";
        EXPECT_GT(in.steer, 0.5f) << "the right button steers right";
        // Lifts the right button alone. The press has been read in an earlier frame, so it ends at
        // once and the steering returns to 0.
        mouse(PointerPhase::Up, kWheelX + 100, kWheelY, MouseButton::Right);
        EXPECT_EQ(read().steer, 0.0f) << "let go, straight again";
    }
}

TEST(DrivingControls, NitroIsWhereTheSceneShowsIt) {
    Controls k;
    WidgetView nitro;
    nitro.path = "Canvas/Nos_btn";
    // The button covers x 1110 to 1250 and y 394 to 464. The pointer below presses at 1180, 429,
    // its middle, and steers with a second finger meanwhile.
    nitro.x = 1280 - 30 - 140, nitro.y = 720 - 256 - 70, nitro.width = 140, nitro.height = 70;
    nitro.anchorX = 1, nitro.anchorY = 1;
    k.view.widgets.push_back(nitro);
    const DriveInput in =
        k.read(SteeringMode::TouchButtons, {at(1, 1180, 720 - 256 - 35), at(2, kLeftX, kButtonsY)});
    EXPECT_TRUE(in.boost);
    EXPECT_EQ(in.steer, -1.0f);
}

TEST(DrivingControls, PointersDownWhileHiddenHoldNothingWhenTheControlsReturn) {
    Controls k;
    // hide() is told which pointers are down while the controls are away, so pointer 1 is already
    // known, holding nothing, when they come back. Pointer 2 is new in the next read and takes the
    // button under it.
    k.controls.hide({at(1, kGasX, kGasY)});
    DriveInput in =
        k.read(SteeringMode::TouchButtons, {at(1, kGasX, kGasY), at(2, kLeftX, kButtonsY)});
    EXPECT_EQ(in.throttle, 0.0f);
    EXPECT_EQ(in.steer, -1.0f) << "a finger that came down since does";
}

TEST(Pointers, FingersAreHeldInTheOrderTheyCameDownAndThePanelsSkipTakenOnes) {
    WindowInput input;
    input.handle(PointerEvent{kMousePointer, PointerPhase::Move, 10, 20});
    input.handle(PointerEvent{7, PointerPhase::Down, 100, 580});
    input.handle(PointerEvent{9, PointerPhase::Down, 640, 360});
    // Marks both fingers as seen by a frame. Without this call their lifts further down would be
    // kept for one more read, as a tap is.
    input.pointersRead();
    const std::vector<HeldPointer> held = input.held();
    ASSERT_EQ(held.size(), 2u) << "the mouse holds nothing with no button down";
    EXPECT_EQ(held[0].id, 7);
    EXPECT_EQ(held[1].id, 9);
    // The ids passed in are those the driving controls have taken. Finger 7 came down first but is
    // skipped, so finger 9 acts for the panels.
    PanelPointer p = input.panelPointer({7});
    EXPECT_EQ(p.x, 640.0f) << "the first finger free of the driving controls";
    EXPECT_TRUE(p.down[0]);
    input.handle(PointerEvent{9, PointerPhase::Up, 640, 360});
    input.handle(PointerEvent{7, PointerPhase::Up, 100, 580});
    EXPECT_TRUE(input.held().empty()) << "fingers held for a frame lift at once";
    p = input.panelPointer({});
    // 10 is where the mouse last moved, before the fingers came down; their events did not
    // overwrite it.
    EXPECT_EQ(p.x, 10.0f) << "with no finger down the panels follow the mouse";
    EXPECT_FALSE(p.down[0]);
}

// Down and up both arrive before a frame has looked, so the press must outlive its release until
// pointersRead() is called; otherwise a quick tap would be lost. This holds for a finger and for a
// mouse button alike.
TEST(Pointers, ATapBetweenTwoFramesIsHeldForOne) {
    WindowInput input;
    input.handle(PointerEvent{3, PointerPhase::Down, 640, 510});
    input.handle(PointerEvent{3, PointerPhase::Up, 640, 510});
    input.handle(PointerEvent{kMousePointer, PointerPhase::Down, 50, 60, MouseButton::Left});
    input.handle(PointerEvent{kMousePointer, PointerPhase::Up, 50, 60, MouseButton::Left});
    ASSERT_EQ(input.held().size(), 2u);
    EXPECT_TRUE(input.anyPress());
    input.pointersRead();
    EXPECT_TRUE(input.held().empty());
    EXPECT_FALSE(input.panelPointer({}).down[0]);
}

}  // namespace
}  // namespace busline::frontend
