// The driving controls on a phone: every control a finger's width in CSS
// pixels, inside the safe area and off the edges where a swipe means Back,
// none over another, mirrored for a left-handed player; and several fingers
// at once as WindowInput keeps them, each holding only its own control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/DrivingControls.h"
#include "frontend/WindowInput.h"

namespace busline::frontend {
namespace {

// The modes the layout tests sweep. A failure prints the mode as its number, so the text of a
// message depends on the enum's values, not on the order here.
constexpr SteeringMode kModes[] = {SteeringMode::TouchButtons, SteeringMode::Tilt,
                                   SteeringMode::SteeringWheel, SteeringMode::Joystick};

// The scene's nitrous button as the frame view gives it: bottom right, 140 x 70.
FrameView withNitro() {
    FrameView view;
    WidgetView nitro;
    nitro.path = "Canvas/Nos_btn";
    nitro.kind = WidgetKind::Label;
    // On a 1280 x 720 canvas this puts the top left corner at (1110, 394), so the button ends 30
    // short of the right edge and 256 above the bottom.
    nitro.x = 1280 - 30 - 140;
    nitro.y = 720 - 256 - 70;
    nitro.width = 140;
    nitro.height = 70;
    nitro.anchorX = nitro.anchorY = 1.0f;
    view.widgets.push_back(nitro);
    return view;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x 100 and one starting there count as clear of each other.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

// Fresh controls for each call, so no held finger or earlier mode carries over. The hand is set
// before read(), which is given the mode and the layout, and the areas are asked for last. The
// empty list means no finger is down.
std::vector<PixelRect> placed(SteeringMode mode, const ScreenLayout& layout, bool leftHanded) {
    DrivingControls controls;
    controls.setLeftHanded(leftHanded);
    controls.read(mode, withNitro(), layout, {}, std::nullopt, -1.0f);
    return controls.areas();
}

TEST(PhoneControls, EveryControlIsAFingersWidthInsideTheSafeAreaAndOffTheBackSwipe) {
    // A phone in landscape: 915 x 412 CSS pixels at 2.6 device pixels each,
    // the notch's 80 device pixels on the left.
    const float ratio = 2.6f;
    const struct {
        const char* what;
        ScreenLayout layout;
        // In device pixels, like the rectangles it is held against: 48 CSS pixels come to 124.8 at
        // a ratio of 2.6 and to 96 at 2.
        float leastSide;
    } screens[] = {
        {"a phone, notch left", {2379, 1071, Display{ratio, 80, 0, 0, 0}}, 48 * ratio},
        {"a phone, notch right, home bar below",
         {2379, 1071, Display{ratio, 0, 0, 80, 50}},
         48 * ratio},
        {"a small phone", {1280, 640, Display{2.0f, 0, 0, 0, 0}}, 48 * 2.0f},
        {"720p", {1280, 720}, 48},
    };
    // Four screens, four modes and two hands make 32 layouts, so each message carries all three to
    // tell which one failed.
    for (const auto& s : screens)
        for (const SteeringMode mode : kModes)
            for (const bool leftHanded : {false, true}) {
                const std::string what = std::string(s.what) + ", mode " +
                                         std::to_string(int(mode)) +
                                         (leftHanded ? ", left-handed" : "");
                const std::vector<PixelRect> rects = placed(mode, s.layout, leftHanded);
                // Without this an empty list would pass, as the checks below run once per
                // rectangle.
                ASSERT_GE(rects.size(), 3u) << what;
                const PixelRect safe = s.layout.safeArea();
                // Scaled to device pixels. It is measured from the edges of the whole screen, not
                // of the safe area, so on a side with a notch the stricter of the two limits
                // decides.
                const float swipe = kBackSwipeCssPixels * s.layout.display().pixelRatio;
                for (size_t i = 0; i < rects.size(); ++i) {
                    const PixelRect& r = rects[i];
                    // The slack of 0.01 absorbs float rounding in products such as 48 * 2.6f.
                    EXPECT_GE(std::min(r.width, r.height), s.leastSide - 0.01f)
                        << what << " #" << i;
                    EXPECT_GE(r.x, safe.x) << what << " #" << i;
                    EXPECT_GE(r.y, safe.y) << what << " #" << i;
                    EXPECT_LE(r.right(), safe.right()) << what << " #" << i;
                    EXPECT_LE(r.bottom(), safe.bottom()) << what << " #" << i;
                    EXPECT_GE(r.x, swipe) << what << " #" << i;
                    EXPECT_LE(r.right(), s.layout.width() - swipe) << what << " #" << i;
                    // Starting at i + 1 compares each pair once and never a control with itself.
                    for (size_t j = i + 1; j < rects.size(); ++j)
                        EXPECT_FALSE(overlap(r, rects[j])) << what << " #" << i << " #" << j;
                }
            }
}

TEST(PhoneControls, ALeftHandedPlayerHasThemMirrored) {
    const ScreenLayout layout{1280, 720};
    for (const SteeringMode mode : kModes) {
        const std::vector<PixelRect> right = placed(mode, layout, false);
        const std::vector<PixelRect> left = placed(mode, layout, true);
        ASSERT_EQ(right.size(), left.size());
        // Both lists must name the controls in the same order whichever hand is set, because they
        // are compared by index.
        for (size_t i = 0; i < right.size(); ++i) {
            // The new left edge is the screen's width less the old right edge: a control from 1110
            // to 1250 moves to 30 to 170. Height and size must not change.
            EXPECT_NEAR(left[i].x, 1280 - right[i].right(), 1e-3f) << int(mode) << " #" << i;
            EXPECT_EQ(left[i].y, right[i].y) << int(mode) << " #" << i;
            EXPECT_EQ(left[i].width, right[i].width) << int(mode) << " #" << i;
            EXPECT_EQ(left[i].height, right[i].height) << int(mode) << " #" << i;
        }
    }
    // The pedals at the bottom left now: a finger there holds Gas.
    DrivingControls controls;
    controls.setLeftHanded(true);
    // The two points are the right-handed Gas and Left spots reflected, x 1180 becoming 100 and x
    // 100 becoming 1180. Only the places are mirrored: the Left button still steers left.
    const DriveInput in =
        controls.read(SteeringMode::TouchButtons, {}, layout,
                      {{1, 1280 - 1180, 565}, {2, 1280 - 100, 580}}, std::nullopt, -1.0f);
    EXPECT_EQ(in.throttle, 1.0f);
    EXPECT_EQ(in.steer, -1.0f) << "the Left button, at the bottom right";
}

// Fingers as a host reports them, read by the controls frame after frame.
struct Fingers {
    // The input and the controls live as long as the test, since which finger holds which control
    // has to last from one frame to the next.
    WindowInput input;
    DrivingControls controls;
    FrameView view;
    ScreenLayout layout{1280, 720};
    SteeringMode mode = SteeringMode::TouchButtons;
    void down(int id, float x, float y) {
        input.handle(PointerEvent{id, PointerPhase::Down, x, y});
    }
    void move(int id, float x, float y) {
        input.handle(PointerEvent{id, PointerPhase::Move, x, y});
    }
    // The position is a dummy: the id alone tells which finger lifted.
    void up(int id) { input.handle(PointerEvent{id, PointerPhase::Up, 0, 0}); }
    // Everything handled since the last call is seen by one read. pointersRead() comes after the
    // read, because it tells the input that the fingers in held() have been used.
    DriveInput frame() {
        const DriveInput in =
            controls.read(mode, view, layout, input.held(), std::nullopt, input.mouseX());
        input.pointersRead();
        return in;
    }
};

constexpr float kLeftX = 100, kButtonsY = 580;
constexpr float kGasX = 1180, kGasY = 565, kBrakeX = 1020, kBrakeY = 580;
// The middles of the wheel and of the stick. The expected angles and deflections below are worked
// out from these points, so they must move if either control does.
constexpr float kWheelX = 270, kWheelY = 570, kStickX = 270, kStickY = 570;

TEST(PhoneControls, EachFingerHoldsItsOwnControlUntilItLifts) {
    Fingers f;
    f.down(1, kLeftX, kButtonsY);
    f.down(2, kGasX, kGasY);
    DriveInput in = f.frame();
    EXPECT_EQ(in.steer, -1.0f) << "steering left with one finger";
    EXPECT_EQ(in.throttle, 1.0f) << "and Gas with the other";
    // The thumb on Gas slides off it, over the Brake, and beyond.
    f.move(2, kBrakeX, kBrakeY);
    in = f.frame();
    EXPECT_EQ(in.throttle, 1.0f) << "slid onto the Brake: still the Gas";
    EXPECT_EQ(in.brake, 0.0f);
    f.move(2, 800, 300);
    in = f.frame();
    EXPECT_EQ(in.throttle, 1.0f) << "slid off: still the Gas";
    EXPECT_EQ(in.steer, -1.0f);
    f.up(1);
    in = f.frame();
    EXPECT_EQ(in.steer, 0.0f) << "the steering finger lifted";
    EXPECT_EQ(in.throttle, 1.0f) << "the Gas finger did not";
    // Both events fall before the next read, so one frame has to take the Brake with finger 3 and
    // free the Gas from finger 2.
    f.down(3, kBrakeX, kBrakeY);
    f.up(2);
    in = f.frame();
    EXPECT_EQ(in.throttle, 0.0f) << "the Gas finger lifted";
    EXPECT_EQ(in.brake, 1.0f) << "the Brake finger holds on";
}

TEST(PhoneControls, TheWheelFollowsTheFingerThatTookIt) {
    Fingers f;
    f.mode = SteeringMode::SteeringWheel;
    f.down(1, kWheelX, kWheelY - 100);  // grips the top
    f.down(2, kGasX, kGasY);
    // Reads the grip at the top before finger 1 moves and before finger 3 lands, so the turn has a
    // starting angle and the wheel an owner.
    f.frame();
    f.down(3, kWheelX - 100, kWheelY);  // a second finger lands on the wheel's left
    f.move(1, kWheelX + 100, kWheelY);  // the first turns a quarter clockwise
    DriveInput in = f.frame();
    // From straight above the middle to straight right of it is 90 degrees, 1.5708 radians, and
    // steer is that angle as a share of the wheel's lock.
    EXPECT_NEAR(in.steer, 1.5708f / kWheelLock, 1e-3f);
    EXPECT_EQ(in.throttle, 1.0f);
    // Left to bottom is a quarter turn anticlockwise, so if this finger counted it would cancel
    // the first one's turn.
    f.move(3, kWheelX, kWheelY + 100);  // the second drags round the bottom
    f.move(2, kWheelX, kWheelY - 100);  // the Gas finger slides over the wheel
    in = f.frame();
    EXPECT_NEAR(in.steer, 1.5708f / kWheelLock, 1e-3f) << "only the first finger turns it";
    f.up(1);
    in = f.frame();
    EXPECT_EQ(in.steer, 0.0f) << "let go, it centres: the second finger never took it";
    EXPECT_EQ(in.throttle, 1.0f);
}

TEST(PhoneControls, TheStickFollowsTheFingerThatTookIt) {
    Fingers f;
    f.mode = SteeringMode::Joystick;
    // Half of the 110 pixels that count as full throw further down, hence the expected -0.5.
    f.down(1, kStickX - 55, kStickY);
    f.frame();
    f.down(2, kStickX + 100, kStickY);  // another finger on the stick's right
    DriveInput in = f.frame();
    EXPECT_FLOAT_EQ(in.steer, -0.5f) << "the first finger's half left";
    f.move(1, kStickX + 110, kStickY);
    // The fingers swap sides, so following the wrong one would give the opposite sign.
    f.move(2, kStickX - 110, kStickY);
    in = f.frame();
    EXPECT_FLOAT_EQ(in.steer, 1.0f) << "the first finger, now full right";
    f.up(1);
    EXPECT_EQ(f.frame().steer, 0.0f);
}

TEST(PhoneControls, TouchTargetsGrowToAFingerAndStayInTheSafeArea) {
    const ScreenLayout phone{2379, 1071, Display{2.6f, 80, 0, 0, 0}};
    const float least = 48 * 2.6f;
    EXPECT_FLOAT_EQ(phone.leastTouch(), least);
    const struct {
        const char* what;
        PixelRect button;
    } cases[] = {
        {"small in the middle", {1000, 500, 60, 40}},
        {"small at the notch", {60, 10, 60, 40}},
        {"small at the bottom right", {2350, 1050, 20, 20}},
        {"large already", {500, 500, 300, 200}},
    };
    for (const auto& c : cases) {
        // The corner case shows why growing is not enough: 20 pixels around x 2360 grown to 124.8
        // would reach 2422.4, beyond 2379, so the target must also shift left by at least 43.4.
        const PixelRect t = phone.touchTarget(c.button);
        // The larger of the two sizes, so a button already big enough must not shrink.
        EXPECT_GE(t.width, std::max(least, c.button.width) - 0.01f) << c.what;
        EXPECT_GE(t.height, std::max(least, c.button.height) - 0.01f) << c.what;
        EXPECT_GE(t.x, 80.0f) << c.what;
        EXPECT_GE(t.y, 0.0f) << c.what;
        EXPECT_LE(t.right(), 2379.0f) << c.what;
        EXPECT_LE(t.bottom(), 1071.0f) << c.what;
    }
    // The middle is checked for this case alone, 1000 + 60 / 2 = 1030, since a target pushed in
    // from an edge cannot stay centred.
    const PixelRect middle = phone.touchTarget(cases[0].button);
    EXPECT_FLOAT_EQ(middle.x + middle.width * 0.5f, 1030.0f) << "grown about its middle";
    EXPECT_FLOAT_EQ(ScreenLayout(1280, 720).leastTouch(), 48.0f) << "48 pixels at 720p";
}

}  // namespace
}  // namespace busline::frontend
