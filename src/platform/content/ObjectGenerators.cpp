/*
 * Keeps one table of generators by key, which add() fills and the lookups read.
 */
#include "platform/content/ObjectGenerators.h"

#include <map>

namespace busline {

namespace {

// Built on first use, so add() can run even during static initialisation.
std::map<std::string, ObjectGenerator>& registry() {
    static std::map<std::string, ObjectGenerator> generators;
    return generators;
}

}  // namespace

void ObjectGenerators::add(const std::string& key, ObjectGenerator generator) {
    registry()[key] = std::move(generator);
}

// The pointer stays valid while other keys are added, since map nodes do not move.
const ObjectGenerator* ObjectGenerators::find(const std::string& key) {
    auto it = registry().find(key);
    return it == registry().end() ? nullptr : &it->second;
}

bool ObjectGenerators::carriedBy(const nlohmann::json& object) {
    for (const auto& [key, generator] : registry())
        if (object.contains(key)) return true;
    return false;
}

bool ObjectGenerators::empty() {
    return registry().empty();
}

}  // namespace busline
