/*
 * Carries the choices to and from the store's whole numbers, forcing what it reads into range, and
 * turns the camera's percent and decimetres into the scale and height the renderer takes.
 */
#include "frontend/WindowSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/services/SettingsStore.h"

namespace busline::frontend {

namespace {

constexpr const char* kPlayWith = "window_play_with";
constexpr const char* kDistance = "window_camera_distance";
constexpr const char* kLift = "window_camera_lift";
constexpr const char* kAdsOff = "window_ads_off";
constexpr const char* kQuality = "window_quality";  // 0 low, 1 high; none: not chosen
constexpr const char* kLeftHanded = "window_left_handed";
constexpr const char* kTiltZero = "window_tilt_zero";  // tenths of a degree
constexpr float kTiltZeroSteps = 10.0f;
constexpr int kMostTiltZero = 900;  // a lean beyond 90 degrees is no lean

}  // namespace

WindowSettings WindowSettings::read(const SettingsStore& store, bool onGpu) {
    WindowSettings s;
    const int with = store.get(kPlayWith);
    // Checked before the cast: a stored 7 becomes Unchosen, not a value outside the enum.
    s.playWith = with >= 1 && with <= 3 ? PlayWith(with) : PlayWith::Unchosen;
    // A missing key must leave the default of 100; a 0 read in its place would be clamped to 60.
    if (store.hasKey(kDistance))
        s.cameraDistancePercent = std::clamp(store.get(kDistance), 60, 160);
    s.cameraLiftDecimetres = std::clamp(store.get(kLift), -20, 40);
    s.ads = store.get(kAdsOff) != 1;
    s.qualityChosen = store.hasKey(kQuality);
    s.highQuality = s.qualityChosen ? store.get(kQuality) == 1 : onGpu;
    s.leftHanded = store.get(kLeftHanded) == 1;
    // A stored 123 reads as 12.3 degrees.
    s.tiltZeroDegrees =
        float(std::clamp(store.get(kTiltZero), -kMostTiltZero, kMostTiltZero)) / kTiltZeroSteps;
    return s;
}

bool WindowSettings::write(SettingsStore& store) const {
    store.set(kPlayWith, int(playWith));
    store.set(kDistance, cameraDistancePercent);
    store.set(kLift, cameraLiftDecimetres);
    store.set(kAdsOff, ads ? 0 : 1);
    // Storing an unchosen tier would make hasKey() true at the next read, and onGpu would no
    // longer decide.
    if (qualityChosen) store.set(kQuality, highQuality ? 1 : 0);
    store.set(kLeftHanded, leftHanded ? 1 : 0);
    // A plain cast would cut 12.39 degrees to 123 tenths; rounding gives 124.
    store.set(kTiltZero, int(std::lround(tiltZeroDegrees * kTiltZeroSteps)));
    return store.save();
}

ViewPreference WindowSettings::view() const {
    ViewPreference p;
    p.distanceScale = float(cameraDistancePercent) / 100.0f;
    p.extraHeight = float(cameraLiftDecimetres) / 10.0f;
    p.highQuality = highQuality;
    return p;
}

}  // namespace busline::frontend
