#include "frontend/WindowSettings.h"

#include <algorithm>

#include "platform/services/SettingsStore.h"

namespace busline::frontend {

namespace {

constexpr const char* kPlayWith = "window_play_with";
constexpr const char* kDistance = "window_camera_distance";
constexpr const char* kLift = "window_camera_lift";
constexpr const char* kAdsOff = "window_ads_off";
constexpr const char* kQuality = "window_quality";  // 0 low, 1 high

}  // namespace

WindowSettings WindowSettings::read(const SettingsStore& store) {
    WindowSettings s;
    const int with = store.get(kPlayWith);
    s.playWith = with >= 1 && with <= 3 ? PlayWith(with) : PlayWith::Unchosen;
    if (store.hasKey(kDistance))
        s.cameraDistancePercent = std::clamp(store.get(kDistance), 60, 160);
    s.cameraLiftDecimetres = std::clamp(store.get(kLift), -20, 40);
    s.ads = store.get(kAdsOff) != 1;
    s.highQuality = store.get(kQuality) == 1;
    return s;
}

bool WindowSettings::qualityChosen(const SettingsStore& store) {
    return store.hasKey(kQuality);
}

bool WindowSettings::write(SettingsStore& store) const {
    store.set(kPlayWith, int(playWith));
    store.set(kDistance, cameraDistancePercent);
    store.set(kLift, cameraLiftDecimetres);
    store.set(kAdsOff, ads ? 0 : 1);
    store.set(kQuality, highQuality ? 1 : 0);
    return store.save();
}

ViewPreference WindowSettings::view() const {
    return {float(cameraDistancePercent) / 100.0f, float(cameraLiftDecimetres) / 10.0f,
            highQuality};
}

}  // namespace busline::frontend
