#include "game/LevelStart.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "progress/Progress.h"
#include "progress/StoredKeys.h"

namespace busline {

namespace {

// The modes' level ranges and the counter of open buttons of each.
struct ModeRange {
    int first;
    int last;
    std::string_view counter;
};

// Mode 1's counter that opens the buttons of levels 0 to 3, for a demo player.
constexpr int kDemoOpenButtons = 4;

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

std::string chooseStoredLevel(SettingsStore& store, int level, int bus) {
    const std::string where = store.file().empty() ? "" : " in " + store.file();
    if (!progress::levelIsOpen(store, level))
        return "level " + std::to_string(level) + " is not open for the player" + where;
    if (!progress::busIsOwned(store, bus))
        return "bus " + std::to_string(bus) + " is not owned by the player" + where;
    // The menu's start gives a new player's counters their first value.
    for (const ModeRange& mode : kModes)
        if (store.get(mode.counter) == 0) store.set(mode.counter, 1);
    store.set(keys::kLevel, level);
    store.set(keys::kBusNo, bus);
    return {};
}

SettingsStore demoStore() {
    SettingsStore store = SettingsStore::inMemory();
    store.set(keys::kLevel1, kDemoOpenButtons);
    return store;
}

std::string prepareLevel(SettingsStore& store, int level, int bus) {
    if (!store.file().empty()) return chooseStoredLevel(store, level, bus);
    openLevel(store, level, bus);
    return {};
}

}  // namespace busline
