/*
 * Connects level descriptions to scene loading: the registered function reads the file an entry
 * names and generates the level's objects, adding to the call's problem list when the entry is
 * malformed.
 */
#include "world/WorldGenerators.h"

#include "platform/content/ObjectGenerators.h"
#include "platform/services/FileSystem.h"
#include "world/LevelDescription.h"
#include "world/LevelObjects.h"

namespace busline::world {

namespace {

void generateLevelEntry(GeneratorCall& call) {
    const nlohmann::json& file = call.entry[kLevelKey];
    if (!file.is_string()) {
        call.problems.push_back(call.where + ": \"level\" must name a level description file");
        return;
    }
    const std::string path = files::join(call.folder, file.get<std::string>());
    std::optional<LevelDescription> level = readLevelDescription(path, call.problems);
    // Without a description nothing is generated; readLevelDescription was handed the problem
    // list.
    if (level) generateLevel(*level, call.entry, call.objects, call.where, call.problems);
}

}  // namespace

void registerWorldGenerators() {
    ObjectGenerators::add(kLevelKey, generateLevelEntry);
}

}  // namespace busline::world
