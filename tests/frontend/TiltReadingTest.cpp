// The tilt as a phone player steers with it: the lean in the screen's own
// left and right from the browser's raw angles, whichever way round the
// phone is held, and the steering it gives with the neutral zone, the full
// lock and a calibrated zero.
#include <gtest/gtest.h>

#include "frontend/TiltReading.h"
#include "frontend/WindowInput.h"

namespace busline::frontend {
namespace {

TEST(TiltReading, TheLeanIsReadInTheScreensOwnLeftAndRight) {
    // Each case as a player holds the phone; the lean they mean, right side
    // of the picture down positive.
    const struct {
        const char* how;
        float beta, gamma, screenAngle, lean;
    } cases[] = {
        {"portrait, upright and level", 90, 0, 0, 0},
        {"portrait, flat, right edge down 20", 0, 20, 0, 20},
        {"portrait, flat, left edge down 20", 0, -20, 0, -20},
        {"portrait upside down, the device's right edge down 20", 0, 20, 180, -20},
        // Turned left (angle 90) the device's top edge is at the player's left.
        {"landscape 90, flat, the player's left raised 20", 20, 0, 90, 20},
        {"landscape 90, flat, the player's right raised 20", -20, 0, 90, -20},
        {"landscape 90, the screen tipped back 40: no lean", 0, 40, 90, 0},
        {"landscape 90, upright as a wheel, turned right 20", 20, -90, 90, 20},
        // Turned right (angle 270) the device's top edge is at the player's right.
        {"landscape 270, flat, the player's right raised 20", 20, 0, 270, -20},
        {"landscape 270, flat, the player's left raised 20", -20, 0, 270, 20},
        {"landscape 270, upright as a wheel, turned right 20", -20, 90, 270, 20},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(screenLean(c.beta, c.gamma, c.screenAngle), c.lean, 0.01f) << c.how;
}

TEST(TiltReading, TheSteeringHasANeutralZoneAFullLockAndACalibratedZero) {
    const float twenty = (20.0f - kLeanNeutral) / (kLeanLock - kLeanNeutral);
    const struct {
        const char* what;
        float lean, zero, steer;
    } cases[] = {
        {"level", 0, 0, 0},
        {"inside the neutral zone", 2.5f, 0, 0},
        {"inside it to the left", -2.5f, 0, 0},
        {"20 right", 20, 0, twenty},
        {"20 left", -20, 0, -twenty},
        {"at the lock", kLeanLock, 0, 1},
        {"beyond the lock", 60, 0, 1},
        {"held at the calibrated 10", 10, 10, 0},
        {"near the calibrated 10", 12, 10, 0},
        {"20 right of the calibrated 10", 30, 10, twenty},
        {"20 left of the calibrated 10", -10, 10, -twenty},
        {"a lock left of the calibrated 10", 10 - kLeanLock, 10, -1},
    };
    for (const auto& c : cases) EXPECT_NEAR(leanSteer(c.lean, c.zero), c.steer, 1e-5f) << c.what;
}

TEST(TiltReading, AHostForwardsTheRawAnglesAndTheInputHoldsTheLean) {
    WindowInput input;
    EXPECT_FALSE(input.tilt()) << "no sensor has reported";
    input.handle(OrientationEvent{20.0f, 0.0f, 90.0f});
    ASSERT_TRUE(input.tilt());
    EXPECT_NEAR(*input.tilt(), 20.0f, 0.01f);
    input.handle(OrientationEvent{20.0f, 0.0f, 270.0f});
    EXPECT_NEAR(*input.tilt(), -20.0f, 0.01f) << "the other landscape steers the other way";
    input.handle(TiltEvent{7.0f});
    EXPECT_EQ(*input.tilt(), 7.0f) << "a host with the lean itself still gives it";
}

}  // namespace
}  // namespace busline::frontend
