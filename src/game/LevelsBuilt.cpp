/*
 * Makes the filter that tells a scene load which generated objects to build, from the stored level
 * and the caller's extra ones.
 */
#include "game/LevelsBuilt.h"

#include <charconv>
#include <string_view>

#include "progress/Progress.h"

namespace busline {

namespace {

constexpr std::string_view kLevelsPrefix = "Levels/Level";

// The number of the level an object path names ("Levels/Level12"), -1 for
// any other object a generator describes.
int levelOfPath(std::string_view path) {
    // "Levels/Level12" gives 12. "Levels/Level12/Road" has text left after the digits and gives
    // -1, as does a path with no digits.
    if (!path.starts_with(kLevelsPrefix)) return -1;
    const std::string_view digits = path.substr(kLevelsPrefix.size());
    int n = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    return error == std::errc() && end == digits.data() + digits.size() ? n : -1;
}

}  // namespace

GeneratedChoice levelsBuilt(const SettingsStore& store, const std::set<int>& alsoBuilt) {
    // An empty function stands for no filter, so everything is built.
    if (alsoBuilt.contains(-1)) return {};
    std::set<int> built = alsoBuilt;
    built.insert(progress::levelToPlay(store));
    return [built = std::move(built)](const std::string& path) {
        const int level = levelOfPath(path);
        // Objects that are no level are built whatever the set holds.
        return level < 0 || built.contains(level);
    };
}

std::function<GeneratedChoice(const Engine&)> levelsBuiltAtLoad(std::set<int> alsoBuilt) {
    // Reads the store inside the lambda, so a level chosen after registration is still the one
    // built.
    return [alsoBuilt = std::move(alsoBuilt)](const Engine& engine) {
        return levelsBuilt(engine.store(), alsoBuilt);
    };
}

}  // namespace busline
