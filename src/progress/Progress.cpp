#include "progress/Progress.h"

#include <limits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "progress/StoredKeys.h"

namespace busline::progress {

namespace {

// The first value in range is 0; a bad stored value is reported once per
// scene load so a scene whose scripts all read it gets one clear report.
int checkedIndex(Engine& engine, std::string_view key, long long limit, const char* what) {
    const int value = engine.store().get(key);
    if (value >= 0 && value < limit) return value;
    if (engine.firstReportInScene(key)) {
        engine.reportContentError(nullptr, "reading saved progress",
                                  "stored \"" + std::string(key) + "\" is " +
                                      std::to_string(value) + ", not a " + what + " (0 to " +
                                      std::to_string(limit - 1) + "); playing 0 instead");
    }
    return 0;
}

int32_t clampPoints(long long v) {
    constexpr long long lo = std::numeric_limits<int32_t>::min();
    constexpr long long hi = std::numeric_limits<int32_t>::max();
    return int32_t(v < lo ? lo : v > hi ? hi : v);
}

}  // namespace

int modeOf(int level) {
    if (level >= 0 && level <= 9) return 1;
    if (level >= 10 && level <= 24) return 2;
    if (level >= 25 && level <= 39) return 3;
    return 0;
}

int levelToPlay(const SettingsStore& store) {
    const int value = store.get(keys::kLevel);
    return value >= 0 && value < kLevelCount ? value : 0;
}

int storedLevel(Engine& engine) {
    return checkedIndex(engine, keys::kLevel, kLevelCount, "level number");
}

int storedBus(Engine& engine, size_t busCount) {
    // A scene without buses has no valid number to check against; the bus
    // list's own access reports the empty list under its field's name.
    if (busCount == 0) return 0;
    return checkedIndex(engine, keys::kBusNo, (long long)busCount, "bus of this scene");
}

bool raiseUnlockCounter(SettingsStore& store, int level) {
    // The counters count open buttons of the mode; the offsets 15 and 30 (not
    // the modes' first levels 10 and 25) are how the game has always counted.
    struct Rule {
        int mode;
        std::string_view key;
        int offset;
    };
    static constexpr Rule rules[] = {
        {1, keys::kLevel1, 0}, {2, keys::kLevel2, 15}, {3, keys::kLevel3, 30}};
    for (const Rule& r : rules) {
        if (modeOf(level) != r.mode) continue;
        const int counter = store.get(r.key);
        if ((long long)level + 1 < (long long)counter + r.offset) return false;
        store.set(r.key, clampPoints((long long)counter + 1));
        store.save();
        return true;
    }
    return false;
}

MergeRule mergeRuleOf(std::string_view key) {
    if (key == keys::kPoints) return MergeRule::kAddChange;
    if (key == keys::kLevel1 || key == keys::kLevel2 || key == keys::kLevel3)
        return MergeRule::kLargest;
    constexpr std::string_view kOwned = "IsUnlock";
    if (key.size() > kOwned.size() && key.substr(key.size() - kOwned.size()) == kOwned)
        return MergeRule::kLargest;
    return MergeRule::kLastWriter;
}

bool levelIsOpen(const SettingsStore& store, int level) {
    struct Mode {
        int first;
        std::string_view counter;
    };
    static constexpr Mode modes[] = {{0, keys::kLevel1}, {10, keys::kLevel2}, {25, keys::kLevel3}};
    if (level < 0 || level >= kLevelCount) return false;
    for (const Mode& m : modes) {
        const int counter = store.hasKey(m.counter) && store.get(m.counter) != 0
                                ? store.get(m.counter)
                                : 1;
        if (level >= m.first && (long long)level < (long long)m.first + counter) return true;
    }
    return false;
}

bool busIsOwned(const SettingsStore& store, int bus) {
    return bus == 0 || store.get(keys::vehicleKey("Bus" + std::to_string(bus))) == 1;
}

int32_t addPoints(int32_t balance, int32_t amount) {
    return clampPoints((long long)balance + amount);
}

int32_t subtractPoints(int32_t balance, int32_t amount) {
    return clampPoints((long long)balance - amount);
}

}  // namespace busline::progress
