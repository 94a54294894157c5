#include "platform/content/SceneDocument.h"

#include "platform/content/ObjectGenerators.h"

#include <fstream>
#include <iterator>

namespace busline {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::set<std::string> kSceneKeys = {"scene", "sky", "include", "templates", "objects"};
const std::set<std::string> kTemplateFileKeys = {"include", "templates"};

// "line:column" of a byte offset (1-based, as the parser counts) in `text`.
std::string lineAndColumn(const std::string& text, size_t byte) {
    const size_t end = std::min(byte, text.size());
    size_t line = 1;
    size_t column = 0;
    for (size_t i = 0; i + 1 < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 0;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column + 1);
}

// One spelling per file, so a file included twice (or back) is read once.
fs::path sameFile(const fs::path& file) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(file, error);
    return error ? file.lexically_normal() : canonical;
}

// The parser's own words, without its exception number and position prefix.
std::string reason(const json::parse_error& e) {
    std::string what = e.what();
    const size_t at = what.find(": ", what.find("parse error"));
    return at == std::string::npos ? what : what.substr(at + 2);
}

// The object's name for reports; one made from a template may take the template's.
std::string nameOf(const json& object) {
    for (const char* key : {"name", "template"}) {
        auto it = object.find(key);
        if (it != object.end() && it->is_string()) return it->get<std::string>();
    }
    return "(unnamed)";
}

}  // namespace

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

bool SceneDocument::parseFile(const fs::path& file, json& out, std::vector<std::string>& problems) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back(file.string() + ": cannot be read");
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        problems.push_back(file.string() + ":" + lineAndColumn(text, e.byte) +
                           ": malformed JSON: " + reason(e));
        return false;
    }
    return true;
}

bool SceneDocument::read(const fs::path& file, std::vector<std::string>& problems) {
    problems_ = &problems;
    file_ = file.string();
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
    read_.insert(sameFile(file));
    readIncludes(root_, file, file_);
    readTemplates(root_, file_);
    root_.erase("include");
    root_.erase("templates");
    auto objects = root_.find("objects");
    if (objects != root_.end()) {
        if (objects->is_array()) {
            expandList(*objects, Place{file_, "", ""});
            if (!ObjectGenerators::empty()) generate(*objects, file);
        } else
            problem(file_ + ": \"objects\" must be a list of objects");
    }
    return true;
}

void SceneDocument::checkKeys(const json& root, const std::string& shown,
                              const std::set<std::string>& allowed) {
    for (auto& [key, value] : root.items())
        if (!allowed.count(key)) problem(shown + ": unknown key \"" + key + "\"");
}

void SceneDocument::readIncludes(const json& root, const fs::path& file, const std::string& shown) {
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
        const fs::path included = file.parent_path() / entry.get<std::string>();
        if (!read_.insert(sameFile(included)).second) continue;
        json other;
        if (!parseFile(included, other, *problems_)) continue;
        const std::string name = included.string();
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
        auto [it, fresh] = templates_.try_emplace(name, Template{description, shown});
        if (!fresh)
            problem(shown + ": template \"" + name + "\" is already defined in " + it->second.file);
    }
}

void SceneDocument::expandList(json& objects, const Place& parent) {
    for (json& object : objects) {
        if (!object.is_object()) continue;  // the builder reports it
        expand(object, parent.child(nameOf(object)));
    }
}

void SceneDocument::findGenerated(json& objects, const json::json_pointer& at, const Place& parent,
                                  std::vector<std::pair<json::json_pointer, Place>>& out) {
    for (size_t i = 0; i < objects.size(); ++i) {
        json& object = objects[i];
        if (!object.is_object()) continue;
        const Place place = parent.child(nameOf(object));
        const json::json_pointer here = at / i;
        for (auto& [key, value] : object.items())
            if (ObjectGenerators::find(key)) {
                out.emplace_back(here, place);
                break;
            }
        auto children = object.find("children");
        if (children != object.end() && children->is_array())
            findGenerated(*children, here / "children", place, out);
    }
}

void SceneDocument::generate(json& objects, const fs::path& file) {
    std::vector<std::pair<json::json_pointer, Place>> entries;
    findGenerated(objects, json::json_pointer(), Place{file_, "", ""}, entries);
    if (entries.empty()) return;
    for (auto& [pointer, place] : entries) {
        json& entry = objects[pointer];
        std::vector<std::string> keys;
        for (auto& [key, value] : entry.items())
            if (ObjectGenerators::find(key)) keys.push_back(key);
        for (const std::string& key : keys) {
            GeneratorCall call{entry, objects, file.parent_path(), place.text(), *problems_};
            (*ObjectGenerators::find(key))(call);
            entry.erase(key);
        }
    }
    expandList(objects, Place{file_, "", ""});
}

void SceneDocument::expand(json& object, const Place& place) {
    auto used = object.find("template");
    if (used != object.end()) {
        if (!used->is_string()) {
            problem(place.text() + ": \"template\" must be a template name");
            object.erase(used);
        } else {
            const std::string name = used->get<std::string>();
            object.erase(used);
            if (const json* base = expandedTemplate(name, place)) {
                json merged = *base;
                merge(merged, object, place);
                object = std::move(merged);
            }
        }
    }
    auto children = object.find("children");
    if (children != object.end() && children->is_array()) expandList(*children, place);
}

const json* SceneDocument::expandedTemplate(const std::string& name, const Place& user) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        problem(user.text() + ": no template named \"" + name + "\"");
        return nullptr;
    }
    Template& t = it->second;
    if (t.state == Template::State::Expanding) {
        problem(user.text() + ": template \"" + name + "\" is used inside itself");
        return nullptr;
    }
    if (t.state == Template::State::Raw) {
        t.state = Template::State::Expanding;
        expand(t.description, Place{t.file, name, ""});
        t.state = Template::State::Expanded;
    }
    return &t.description;
}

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
            base.push_back(entry);
            continue;
        }
        for (auto& [key, value] : entry.items()) {
            auto fields = target->find("fields");
            if (key == "fields" && value.is_object() && fields != target->end() &&
                fields->is_object()) {
                for (auto& [field, v] : value.items()) (*fields)[field] = v;
            } else {
                (*target)[key] = value;
            }
        }
    }
}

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
            base.push_back(entry);
            continue;
        }
        const Place child = place.child(nameOf(entry));
        if (entry.contains("template")) {
            problem(child.text() +
                    ": overrides a child of its template, so it cannot name a template itself");
            continue;
        }
        merge(*match, entry, child);
    }
}

}  // namespace busline
