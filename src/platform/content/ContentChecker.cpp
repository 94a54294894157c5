/*
 * Checks scene content against what the registered scripts declare they expect, and reports
 * problems as text instead of stopping at the first. checkContracts tests the declarations
 * themselves and needs no scene. checkFile loads a scene into a temporary engine and passes it to
 * checkScene, which runs the component, tag and click argument checks, all adding to one problem
 * list. contractFault links the two sides: a declaration it rejects is skipped in the scene
 * checks, so they can rely on its fields.
 */
#include "platform/content/ContentChecker.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/content/SceneFile.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"

namespace busline {

namespace {

bool isReference(FieldKind kind) {
    return kind == FieldKind::Object || kind == FieldKind::Component;
}

// Holds references itself, or is a list of them.
bool namesObjects(const FieldType& type) {
    return isReference(type.kind) || (type.kind == FieldKind::List && isReference(type.element));
}

// A component reference counts as the object the component sits on. Null means that the reference
// is empty, or that the value is of another kind.
SceneObject* objectOf(const FieldValue& v) {
    if (v.kind == FieldKind::Object) return v.object.get();
    if (Component* c = v.component.get()) return &c->object();
    return nullptr;
}

// The references of a field value with how a report names each one:
// `field "Start"` for a single reference, `field "levels", entry 3` in a list.
struct Named {
    std::string label;
    SceneObject* object;
};

// A single reference gives one entry even when it is empty, while an empty list gives none. An
// expectation checked through this therefore holds for an empty list.
std::vector<Named> referencesOf(const FieldValue& v, const char* field) {
    const std::string label = std::string("field \"") + field + "\"";
    if (v.kind != FieldKind::List) return {{label, objectOf(v)}};
    std::vector<Named> out;
    for (size_t i = 0; i < v.items.size(); ++i)
        out.push_back({label + ", entry " + std::to_string(i), objectOf(v.items[i])});
    return out;
}

std::string entries(size_t n) {
    return std::to_string(n) + (n == 1 ? " entry" : " entries");
}

std::string children(size_t n) {
    return std::to_string(n) + (n == 1 ? " child" : " children");
}

// Lower case without surrounding blanks: the spelling two near-miss tags share.
std::string looseSpelling(const std::string& tag) {
    // The parameter is unsigned because std::isspace is undefined for negative values other than
    // EOF, which a plain char can hold.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(tag.begin(), tag.end(), blank);
    auto end = std::find_if_not(tag.rbegin(), tag.rend(), blank).base();
    // For a tag of blanks only, the two searches end at opposite ends and begin lies past end, so
    // the test prevents an invalid range. " Player " becomes "player".
    std::string out = begin < end ? std::string(begin, end) : std::string();
    for (char& c : out) c = char(std::tolower((unsigned char)c));
    return out;
}

}  // namespace

// Tests one declaration against the script's registered fields, without looking at any object. An
// empty result means it is usable; otherwise the text is the end of a sentence that checkContracts
// begins with the script's name.
std::string ContentChecker::contractFault(const ScriptInfo& info,
                                          const ContentExpectation& e) const {
    const FieldInfo* f = info.field(e.field);
    if (!f) return "names the field \"" + e.field + "\", which " + info.name + " does not register";
    const bool list = f->type.kind == FieldKind::List;
    switch (e.kind) {
        case ExpectationKind::Length:
            if (!list) return "expects a length of \"" + e.field + "\", which is not a list";
            return "";
        // Both fields must exist and be lists, since checkComponent later compares their item
        // counts without testing for null.
        case ExpectationKind::SameLength: {
            const FieldInfo* other = info.field(e.other);
            if (!list) return "expects a length of \"" + e.field + "\", which is not a list";
            if (!other)
                return "names the field \"" + e.other + "\", which " + info.name +
                       " does not register";
            if (other->type.kind != FieldKind::List)
                return "expects a length of \"" + e.other + "\", which is not a list";
            return "";
        }
        case ExpectationKind::Component:
            if (!registry_.find(e.other))
                return "expects a component \"" + e.other + "\", which is not registered";
            // Once the component type is known, the field must also hold references, as for the
            // two cases below.
            [[fallthrough]];
        case ExpectationKind::Child:
        case ExpectationKind::Filled:
            if (!namesObjects(f->type))
                return "expects objects of \"" + e.field + "\", which holds no references";
            return "";
    }
    return "";
}

// Covers every registered script, whether or not a scene uses it, so a bad declaration is reported
// once here and not again for each object that carries the script.
std::vector<std::string> ContentChecker::checkContracts() const {
    std::vector<std::string> faults;
    for (const ScriptInfo* info : registry_.all())
        for (const ContentExpectation& e : info->expectations)
            if (std::string fault = contractFault(*info, e); !fault.empty())
                faults.push_back("script " + info->name + ": its content contract " + fault);
    return faults;
}

// Compares the current field values of one component with its script's expectations. The component
// must have script info, which checkScene tests before calling; `where` is the start of each
// message.
void ContentChecker::checkComponent(const Component& c, const std::string& where,
                                    std::vector<std::string>& problems) const {
    const ScriptInfo& info = *c.info();
    for (const ContentExpectation& e : info.expectations) {
        if (!contractFault(info, e).empty()) continue;  // reported by checkContracts
        // The field lookup cannot give null here, nor can the one for the second list below,
        // because contractFault has accepted both names.
        const FieldValue value = info.field(e.field)->get(c);
        const std::string field = where + ", field \"" + e.field + "\": ";
        switch (e.kind) {
            case ExpectationKind::Length:
                if (value.items.size() != size_t(e.count))
                    problems.push_back(field + "expected " + entries(size_t(e.count)) + ", got " +
                                       std::to_string(value.items.size()));
                break;
            case ExpectationKind::SameLength: {
                const size_t other = info.field(e.other)->get(c).items.size();
                if (value.items.size() != other)
                    problems.push_back(field + "expected as many entries as \"" + e.other + "\" (" +
                                       std::to_string(other) + "), got " +
                                       std::to_string(value.items.size()));
                break;
            }
            // Positions count from 0, so an expected child at position 2 needs at least three
            // children. Empty references are passed over in this case and the next; only Filled
            // reports them.
            case ExpectationKind::Child:
                for (const Named& r : referencesOf(value, e.field.c_str()))
                    if (r.object && r.object->childCount() <= size_t(e.count))
                        problems.push_back(where + ", " + r.label + " (\"" + r.object->path() +
                                           "\"): expected a child at position " +
                                           std::to_string(e.count) + " (" + e.other + "), it has " +
                                           children(r.object->childCount()));
                break;
            case ExpectationKind::Component:
                // The component is looked up by its registered name on the referenced object
                // itself; its children are not searched here.
                for (const Named& r : referencesOf(value, e.field.c_str()))
                    if (r.object && !r.object->findComponent(e.other))
                        problems.push_back(where + ", " + r.label + " (\"" + r.object->path() +
                                           "\"): expected a component of type " + e.other +
                                           " on the object, it has none");
                break;
            case ExpectationKind::Filled:
                for (const Named& r : referencesOf(value, e.field.c_str()))
                    if (!r.object)
                        problems.push_back(where + ", " + r.label +
                                           ": expected a reference, it is empty");
                break;
        }
    }
}

// Finds object tags that differ from a tag some script compares with only in case or surrounding
// blanks. Tags that resemble none of these are left alone, since they may serve another purpose.
void ContentChecker::checkTags(const Scene& scene, const std::string& file,
                               std::vector<std::string>& problems) const {
    std::set<std::string> exact;
    std::map<std::string, std::pair<std::string, std::string>> loose;  // spelling: tag, script
    // The tags of all scripts in the scene are gathered before any object is judged, because the
    // script that compares a tag may sit on a later object.
    for (SceneObject* o : scene.allObjects())
        for (const auto& c : o->components())
            if (const ScriptInfo* info = c->info())
                for (const std::string& tag : info->tags) {
                    exact.insert(tag);
                    // When two tags share a loose spelling, the first one found stays and is the
                    // one the message names.
                    loose.try_emplace(looseSpelling(tag), tag, info->name);
                }
    for (SceneObject* o : scene.allObjects()) {
        // An exact match with any script's tag clears the object, even if another tag has the same
        // loose spelling. With "Player" compared, "Player" passes and "player " is reported.
        if (exact.count(o->tag())) continue;
        auto it = loose.find(looseSpelling(o->tag()));
        if (it == loose.end()) continue;
        problems.push_back(file + ": object \"" + o->path() + "\": tag \"" + o->tag() +
                           "\" looks like \"" + it->second.first + "\" (compared by " +
                           it->second.second + "), but tags are compared exactly");
    }
}

// Gathers all problems of a loaded scene in a fixed order: component expectations, then tags, then
// click arguments. Components without script info or expectations are skipped, which also keeps
// checkComponent from dereferencing a null info.
std::vector<std::string> ContentChecker::checkScene(const Scene& scene,
                                                    const std::string& file) const {
    std::vector<std::string> problems;
    for (SceneObject* o : scene.allObjects())
        for (const auto& c : o->components())
            if (c->info() && !c->info()->expectations.empty())
                checkComponent(
                    *c,
                    file + ": object \"" + o->path() + "\", script " + std::string(c->typeName()),
                    problems);
    checkTags(scene, file, problems);
    checkClickArguments(scene, file, problems);
    return problems;
}

// Checks the argument of each button's click wirings against what the target operation accepts.
void ContentChecker::checkClickArguments(const Scene& scene, const std::string& file,
                                         std::vector<std::string>& problems) const {
    for (SceneObject* o : scene.allObjects())
        for (const auto& c : o->components()) {
            const auto* button = dynamic_cast<const Button*>(c.get());
            if (!button) continue;
            for (size_t i = 0; i < button->onClick.size(); ++i) {
                const ClickWiring& w = button->onClick[i];
                const ScriptInfo* script = registry_.find(w.script);
                const OperationInfo* op = script ? script->operation(w.operation) : nullptr;
                // If the script or the operation is not registered, there is nothing to judge the
                // argument by, so the text stays empty and this check reports nothing.
                const std::string unknown = op ? op->unknownArgument(w.arg) : std::string();
                if (!unknown.empty())
                    problems.push_back(file + ": object \"" + o->path() +
                                       "\", Button, onClick entry " + std::to_string(i) +
                                       ", field \"arg\": " + w.script + "." + unknown);
            }
        }
}

// A file whose scene name cannot be read, or that fails to load, returns early with the problems
// found so far and without counting objects or components.
ContentChecker::Report ContentChecker::checkFile(const std::string& file) const {
    Report report;
    auto name = SceneFile::sceneName(file, report.problems);
    if (!name) return report;
    // The engine gets a settings store held in memory, so checking a file does not work on the
    // player's stored keys. It is declared before the scene, which uses it, and so outlives it.
    Engine engine(registry_, SettingsStore::inMemory());
    Scene scene(engine, *name);
    if (!SceneFile::load(file, scene, report.problems)) return report;
    report.problems = checkScene(scene, file);
    for (SceneObject* o : scene.allObjects()) {
        ++report.objects;
        report.components += o->components().size();
    }
    return report;
}

}  // namespace busline
