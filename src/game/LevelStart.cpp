#include "game/LevelStart.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "progress/StoredKeys.h"

namespace busline {

namespace {

// The modes' level ranges and the counter of open buttons of each.
struct ModeRange {
    int first;
    int last;
    std::string_view counter;
};

constexpr ModeRange kModes[] = {
    {0, 9, keys::kLevel1},
    {10, 24, keys::kLevel2},
    {25, 39, keys::kLevel3},
};

}  // namespace

void openLevel(SettingsStore& store, int level, int bus) {
    store.set(keys::kLevel, level);
    store.set(keys::kBusNo, bus);
    store.set(keys::vehicleKey("Bus" + std::to_string(bus)), 1);
    for (const ModeRange& mode : kModes)
        if (level >= mode.first && level <= mode.last)
            store.set(mode.counter, std::max(store.get(mode.counter), level - mode.first + 1));
}

}  // namespace busline
