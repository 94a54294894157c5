/*
 * Turns scene pieces into JSON objects and finds or adds named children and typed components in
 * existing ones. Numbers pass through the rounding helpers, and pieceObject builds on visualOf.
 */
#include "world/SceneJson.h"

#include <cmath>

namespace busline::world {

using nlohmann::json;

// The arithmetic is done in double, so 1.23456 comes out as 1.235 without float noise in the text.
double rounded(float v) {
    return std::round(double(v) * 1000.0) / 1000.0;
}

json vec(Vec3 v) {
    return json::array({rounded(v.x), rounded(v.y), rounded(v.z)});
}

json yawRotation(float yaw) {
    return json::array({0, std::round(double(yaw) * 100.0) / 100.0, 0});
}

json colour(Color c) {
    return json::array({rounded(c.r), rounded(c.g), rounded(c.b)});
}

// The first child with the name wins; a missing or non-array "children" is replaced by an empty
// array before the search.
json& childNamed(json& parent, const std::string& name) {
    json& children = parent["children"];
    if (!children.is_array()) children = json::array();
    for (json& child : children)
        if (child.is_object() && child.value("name", "") == name) return child;
    children.push_back({{"name", name}});
    return children.back();
}

void ensureChildren(json& parent, std::initializer_list<const char*> names) {
    for (const char* name : names) childNamed(parent, name);
}

// Unlike childNamed this adds nothing: null means no object has the name.
json* rootNamed(json& objects, const std::string& name) {
    for (json& o : objects)
        if (o.is_object() && o.value("name", "") == name) return &o;
    return nullptr;
}

// Adding a component may move the others, so a returned reference holds only until the next one is
// added to the same object.
json& componentOf(json& object, const std::string& type) {
    json& components = object["components"];
    if (!components.is_array()) components = json::array();
    for (json& c : components)
        if (c.is_object() && c.value("type", "") == type) return c;
    components.push_back({{"type", type}, {"fields", json::object()}});
    return components.back();
}

json visualOf(const ScenePiece& p) {
    json fields = {{"shape", p.shape}, {"size", vec(p.size)}, {"color", colour(p.colour)}};
    if (!p.texture.empty()) fields["texture"] = p.texture;
    if (p.emissive) fields["emissive"] = true;
    return {{"type", "Visual"}, {"fields", std::move(fields)}};
}

json pieceObject(const ScenePiece& p) {
    json o = {{"name", p.name}, {"position", vec(p.position)}};
    // Optional keys are written only when they differ from the default, which keeps the text
    // short.
    if (p.yaw != 0.0f) o["rotation"] = yawRotation(p.yaw);
    o["components"] = json::array({visualOf(p)});
    if (p.solid)
        o["components"].push_back({{"type", "Collider"}, {"fields", {{"size", vec(p.size)}}}});
    return o;
}

}  // namespace busline::world
