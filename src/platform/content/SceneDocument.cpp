/*
 * Reads a scene file and its included template files and reshapes the JSON tree so that objects
 * made from templates become plain descriptions. read() gathers all templates first, then expands
 * the objects in place, runs the generators and expands what they produced. A template is expanded
 * on first use, kept in templates_, and copied for each object that names it, whose own keys then
 * override the copy. Ordinary problems are listed and work continues; passing a limit sets
 * stopped_, which ends expansion and makes read() return false.
 */
#include "platform/content/SceneDocument.h"

#include "platform/content/JsonFile.h"
#include "platform/content/ObjectGenerators.h"
#include "platform/services/FileSystem.h"

namespace busline {

using nlohmann::json;

namespace {

// Only the scene file itself may hold "scene", "sky" and "objects"; an included file is checked
// against the shorter set below.
const std::set<std::string> kSceneKeys = {"scene", "sky", "include", "templates", "objects"};
const std::set<std::string> kTemplateFileKeys = {"include", "templates"};

// One spelling per file, so a file included twice (or back) is read once.
std::string sameFile(const std::string& file) {
    return files::absolute(file);
}

// The object's name for reports; one made from a template may take the template's.
std::string nameOf(const json& object) {
    // The order gives an object's own name precedence. expandList() has to call this before
    // expand(), which removes "template".
    for (const char* key : {"name", "template"}) {
        auto it = object.find(key);
        if (it != object.end() && it->is_string()) return it->get<std::string>();
    }
    return "(unnamed)";
}

}  // namespace

// With file a.json, template Door and path Frame this gives: a.json: template "Door", object
// "Frame". An empty part is left out together with its comma.
std::string SceneDocument::Place::text() const {
    std::string out = file + ": ";
    if (!templateName.empty())
        out += "template \"" + templateName + "\"" + (path.empty() ? "" : ", ");
    if (!path.empty()) out += "object \"" + path + "\"";
    return out;
}

SceneDocument::Place SceneDocument::Place::child(const std::string& name) const {
    return {file, templateName, path.empty() ? name : path + "/" + name};
}

bool SceneDocument::parseFile(const std::string& file, json& out,
                              std::vector<std::string>& problems) {
    return JsonFile::read(file, out, problems);
}

bool SceneDocument::read(const std::string& file, std::vector<std::string>& problems,
                         const std::function<bool(const std::string&)>& build) {
    problems_ = &problems;
    file_ = file;
    if (!parseFile(file, root_, problems)) return false;
    if (!root_.is_object()) {
        problem(file_ + ": expected a JSON object describing a scene, got " +
                std::string(root_.type_name()));
        return false;
    }
    auto scene = root_.find("scene");
    if (scene == root_.end() || !scene->is_string()) {
        problem(file_ + ": \"scene\" must give the scene's name as a text");
        return false;
    }
    checkKeys(root_, file_, kSceneKeys);
    auto sky = root_.find("sky");
    if (sky != root_.end() && !sky->is_string()) problem(file_ + ": \"sky\" must be a text");
    // Registers the scene file as well, so an include chain leading back to it does not read it
    // again.
    read_.insert(sameFile(file));
    // Includes go first, and the first definition of a name is kept. If the scene redefines an
    // included template, the included one stays and the scene's is reported.
    readIncludes(root_, file, file_);
    readTemplates(root_, file_);
    // The descriptions have been copied into templates_, so the tree can drop them.
    root_.erase("include");
    root_.erase("templates");
    auto objects = root_.find("objects");
    if (objects != root_.end()) {
        if (objects->is_array()) {
            expandList(*objects, Place{file_, "", ""}, 1);
            // Generators run after expansion, so a generator key that an object got from its
            // template is found too.
            if (!stopped_ && !ObjectGenerators::empty()) generate(*objects, file, build);
        } else
            problem(file_ + ": \"objects\" must be a list of objects");
    }
    // Other problems, such as an unknown template, still give true, so the caller has to look at
    // the problem list as well.
    return !stopped_;
}

void SceneDocument::checkKeys(const json& root, const std::string& shown,
                              const std::set<std::string>& allowed) {
    for (auto& [key, value] : root.items())
        if (!allowed.count(key)) problem(shown + ": unknown key \"" + key + "\"");
}

// Goes depth first: a file's own includes are read before its templates, so a deeper file's
// definition of a name is met first. A bad entry or file is reported and the rest of the list
// still read.
void SceneDocument::readIncludes(const json& root, const std::string& file,
                                 const std::string& shown) {
    auto includes = root.find("include");
    if (includes == root.end()) return;
    if (!includes->is_array()) {
        problem(shown + ": \"include\" must be a list of file paths");
        return;
    }
    for (const json& entry : *includes) {
        if (!entry.is_string()) {
            problem(shown + ": \"include\" must be a list of file paths, got " + entry.dump());
            continue;
        }
        // Paths are taken from the folder of the including file, not from that of the scene.
        const std::string included = files::join(files::parentOf(file), entry.get<std::string>());
        // Entered before parsing, which ends circles: if A includes B and B includes A, the second
        // insert of A fails and the file is skipped. A broken file is likewise tried and reported
        // once.
        if (!read_.insert(sameFile(included)).second) continue;
        json other;
        if (!parseFile(included, other, *problems_)) continue;
        const std::string& name = included;
        if (!other.is_object()) {
            problem(name + ": expected a JSON object holding templates");
            continue;
        }
        checkKeys(other, name, kTemplateFileKeys);
        readIncludes(other, included, name);
        readTemplates(other, name);
    }
}

void SceneDocument::readTemplates(const json& root, const std::string& shown) {
    auto found = root.find("templates");
    if (found == root.end()) return;
    if (!found->is_object()) {
        problem(shown + ": \"templates\" must map template names to object descriptions");
        return;
    }
    for (auto& [name, description] : found->items()) {
        if (!description.is_object()) {
            problem(shown + ": template \"" + name + "\" must be an object description");
            continue;
        }
        // try_emplace leaves an existing entry alone, so on a clash `it` is the earlier
        // definition, whose file the report names.
        auto [it, fresh] = templates_.try_emplace(name, Template{description, shown});
        if (!fresh)
            problem(shown + ": template \"" + name + "\" is already defined in " + it->second.file);
    }
}

void SceneDocument::expandList(json& objects, const Place& parent, size_t depth) {
    for (json& object : objects) {
        // Tested before each entry, so a limit passed inside one object also ends the work on its
        // siblings.
        if (stopped_) return;
        if (!object.is_object()) continue;  // the builder reports it
        expand(object, parent.child(nameOf(object)), depth);
    }
}

// Collects addresses instead of references. An address is looked up afresh when its turn comes, so
// it survives a reallocation of the array, provided that earlier elements keep their index.
void SceneDocument::findGenerated(json& objects, const json::json_pointer& at, const Place& parent,
                                  std::vector<std::pair<json::json_pointer, Place>>& out) {
    for (size_t i = 0; i < objects.size(); ++i) {
        json& object = objects[i];
        if (!object.is_object()) continue;
        // Most objects carry no generator and have no children: they cost no
        // path and no pointer.
        const bool generated = ObjectGenerators::carriedBy(object);
        auto children = object.find("children");
        const bool descend = children != object.end() && children->is_array() &&
                             !children->empty();
        if (!generated && !descend) continue;
        // Works on the expanded tree, so a name supplied by a template already counts in the path
        // that the `build` filter gets.
        const Place place = parent.child(nameOf(object));
        // Relative to the top list: child 2 of root object 0 is /0/children/2.
        const json::json_pointer here = at / i;
        // The parent goes in ahead of its children, which gives scene order.
        if (generated) out.emplace_back(here, place);
        if (descend) findGenerated(*children, here / "children", place, out);
    }
}

void SceneDocument::generate(json& objects, const std::string& file,
                             const std::function<bool(const std::string&)>& build) {
    std::vector<std::pair<json::json_pointer, Place>> entries;
    // The list is complete before the first generator runs, so objects that generators add are not
    // handed to generators themselves.
    findGenerated(objects, json::json_pointer(), Place{file_, "", ""}, entries);
    if (entries.empty()) return;
    for (auto& [pointer, place] : entries) {
        json& entry = objects[pointer];
        std::vector<std::string> keys;
        // Keys are gathered first because erasing them during this loop would invalidate its
        // iterator.
        for (auto& [key, value] : entry.items())
            if (ObjectGenerators::find(key)) keys.push_back(key);
        const bool built = !build || build(place.path);
        for (const std::string& key : keys) {
            if (built) {
                // `entry` is used again after the call, so a generator must leave that object in
                // place.
                GeneratorCall call{entry, objects, files::parentOf(file), place.text(), *problems_};
                (*ObjectGenerators::find(key))(call);
            }
            // Removed even if the filter turned the object down, so that the builder does not
            // receive the key.
            entry.erase(key);
        }
    }
    // Objects expanded earlier have lost their "template" key and are merely walked again; those
    // added by generators get their templates now. The depth limit applies to both.
    expandList(objects, Place{file_, "", ""}, 1);
}

// Meant for passed limits, where going on could cost unbounded work; other faults use problem()
// alone.
void SceneDocument::stop(std::string text) {
    problem(std::move(text));
    stopped_ = true;
}

// `depth` counts the objects from the top of the scene or template down to
// this one; the copies of templates are walked like any other children, so
// their depth counts where they are used.
void SceneDocument::expand(json& object, const Place& place, size_t depth) {
    // Checked on entry, which also bounds the recursion: depth 64 still passes, 65 stops.
    if (depth > kMaxObjectDepth) {
        stop(place.text() + ": objects are nested more than " + std::to_string(kMaxObjectDepth) +
             " deep (children within children, templates included)");
        return;
    }
    auto used = object.find("template");
    if (used != object.end()) {
        if (!used->is_string()) {
            problem(place.text() + ": \"template\" must be a template name");
            object.erase(used);
        } else {
            const std::string name = used->get<std::string>();
            // Removed before the merge, so the key does not reach the result and a later walk does
            // not apply the template twice. The name has to be copied out first.
            object.erase(used);
            const Template* base = expandedTemplate(name, place);
            // If the template is missing or circular, the object stays with just the keys it wrote
            // itself.
            if (base && spend(*base, name, place)) {
                // Merges into a copy, since the stored description serves other objects too. The
                // template is the base and the object's keys win.
                json merged = base->description;
                merge(merged, object, place);
                object = std::move(merged);
            }
        }
    }
    // Looked up only after the merge, which replaced the whole object. The list may now hold
    // template children, already expanded, and the object's own, which may still name templates.
    auto children = object.find("children");
    if (!stopped_ && children != object.end() && children->is_array())
        expandList(*children, place, depth + 1);
}

namespace {

// Counts without recursion: a value reaching here may be deep.
size_t valuesIn(const json& root) {
    // Containers count as well as their contents, keys do not: {"name": "Door", "position": [1, 2,
    // 3]} makes 6, from the object, the text, the list and three numbers.
    size_t count = 0;
    std::vector<const json*> pending{&root};
    while (!pending.empty()) {
        const json* j = pending.back();
        pending.pop_back();
        ++count;
        if (j->is_structured())
            for (const json& child : *j) pending.push_back(&child);
    }
    return count;
}

}  // namespace

// Charges the copy before it is made, so the one that passes the limit is not carried out. With
// 1000 values per copy, the 2000th reaches exactly 2,000,000 and passes; the next one stops. This
// catches templates that each use another one several times, where the size multiplies at every
// level while the nesting stays shallow.
bool SceneDocument::spend(const Template& used, const std::string& name, const Place& user) {
    expandedValues_ += used.values;
    if (expandedValues_ <= kMaxExpandedValues) return true;
    stop(user.text() + ": copying template \"" + name + "\" takes the scene past " +
         std::to_string(kMaxExpandedValues) + " JSON values made from templates");
    return false;
}

// Moves a template from Raw through Expanding to Expanded the first time it is used; later uses
// get the stored result. A template that no object uses stays Raw, so faults within its
// description go unreported. Null means that the caller must not merge.
const SceneDocument::Template* SceneDocument::expandedTemplate(const std::string& name,
                                                               const Place& user) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        problem(user.text() + ": no template named \"" + name + "\"");
        return nullptr;
    }
    Template& t = it->second;
    // This state means that the template's own expansion is still running further up the call
    // stack, as when A uses B and B uses A.
    if (t.state == Template::State::Expanding) {
        problem(user.text() + ": template \"" + name + "\" is used inside itself");
        return nullptr;
    }
    if (t.state == Template::State::Raw) {
        // nesting_ counts expansions in progress: 16 may be open at once and a 17th stops. A
        // template that is already expanded does not reach this test.
        if (nesting_ >= kMaxTemplateNesting) {
            stop(user.text() + ": templates are used within templates more than " +
                 std::to_string(kMaxTemplateNesting) + " deep");
            return nullptr;
        }
        t.state = Template::State::Expanding;
        ++nesting_;
        // Uses the template's own place, so faults inside it name its file and not the user's.
        // Depth starts over at 1 and is counted again where the copy is used.
        expand(t.description, Place{t.file, name, ""}, 1);
        --nesting_;
        t.state = Template::State::Expanded;
        // Counted after expansion, so copies of inner templates are included and spend() charges
        // the full size.
        t.values = valuesIn(t.description);
    }
    // After a stop the description may be only partly expanded, so it is not handed out.
    return stopped_ ? nullptr : &t;
}

// Keys absent from `over` keep the template's value. Components and children are merged entry by
// entry if both sides are lists; anything else is replaced whole, so a "position" must give all
// its numbers again.
void SceneDocument::merge(json& base, const json& over, const Place& place) {
    for (auto& [key, value] : over.items()) {
        auto mine = base.find(key);
        if (key == "components" && mine != base.end() && mine->is_array() && value.is_array())
            mergeComponents(*mine, value);
        else if (key == "children" && mine != base.end() && mine->is_array() && value.is_array())
            mergeChildren(*mine, value, place);
        else
            base[key] = value;
    }
}

// Pairs entries by type and by their order within that type: the second Light in `over` changes
// the second Light in `base`. Entries without a partner are appended.
void SceneDocument::mergeComponents(json& base, const json& over) {
    std::map<std::string, int> rank;
    for (const json& entry : over) {
        auto type = entry.is_object() ? entry.find("type") : entry.end();
        if (!entry.is_object() || type == entry.end() || !type->is_string()) {
            base.push_back(entry);  // the builder reports it
            continue;
        }
        int wanted = rank[type->get<std::string>()]++;
        json* target = nullptr;
        for (json& mine : base)
            if (mine.is_object() && mine.value("type", json()) == *type && wanted-- == 0) {
                target = &mine;
                break;
            }
        if (!target) {
            // Later searches see the appended entry too, but rank has advanced as well, so a
            // further entry of this type does not match it.
            base.push_back(entry);
            continue;
        }
        for (auto& [key, value] : entry.items()) {
            auto fields = target->find("fields");
            // Fields merge one by one: {"a": 1, "b": 2} overridden by {"b": 3} gives a = 1, b = 3.
            // If the base has no "fields" object, the whole value is copied.
            if (key == "fields" && value.is_object() && fields != target->end() &&
                fields->is_object()) {
                for (auto& [field, v] : value.items()) (*fields)[field] = v;
            } else {
                (*target)[key] = value;
            }
        }
    }
}

// Pairs children by name, taking the first that fits. The others are appended after the template's
// children, so an override can change or add children but not remove any.
void SceneDocument::mergeChildren(json& base, const json& over, const Place& place) {
    for (const json& entry : over) {
        json* match = nullptr;
        if (entry.is_object() && entry.contains("name"))
            for (json& mine : base)
                if (mine.is_object() && mine.value("name", json()) == entry["name"]) {
                    match = &mine;
                    break;
                }
        if (!match) {
            // An appended child may still name a template; expand() walks the merged list
            // afterwards and resolves it.
            base.push_back(entry);
            continue;
        }
        const Place child = place.child(nameOf(entry));
        // The matching child is already expanded, so a second template has no place here. The
        // whole override is dropped and the template's child stays as it was.
        if (entry.contains("template")) {
            problem(child.text() +
                    ": overrides a child of its template, so it cannot name a template itself");
            continue;
        }
        merge(*match, entry, child);
    }
}

}  // namespace busline
