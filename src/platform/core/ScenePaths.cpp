/*
 * Resolves a slash-separated path one name at a time, from the scene's roots down. find() asks
 * childrenOf() for the name index of the current parent, steps into the child when exactly one
 * matches, and otherwise passes the failed step to whyNot() for the message. Each index is built
 * once and kept, so it does not follow later scene changes.
 */
#include "platform/core/ScenePaths.h"

#include "platform/core/Scene.h"

namespace busline {

const ScenePaths::Index& ScenePaths::childrenOf(const SceneObject* parent) {
    auto [it, fresh] = indexes_.try_emplace(parent);
    if (fresh) {
        const auto& children = parent ? parent->children() : scene_.roots();
        for (const auto& child : children) {
            // The key views the child's own name string, so renaming or destroying the child would
            // leave it dangling.
            Named& named = it->second[child->name()];
            if (named.count++ == 0) named.first = child.get();
        }
    }
    return it->second;
}

namespace {

// Why `path` names no single object: `name` under `parent` (null: the root)
// matched `count` objects.
std::string whyNot(std::string_view path, const SceneObject* parent, std::string_view name,
                   int count) {
    // Appended piece by piece: g++ 12 warns falsely on some chains of + here.
    std::string out = count == 0 ? "no object at \"" : "the path \"";
    out.append(path);
    out += count == 0 ? "\" (" : "\" is ambiguous (";
    if (parent) {
        out += '"';
        out += parent->path();
        out += "\" has ";
    } else {
        out += "the scene has ";
    }
    if (count == 0)
        out += parent ? "no child" : "no root object";
    else
        out += std::to_string(count) + (parent ? " children" : " root objects");
    out += " named \"";
    out.append(name);
    out += "\")";
    return out;
}

}  // namespace

ScenePaths::Match ScenePaths::find(std::string_view path) {
    if (path.empty()) return {nullptr, "the path is empty"};
    const SceneObject* parent = nullptr;
    std::string_view rest = path;
    while (true) {
        const size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        const Index& index = childrenOf(parent);
        auto it = index.find(name);
        const int count = it == index.end() ? 0 : it->second.count;
        // Two siblings "A" make "A/B" ambiguous even if just one of them has a "B".
        if (count != 1) return {nullptr, whyNot(path, parent, name, count)};
        if (slash == std::string_view::npos) return {it->second.first, {}};
        parent = it->second.first;
        // A trailing slash leaves an empty name here, which is then looked up like any other.
        rest = rest.substr(slash + 1);
    }
}

}  // namespace busline
