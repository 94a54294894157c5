/*
 * Resolves a slash-separated path to a single scene object, going down one name at a time from the
 * roots. The children of a visited parent are indexed by name once and kept, so later paths
 * through the same parent reuse the index. An index is not refreshed, so objects added or renamed
 * after that are not seen.
 */
#include "platform/ScenePaths.h"

#include "platform/Scene.h"

namespace busline {

const ScenePaths::Index& ScenePaths::childrenOf(const SceneObject* parent) {
    auto [it, fresh] = indexes_.try_emplace(parent);
    if (fresh) {
        const auto& children = parent ? parent->children() : scene_.roots();
        for (const auto& child : children) {
            Named& named = it->second[child->name()];
            // Only the first child of a name is kept; the count shows whether that name is unique.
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
    const std::string where = parent ? "\"" + parent->path() + "\" has " : "the scene has ";
    const std::string quoted = " named \"" + std::string(name) + "\")";
    if (count == 0)
        return "no object at \"" + std::string(path) + "\" (" + where + "no " +
               (parent ? "child" : "root object") + quoted;
    return "the path \"" + std::string(path) + "\" is ambiguous (" + where + std::to_string(count) +
           (parent ? " children" : " root objects") + quoted;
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
        // Each step needs exactly one match, also in the middle of a path: with two objects "B"
        // under "A", "A/B/C" fails at "B" and the message names "A" as the parent.
        if (count != 1) return {nullptr, whyNot(path, parent, name, count)};
        if (slash == std::string_view::npos) return {it->second.first, {}};
        parent = it->second.first;
        rest = rest.substr(slash + 1);
    }
}

}  // namespace busline
