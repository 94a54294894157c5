/*
 * Turns an expanded scene document into live objects and components in two passes. The first walks
 * the JSON depth first, creates objects, attaches components and parses field values and click
 * wirings into pending_ without applying them. The second, finish(), looks up references and click
 * targets by path and writes the results into the components. Most faults are added to the
 * caller's problem list through problems_ while the walk goes on, so one run can report many of
 * them. build() sets that pointer and has to be the entry point.
 */
#include "platform/content/SceneBuilder.h"

#include <algorithm>
#include <set>

#include "platform/content/FieldJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/ScenePaths.h"

namespace busline {

using nlohmann::json;

namespace {

// "template" is missing here because SceneDocument removes that key when it expands an object; one
// still present is reported as unknown.
const std::set<std::string> kObjectKeys = {"name",     "tag",      "active",    "position",
                                           "rotation", "children", "components"};
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields", "onClick"};
const std::set<std::string> kClickKeys = {"target", "script", "operation", "arg"};

// Tries the three-number Euler form first, then an object with w, x, y and z. `out` may be written
// even when the result is false, so callers must test the result before using it.
bool readRotation(const json& j, Quat& out) {
    Vec3 euler;
    if (FieldJson::readVector(j, euler)) {
        out = eulerDegrees(euler);
        return true;
    }
    // Exactly four members, together with the four lookups below, leaves no room for a foreign
    // key: {"w", "x", "y", "t"} has the right size but fails at "z".
    if (!j.is_object() || j.size() != 4) return false;
    float q[4];
    const char* keys[] = {"w", "x", "y", "z"};
    for (int i = 0; i < 4; ++i) {
        auto it = j.find(keys[i]);
        // A missing key and a value that is no usable float both end up as nullopt, so one test
        // covers them.
        const std::optional<float> f = it == j.end() ? std::nullopt : FieldJson::finiteFloat(*it);
        if (!f) return false;
        q[i] = *f;
    }
    out = Quat(q[0], q[1], q[2], q[3]);
    // A quaternion of almost no length describes no rotation: all zeros gives length 0 and is
    // refused.
    return glm::length(out) > 1e-6f;
}

// The texts complete the sentence "... takes ..." in the report readClick() makes, so they must
// read well there.
const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "no argument";
        case ArgKind::Int:
            return "an integer argument";
        case ArgKind::Float:
            return "a number argument";
        case ArgKind::Text:
            return "a text argument";
    }
    return "?";
}

// Reads a click argument; false if it does not fit an operation taking `kind`.
bool readArg(const json& j, ArgKind kind, OperationArg& arg) {
    const std::optional<long long> whole = FieldJson::wholeNumber(j);
    // A whole number suits both numeric kinds. For a Float operation, 3 sets integer to 3 and
    // number to 3.0.
    if (whole && (kind == ArgKind::Int || kind == ArgKind::Float)) {
        arg.kind = kind;
        arg.integer = *whole;
        arg.number = double(arg.integer);
        return true;
    }
    // Takes fractions such as 2.5, for Float operations only. An integer that wholeNumber() gave
    // no value for is refused here and not rounded into a double.
    if (j.is_number() && !j.is_number_integer() && kind == ArgKind::Float) {
        arg.kind = kind;
        arg.number = j.get<double>();
        return true;
    }
    if (j.is_string() && kind == ArgKind::Text) {
        arg.kind = kind;
        arg.text = j.get<std::string>();
        return true;
    }
    return false;
}

// Reports unknown keys without telling the caller, which carries on with the keys it does know.
void checkKeys(const json& j, const std::set<std::string>& allowed, const std::string& where,
               std::vector<std::string>& problems) {
    for (auto& [key, value] : j.items())
        if (!allowed.count(key)) problems.push_back(where + ": unknown key \"" + key + "\"");
}

}  // namespace

// The scene and the registry are held by reference, so both must outlive the builder.
SceneBuilder::SceneBuilder(Scene& scene, std::string file)
    : scene_(scene), registry_(scene.engine().registry()), file_(std::move(file)) {}

bool SceneBuilder::build(const json& root, std::vector<std::string>& problems) {
    // The list may already hold reports from reading the document. Success means that this build
    // added none: two entries before and two after gives true.
    const size_t before = problems.size();
    // Must come before the helpers run, since problem() writes through this pointer.
    problems_ = &problems;
    // A "sky" or "objects" of the wrong type is passed over silently, because
    // SceneDocument::read() has already reported it.
    if (auto sky = root.find("sky"); sky != root.end() && sky->is_string())
        scene_.setSkyMaterial(sky->get<std::string>());
    if (auto objects = root.find("objects"); objects != root.end() && objects->is_array())
        buildObjects(*objects, nullptr, "");
    // Runs even after problems in the first pass, so that bad references are reported in the same
    // go.
    finish();
    return problems.size() == before;
}

// Creates the entries in list order, as scene roots when `parent` is null. A badly named entry is
// still created, so that its components and children get checked too; only an entry that is no
// JSON object is skipped.
void SceneBuilder::buildObjects(const json& list, SceneObject* parent,
                                const std::string& parentPath) {
    for (size_t i = 0; i < list.size(); ++i) {
        const json& j = list[i];
        // Where an object without a usable name sits: "child 2 of "Levels/Level3"".
        auto position = [&] {
            // The index counts from 0, so the second entry at the top reads "root object 1". The
            // text is put together only when a report needs it.
            return file_ + ": " +
                   (parentPath.empty()
                        ? "root object " + std::to_string(i)
                        : "child " + std::to_string(i) + " of \"" + parentPath + "\"");
        };
        if (!j.is_object()) {
            problem(position() + ": expected an object description, got " + FieldJson::show(j));
            continue;
        }
        auto name = j.find("name");
        std::string text = "(unnamed)";
        // The assignment inside the next condition also stores the name, so an object whose name
        // contains "/" keeps it while being reported.
        if (name == j.end() || !name->is_string())
            problem(position() + ": \"name\" must be given as a text");
        else if ((text = name->get<std::string>()).find('/') != std::string::npos)
            problem(position() + ": the name \"" + text +
                    "\" contains \"/\", which paths cannot name");
        SceneObject& o = parent ? parent->createChild(text) : scene_.createObject(text);
        // Paths grow by one name per level: "Level3" below "Levels" becomes "Levels/Level3".
        buildObject(j, o, parentPath.empty() ? text : parentPath + "/" + text);
    }
}

// An absent key leaves the object as it was created. Components come before children, so pending_
// holds an object's own components ahead of those of its descendants, and finish() fills them in
// that order.
void SceneBuilder::buildObject(const json& j, SceneObject& o, const std::string& path) {
    const std::string where = file_ + ": object \"" + path + "\"";
    checkKeys(j, kObjectKeys, where, *problems_);
    if (auto tag = j.find("tag"); tag != j.end()) {
        if (tag->is_string())
            o.setTag(tag->get<std::string>());
        else
            problem(where + ": \"tag\" must be a text");
    }
    if (auto active = j.find("active"); active != j.end()) {
        if (active->is_boolean())
            o.setActive(active->get<bool>());
        else
            problem(where + ": \"active\" must be true or false");
    }
    setTransform(j, o, where);
    if (auto components = j.find("components"); components != j.end()) {
        if (components->is_array())
            for (const json& c : *components) buildComponent(c, o, path);
        else
            problem(where + ": \"components\" must be a list");
    }
    if (auto children = j.find("children"); children != j.end()) {
        if (children->is_array())
            buildObjects(*children, &o, path);
        else
            problem(where + ": \"children\" must be a list");
    }
}

// Position and rotation are handled apart, so a bad one is reported and the other still applies.
void SceneBuilder::setTransform(const json& j, SceneObject& o, const std::string& where) {
    if (auto position = j.find("position"); position != j.end()) {
        Vec3 p;
        if (FieldJson::readVector(*position, p))
            o.setLocalPosition(p);
        else
            problem(where + ": \"position\" must be a vector [x, y, z], got " +
                    FieldJson::show(*position));
    }
    if (auto rotation = j.find("rotation"); rotation != j.end()) {
        Quat q;
        if (readRotation(*rotation, q))
            o.setLocalRotation(q);
        else
            problem(where +
                    ": \"rotation\" must be Euler degrees [x, y, z] or a quaternion "
                    "{\"w\", \"x\", \"y\", \"z\"}, got " +
                    FieldJson::show(*rotation));
    }
}

void SceneBuilder::buildComponent(const json& j, SceneObject& o, const std::string& path) {
    const std::string where = file_ + ": object \"" + path + "\"";
    auto type = j.is_object() ? j.find("type") : j.end();
    // The order of the tests matters: `type` may be dereferenced only once `j` is known to be an
    // object that has the key.
    if (!j.is_object() || type == j.end() || !type->is_string()) {
        problem(where + ": a component must be an object with a \"type\", got " +
                FieldJson::show(j));
        return;
    }
    const std::string name = type->get<std::string>();
    const ScriptInfo* info = registry_.find(name);
    if (!info) {
        problem(where + ": unknown component type \"" + name + "\"");
        return;
    }
    Component& c = o.attach(registry_.create(name));
    // Keeps a plain pointer to the attached component until finish(), so the component must not be
    // removed or moved in between.
    PendingComponent pending{&c, where + ", component " + name, {}, {}};
    checkKeys(j, kComponentKeys, pending.where, *problems_);
    // Takes effect at once, whereas the component's fields are not set until finish().
    if (auto enabled = j.find("enabled"); enabled != j.end()) {
        if (enabled->is_boolean())
            c.setEnabled(enabled->get<bool>());
        else
            problem(pending.where + ": \"enabled\" must be true or false");
    }
    if (auto fields = j.find("fields"); fields != j.end()) {
        if (fields->is_object())
            readFields(*fields, *info, pending);
        else
            problem(pending.where + ": \"fields\" must map field names to values");
    }
    if (auto clicks = j.find("onClick"); clicks != j.end()) readClicks(*clicks, pending);
    // A component without usable fields or clicks leaves finish() nothing to do, so it is not
    // queued.
    if (!pending.fields.empty() || !pending.clicks.empty()) pending_.push_back(std::move(pending));
}

// Parses each value by its registered type and leaves the component untouched. An unknown or
// unreadable field is reported and dropped; the others are kept.
void SceneBuilder::readFields(const json& fields, const ScriptInfo& info, PendingComponent& p) {
    p.fields.reserve(fields.size());  // held until the scene is built: no doubling slack
    for (auto& [name, value] : fields.items()) {
        const FieldInfo* field = info.field(name);
        if (!field) {
            problem(p.where + ": " + info.name + " has no field \"" + name + "\"");
            continue;
        }
        // `field` points into info.fields, so the subtraction gives its registration index: 2 for
        // the third field. The pointer is used again in finish(), so the registered fields must
        // stay in place until then.
        PendingField pending{size_t(field - info.fields.data()), field, {}};
        std::vector<std::string> found;
        if (FieldJson::read(value, field->type, pending.value, found))
            p.fields.push_back(std::move(pending));
        for (std::string& f : found) problem(p.where + ", field \"" + name + "\": " + f);
    }
    // nlohmann::json iterates object keys alphabetically, not by registration. If a class
    // registers "b" and then "a", the loop yields a (1), b (0) and the sort restores b, a.
    std::sort(p.fields.begin(), p.fields.end(),
              [](const PendingField& a, const PendingField& b) { return a.order < b.order; });
}

void SceneBuilder::readClicks(const json& clicks, PendingComponent& p) {
    // This check is what makes the static_cast in finishClicks() valid: p.clicks is filled only
    // after it has passed.
    if (!dynamic_cast<Button*>(p.component)) {
        problem(p.where + ": \"onClick\" belongs to Button components only");
        return;
    }
    if (!clicks.is_array()) {
        problem(p.where + ": \"onClick\" must be a list of click wirings");
        return;
    }
    for (size_t i = 0; i < clicks.size(); ++i) {
        // Keeps the index from the JSON list. If entry 0 is refused, entry 1 lands at p.clicks[0]
        // but is still reported as entry 1.
        PendingClick click{i, {}, {}};
        if (readClick(clicks[i], click, p.where + ", onClick entry " + std::to_string(i)))
            p.clicks.push_back(std::move(click));
    }
}

// Checks what can be known without the finished scene: the script, its operation and the argument.
// The target remains a path until finishClicks(). The first of these faults ends the entry, while
// unknown keys are merely reported.
bool SceneBuilder::readClick(const json& j, PendingClick& click, const std::string& where) {
    if (!j.is_object()) {
        problem(where + ": expected {\"target\", \"script\", \"operation\", \"arg\"}, got " +
                FieldJson::show(j));
        return false;
    }
    checkKeys(j, kClickKeys, where, *problems_);
    for (const char* key : {"target", "script", "operation"}) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_string()) {
            problem(where + ": \"" + key + "\" must be given as a text");
            return false;
        }
    }
    // `j` is const, and reading a missing key with [] is undefined there; the loop above has made
    // sure that all three exist.
    click.target = j["target"].get<std::string>();
    click.wiring.script = j["script"].get<std::string>();
    click.wiring.operation = j["operation"].get<std::string>();
    const ScriptInfo* script = registry_.find(click.wiring.script);
    if (!script) {
        problem(where + ": unknown script \"" + click.wiring.script + "\"");
        return false;
    }
    const OperationInfo* op = script->operation(click.wiring.operation);
    if (!op) {
        problem(where + ": " + script->name + " has no operation \"" + click.wiring.operation +
                "\"");
        return false;
    }
    auto arg = j.find("arg");
    // True means a misfit. Without "arg", the operation must take none; with it, the operation
    // must take one and readArg() must accept the value. An explicit null counts as given, so it
    // is refused even for an operation without argument.
    if (arg == j.end() ? op->arg != ArgKind::None
                       : op->arg == ArgKind::None || !readArg(*arg, op->arg, click.wiring.arg)) {
        problem(where + ": " + script->name + "." + op->name + " takes " + argKindName(op->arg) +
                (arg == j.end() ? ", and none is given" : ", not " + FieldJson::show(*arg)));
        return false;
    }
    return true;
}

void SceneBuilder::finish() {
    // Created after the last object, and shared by all field and click lookups.
    ScenePaths paths(scene_);
    for (PendingComponent& p : pending_) {
        for (PendingField& f : p.fields) {
            std::vector<std::string> found;
            // A value is assigned only if its references resolved; otherwise the field keeps what
            // the component had. Both calls add their messages to `found`.
            if (FieldJson::resolve(f.value, f.field->type, paths, registry_, found))
                FieldJson::assign(*p.component, *f.field, f.value, found);
            for (std::string& text : found)
                problem(p.where + ", field \"" + f.field->name + "\": " + text);
        }
        finishClicks(p, paths);
    }
}

// Completes each wiring with its target object and appends it to the button in list order. An
// entry that fails is reported and left out, and the following ones are still wired.
void SceneBuilder::finishClicks(PendingComponent& p, ScenePaths& paths) {
    // Only buttons carry click wiring; any other component must not be cast.
    if (p.clicks.empty()) return;
    auto* button = static_cast<Button*>(p.component);
    for (PendingClick& click : p.clicks) {
        const std::string where = p.where + ", onClick entry " + std::to_string(click.entry);
        ScenePaths::Match target = paths.find(click.target);
        if (!target.object) {
            problem(where + ": " + target.problem);
            continue;
        }
        // readClick() confirmed that the script type exists; here the target object must actually
        // carry it.
        if (!target.object->findComponent(click.wiring.script)) {
            problem(where + ": object \"" + click.target + "\" has no " + click.wiring.script);
            continue;
        }
        click.wiring.target = ObjectRef(target.object);
        button->onClick.push_back(std::move(click.wiring));
    }
}

}  // namespace busline
