// The content checker behind `busline check`: loads scene files without
// running them and holds every component to the contract its script declares
// in the registry (list lengths, children and components of the objects it
// names, filled references, near-miss spellings of the tags it compares; see
// docs/scene-format.md). Problems are lines naming the file, the object path,
// the script and the field.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace busline {

class Component;
class Scene;
class ScriptRegistry;
struct ContentExpectation;
struct ScriptInfo;

class ContentChecker {
  public:
    struct Report {
        std::vector<std::string> problems;
        size_t objects = 0;
        size_t components = 0;
    };

    explicit ContentChecker(const ScriptRegistry& registry) : registry_(registry) {}

    // Faults of the declarations themselves: a contract naming a field its
    // script does not register, a field of the wrong kind, an unknown type.
    std::vector<std::string> checkContracts() const;
    // The problems of a built scene; each line starts with `file`.
    std::vector<std::string> checkScene(const Scene& scene, const std::string& file) const;
    // Loads the file without running it (load problems count too) and checks it.
    Report checkFile(const std::string& file) const;

  private:
    std::string contractFault(const ScriptInfo& info, const ContentExpectation& e) const;
    void checkComponent(const Component& c, const std::string& where,
                        std::vector<std::string>& problems) const;
    void checkTags(const Scene& scene, const std::string& file,
                   std::vector<std::string>& problems) const;
    // Every button's text arguments are ones their operations know.
    void checkClickArguments(const Scene& scene, const std::string& file,
                             std::vector<std::string>& problems) const;

    const ScriptRegistry& registry_;
};

}  // namespace busline
