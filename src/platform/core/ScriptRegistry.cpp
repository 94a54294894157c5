/*
 * Keeps the description of each registered script class and looks it up by name or by C++ type.
 * create() goes from name to a new component and then through bind(), which finds the entry again
 * by type and attaches it with the field names. The by-name map owns the entries, while the
 * by-type map and the pointers handed out merely refer to them.
 */
#include "platform/core/ScriptRegistry.h"

#include <algorithm>

namespace busline {

std::string OperationInfo::unknownArgument(const OperationArg& given) const {
    // Matching is exact, case included; an empty list accepts any text.
    if (given.kind != ArgKind::Text || knownArgs.empty() ||
        std::find(knownArgs.begin(), knownArgs.end(), given.text) != knownArgs.end())
        return {};
    std::string known;
    // Builds a quoted list: "Play" and "Quit" become "Play", "Quit".
    for (const std::string& k : knownArgs) known += (known.empty() ? "\"" : ", \"") + k + "\"";
    return std::string(name) + " knows no argument \"" + given.text + "\" (it knows " + known + ")";
}

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Float:
            return "number";
        case FieldKind::Int:
            return "integer";
        case FieldKind::Bool:
            return "boolean";
        case FieldKind::Text:
            return "text";
        case FieldKind::Color:
            return "colour";
        case FieldKind::Vec3:
            return "vector";
        case FieldKind::Object:
            return "object reference";
        case FieldKind::Component:
            return "component reference";
        case FieldKind::List:
            return "list";
    }
    return "?";
}

const FieldInfo* ScriptInfo::field(std::string_view name) const {
    for (const FieldInfo& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

// States live apart from fields and have no setter, so field() does not find them.
const FieldInfo* ScriptInfo::state(std::string_view name) const {
    for (const FieldInfo& f : states)
        if (name == f.name) return &f;
    return nullptr;
}

const OperationInfo* ScriptInfo::operation(std::string_view name) const {
    for (const OperationInfo& op : operations)
        if (name == op.name) return &op;
    return nullptr;
}

void ScriptRegistry::insert(std::unique_ptr<ScriptInfo> info) {
    // Taken while info still owns the entry; the pointer stays good after the move because the
    // entry itself does not move.
    byType_[info->type] = info.get();
    const std::string name = info->name;
    byName_[name] = std::move(info);
}

const ScriptInfo* ScriptRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ScriptInfo* ScriptRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ScriptInfo*> ScriptRegistry::all() const {
    std::vector<const ScriptInfo*> out;
    // The map is ordered, so entries come out sorted by name, not in registration order.
    for (auto& [name, info] : byName_) out.push_back(info.get());
    return out;
}

std::shared_ptr<Component> ScriptRegistry::create(std::string_view name) const {
    const ScriptInfo* info = find(name);
    if (!info) return nullptr;
    auto c = info->create();
    bind(*c);
    return c;
}

void ScriptRegistry::bind(Component& c) const {
    // typeid gives the object's most derived class, so an unregistered subclass of a registered
    // script finds nothing and is left unbound.
    const ScriptInfo* info = find(std::type_index(typeid(c)));
    if (!info) return;
    c.info_ = info;
    for (const FieldInfo& f : info->fields)
        if (f.bindName) f.bindName(c);
}

}  // namespace busline
