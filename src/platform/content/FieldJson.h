// Field values as scene files and scenarios write them (docs/scene-format.md):
// reading a JSON value as a value of a registered field type, resolving the
// object paths it names, assigning it to a component, and writing a value back.
// Internal to scene loading, writing and the scenario runner; it pulls in
// nlohmann/json, so keep it out of widely included headers.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ScriptRegistry.h"

namespace busline {

class ScenePaths;

class FieldJson {
  public:
    // Reads `j` as a value of `type`. A reference keeps the path it names in
    // `text`, with `flag` set (`flag` clear: written as null, no target) until
    // resolve() finds its target. Every problem is appended, without context.
    static bool read(const nlohmann::json& j, const FieldType& type, FieldValue& out,
                     std::vector<std::string>& problems);
    // Finds the targets of the references in a value read by read().
    static bool resolve(FieldValue& value, const FieldType& type, ScenePaths& paths,
                        const ScriptRegistry& registry, std::vector<std::string>& problems);
    // Sets the field, then checks that every reference arrived: a component
    // named with "#Type" may be of a class the field cannot hold.
    static bool assign(Component& c, const FieldInfo& field, const FieldValue& value,
                       std::vector<std::string>& problems);

    // The value as a scene file writes it: references as paths, component
    // references as "path#Type", empty references as null.
    static nlohmann::json write(const FieldValue& value);
    // A JSON whole number that fits 64 bits signed; nothing for anything
    // else (a fraction, a text, 2^64 - 1, which would read as -1).
    static std::optional<long long> wholeNumber(const nlohmann::json& j);
    // A JSON number that is a finite float (1e300 is not); nothing otherwise.
    static std::optional<float> finiteFloat(const nlohmann::json& j);
    // Reads [x, y, z]; false for anything else.
    static bool readVector(const nlohmann::json& j, Vec3& out);
    // A float as the shortest decimal that reads back as the same float.
    static double tidy(float value);
    // A float for a JSON file: a whole number when it is one, else tidy().
    static nlohmann::json number(float value);

    // What a value of `type` is written as, for reports ("a vector [x, y, z]").
    static std::string expected(const FieldType& type);
    // A JSON value in a report, cut short when long.
    static std::string show(const nlohmann::json& j);
    // The element type of a list type.
    static FieldType elementOf(const FieldType& list);
    // The registered name of the component class a reference type holds.
    static std::string componentName(const FieldType& type, const ScriptRegistry& registry);
};

}  // namespace busline
