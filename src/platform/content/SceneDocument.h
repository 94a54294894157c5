// A scene file as JSON, with its template files read and every object made
// from a template expanded into a plain object description, ready for the
// SceneBuilder. Internal to scene loading (it pulls in nlohmann/json).
//
// Expansion works on the parsed tree in place: objects that name no template
// are left untouched, so a large scene without templates costs one walk.
#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace busline {

class SceneDocument {
  public:
    // Limits a scene passes only by mistake or malice (docs/scene-format.md).
    // Objects inside objects, counted through the templates they are made from.
    static constexpr size_t kMaxObjectDepth = 64;
    // Templates whose description uses a template, and so on.
    static constexpr size_t kMaxTemplateNesting = 16;
    // JSON values that copies of templates may add to a scene in all.
    static constexpr size_t kMaxExpandedValues = 2'000'000;

    // Reads `file` and the template files it includes, appending every
    // problem: a file that cannot be read or parsed, a wrong layout, a
    // template missing, malformed or circular, a limit passed. False only
    // when there is no scene to build at all (the file unreadable, not naming
    // a scene, or a limit passed while expanding). `build` picks the objects
    // whose generators run, by object path; the others keep only what the
    // file writes of them. Empty: every generator runs.
    bool read(const std::string& file, std::vector<std::string>& problems,
              const std::function<bool(const std::string&)>& build = {});

    // The scene file's JSON object with its objects expanded.
    const nlohmann::json& root() const { return root_; }
    const std::string& file() const { return file_; }

    // Parses one JSON file; malformed JSON is reported with line and column.
    static bool parseFile(const std::string& file, nlohmann::json& out,
                          std::vector<std::string>& problems);

  private:
    struct Template {
        nlohmann::json description;
        std::string file;
        enum class State { Raw, Expanding, Expanded } state = State::Raw;
        size_t values = 0;  // JSON values in the expanded description
    };

    void readIncludes(const nlohmann::json& root, const std::string& file,
                      const std::string& shown);
    void readTemplates(const nlohmann::json& root, const std::string& shown);
    void checkKeys(const nlohmann::json& root, const std::string& shown,
                   const std::set<std::string>& allowed);
    // Where an object description sits, for reports.
    struct Place {
        std::string file;
        std::string templateName;  // set inside a template's description
        std::string path;          // object path from the scene root or the template
        std::string text() const;
        Place child(const std::string& name) const;
    };

    void expandList(nlohmann::json& objects, const Place& parent, size_t depth);
    void expand(nlohmann::json& object, const Place& place, size_t depth);
    bool spend(const Template& used, const std::string& name, const Place& user);
    void stop(std::string text);
    const Template* expandedTemplate(const std::string& name, const Place& user);
    // Hands every entry that carries a generator's key to its generator, in
    // scene order, then expands the templates the generated objects name.
    void generate(nlohmann::json& objects, const std::string& file,
                  const std::function<bool(const std::string&)>& build);
    void findGenerated(nlohmann::json& objects, const nlohmann::json::json_pointer& at,
                       const Place& parent,
                       std::vector<std::pair<nlohmann::json::json_pointer, Place>>& out);
    void merge(nlohmann::json& base, const nlohmann::json& over, const Place& place);
    static void mergeComponents(nlohmann::json& base, const nlohmann::json& over);
    void mergeChildren(nlohmann::json& base, const nlohmann::json& over, const Place& place);
    void problem(std::string text) { problems_->push_back(std::move(text)); }

    std::string file_;
    nlohmann::json root_;
    std::map<std::string, Template> templates_;
    std::set<std::string> read_;
    size_t nesting_ = 0;         // templates being expanded right now
    size_t expandedValues_ = 0;  // added by template copies so far
    bool stopped_ = false;       // a limit was passed; expansion ends
    std::vector<std::string>* problems_ = nullptr;
};

}  // namespace busline
