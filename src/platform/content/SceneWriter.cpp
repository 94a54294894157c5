/*
 * Turns a live scene into JSON text by walking it from the roots down: objects hold components and
 * child objects, components hold fields and click wiring. Each helper returns one finished piece
 * of JSON that its caller places under a key. ordered_json keeps keys in the order they are
 * assigned, so the order of the statements here is the order in the file. Values equal to the
 * default are left out to keep files short.
 */
#include "platform/content/SceneWriter.h"

#include "platform/content/FieldJson.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"

namespace busline {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Field values hold no JSON objects, only scalars and arrays.
ordered_json ordered(const json& j) {
    // The two JSON types differ in how they store objects, so a scalar crosses over as text; an
    // array is rebuilt item by item through the same function.
    if (!j.is_array()) return ordered_json::parse(j.dump());
    ordered_json out = ordered_json::array();
    for (const json& item : j) out.push_back(ordered(item));
    return out;
}

ordered_json vector3(Vec3 v) {
    return ordered_json::array({ordered(FieldJson::number(v.x)), ordered(FieldJson::number(v.y)),
                                ordered(FieldJson::number(v.z))});
}

ordered_json clickOf(const ClickWiring& w) {
    ordered_json out;
    // A wiring without a target still gets the key, with null as its value.
    out["target"] = w.target ? ordered_json(w.target->path()) : ordered_json();
    out["script"] = w.script;
    out["operation"] = w.operation;
    // An operation without an argument gets no "arg" key at all, which keeps it distinct from one
    // given 0 or an empty text.
    switch (w.arg.kind) {
        case ArgKind::None:
            break;
        case ArgKind::Int:
            out["arg"] = w.arg.integer;
            break;
        case ArgKind::Float:
            out["arg"] = w.arg.number;
            break;
        case ArgKind::Text:
            out["arg"] = w.arg.text;
            break;
    }
    return out;
}

ordered_json componentOf(const Component& c) {
    ordered_json out;
    out["type"] = std::string(c.typeName());
    // Written only when it differs from the default: an enabled component has no "enabled" key.
    if (!c.enabled()) out["enabled"] = false;
    if (const ScriptInfo* info = c.info(); info && !info->fields.empty()) {
        ordered_json fields = ordered_json::object();
        for (const FieldInfo& f : info->fields)
            fields[f.name] = ordered(FieldJson::write(f.get(c)));
        out["fields"] = std::move(fields);
    }
    if (auto* button = dynamic_cast<const Button*>(&c); button && !button->onClick.empty()) {
        ordered_json clicks = ordered_json::array();
        for (const ClickWiring& w : button->onClick) clicks.push_back(clickOf(w));
        out["onClick"] = std::move(clicks);
    }
    return out;
}

ordered_json objectOf(const SceneObject& o) {
    ordered_json out;
    out["name"] = o.name();
    if (o.tag() != "Untagged") out["tag"] = o.tag();
    if (!o.activeSelf()) out["active"] = false;
    if (o.localPosition() != Vec3{0.0f}) out["position"] = vector3(o.localPosition());
    const Quat q = o.localRotation();
    // The identity rotation is w = 1 with x, y and z at 0. Any other rotation is written with all
    // four parts, even those that are 0.
    if (q != Quat{1.0f, 0.0f, 0.0f, 0.0f})
        for (auto [key, value] : {std::pair{"w", q.w}, {"x", q.x}, {"y", q.y}, {"z", q.z}})
            out["rotation"][key] = ordered(FieldJson::number(value));
    if (!o.components().empty()) {
        ordered_json components = ordered_json::array();
        for (const auto& c : o.components()) components.push_back(componentOf(*c));
        out["components"] = std::move(components);
    }
    if (o.childCount() > 0) {
        ordered_json children = ordered_json::array();
        // Recursion writes the whole subtree, children in their order under the parent.
        for (const auto& child : o.children()) children.push_back(objectOf(*child));
        out["children"] = std::move(children);
    }
    return out;
}

}  // namespace

std::string SceneWriter::write(const Scene& scene) {
    ordered_json out;
    out["scene"] = scene.name();
    if (!scene.skyMaterial().empty()) out["sky"] = scene.skyMaterial();
    ordered_json objects = ordered_json::array();
    for (const auto& root : scene.roots()) objects.push_back(objectOf(*root));
    out["objects"] = std::move(objects);
    return out.dump(2) + "\n";
}

}  // namespace busline
