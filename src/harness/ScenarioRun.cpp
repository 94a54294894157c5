/*
 * Runs one scenario file and returns its passes and its failures in step order. run() parses the
 * file, prepare() creates the engine, setUp() applies the top-level keys, and each step then goes
 * through runStep() and act() to a method of its own or to simple(). A failure is recorded with
 * the current step_ and note_, and the run goes on with the next step. Content errors are tied to
 * the step after which they were first seen; those that no expectation claims become failures at
 * the end. The marks set here tell ScenarioExpectations where its ad and log searches begin.
 */
#include "harness/ScenarioRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>

#include "game/LevelsBuilt.h"
#include "harness/ScenarioExpectations.h"
#include "platform/content/FieldJson.h"
#include "platform/content/SceneDocument.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Collider.h"
#include "platform/core/ScenePaths.h"
#include "platform/services/FileSystem.h"
#include "platform/ui/Button.h"

namespace busline {

using nlohmann::json;

namespace {

// runStep() recognises the action of a step by this list, and the message for a step without one
// prints it. A new action needs an entry here as well as a branch in act(), simple() or
// numbered().
const char* const kActions[] = {"load",         "loadPosition", "frameTime",  "frames",
                                "physicsSteps", "seconds",      "settings",   "clockSpeed",
                                "move",         "beginOverlap", "endOverlap", "press",
                                "call",         "set",          "input",      "mark",
                                "expect",       "activate",     "deactivate"};

std::string actionList() {
    std::string out;
    for (const char* a : kActions) out += std::string(out.empty() ? "" : ", ") + a;
    return out;
}

bool isAction(const std::string& key) {
    return std::any_of(std::begin(kActions), std::end(kActions),
                       [&](const char* a) { return key == a; });
}

// The numbers a step may give (docs/scenarios.md). Past them a step could
// run for hours, or a value would wrap or round to nothing on its way in.
struct Range {
    const char* action;
    double low;
    double high;
    bool whole;
};

// Bounds the steps that give a number of frames, and also seconds(), where the number of frames is
// worked out.
constexpr double kMaxFrames = 1'000'000;
constexpr double kMinFrameTime = 1e-4;

// Both ends are included. The upper bounds of the whole-number actions fit in an int, which
// numbered() relies on when it casts. An entry here is also what makes simple() treat an action as
// taking a number.
constexpr Range kRanges[] = {
    {"loadPosition", 0, 2147483647, true}, {"frames", 0, kMaxFrames, true},
    {"physicsSteps", 0, kMaxFrames, true}, {"frameTime", kMinFrameTime, 1, false},
    {"seconds", 0, 86400, false},          {"clockSpeed", 0, 100, false},
};

// Null means that the action takes no number. Otherwise the pointer is into the constant table, so
// it stays valid.
const Range* rangeOf(const std::string& action) {
    for (const Range& r : kRanges)
        if (action == r.action) return &r;
    return nullptr;
}

// Whole numbers as whole numbers, others in a few digits.
std::string numberText(double d) {
    // The magnitude test keeps the cast to long long in range. Otherwise six significant digits
    // are kept, so 0.0001 prints as 0.0001 and 2.3456789 as 2.34568.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string((long long)d);
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", d);
    return text;
}

std::string rangeText(const Range& r) {
    return std::string(r.whole ? "a whole number" : "a number") + " from " + numberText(r.low) +
           " to " + numberText(r.high);
}

// Gives the number only if it has the right form and lies in the range: "frames": 2.5 is refused
// for its fraction, while "seconds": 86400 sits on the bound and is accepted.
std::optional<double> inRange(const Range& r, const json& j) {
    if (r.whole && !FieldJson::wholeNumber(j)) return std::nullopt;
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // Written as a negated test so that NaN, which compares false with both bounds, is refused
    // too.
    if (!(d >= r.low && d <= r.high)) return std::nullopt;
    return d;
}

// Turns the "arg" of a call into an operation argument by its JSON type. Null, booleans, lists and
// objects leave the default argument, which is also what a call without "arg" passes.
OperationArg argOf(const json& j) {
    OperationArg arg;
    if (const std::optional<long long> whole = FieldJson::wholeNumber(j)) {
        arg.kind = ArgKind::Int;
        arg.integer = *whole;
        // The floating-point member is filled as well, so a whole number such as 3 can also be
        // read as 3.0.
        arg.number = double(arg.integer);
    } else if (j.is_number() && !j.is_number_integer()) {
        // An integer that wholeNumber refused is deliberately kept out of this branch, so it isn't
        // rounded into a float; it ends as the default argument.
        arg.kind = ArgKind::Float;
        arg.number = j.get<double>();
    } else if (j.is_string()) {
        arg.kind = ArgKind::Text;
        arg.text = j.get<std::string>();
    }
    return arg;
}

}  // namespace

ScenarioRun::ScenarioRun(std::string file, const HeadlessRunner::Registration& registerScripts,
                         EngineOptions options)
    : file_(std::move(file)), registerScripts_(registerScripts), options_(options) {}

// Creates the engine that everything after it uses. It must also work for a scenario that isn't an
// object, because run() asks the engine for content errors even when setUp() refuses the scenario.
void ScenarioRun::prepare(const json& scenario) {
    if (runner_) return;
    // value() throws on anything but an object, hence the test before it. Comparing with true
    // means that "physics": 1 or "yes" selects the run without physics here; setUp() then reports
    // the wrong type.
    const bool physics = scenario.is_object() && scenario.value("physics", json()) == true;
    if (!physics) {
        runner_ =
            std::make_unique<HeadlessRunner>(registerScripts_, SettingsStore::inMemory(), options_);
        return;
    }
    GameOptions o;
    o.echoLog = options_.echoLog;
    o.moreScripts = registerScripts_;
    // With physics a whole Game is built and the runner works on that game's engine, so the game
    // has to be created first and kept in ownGame_ while the runner is in use.
    ownGame_ = std::make_unique<Game>(std::move(o));
    runner_ = std::make_unique<HeadlessRunner>(ownGame_->engine());
}

void ScenarioRun::fail(const std::string& text) {
    ++result_.failed;
    const std::string where = step_ > 0 ? "step " + std::to_string(step_) + ": " : "";
    // The size is taken before the new entry is added, so it numbers the failures in the order
    // they came; run() sorts by it within a step.
    failures_.push_back({step_,
                         file_ + ": " + where + text + (note_.empty() ? "" : " [" + note_ + "]"),
                         failures_.size()});
}

void ScenarioRun::check(bool ok, const std::string& subject, const std::string& expected,
                        const std::string& got) {
    if (ok)
        pass();
    else
        fail(subject + ": expected " + expected + ", got " + got);
}

// Goes through all the keys instead of stopping at the first unknown one, so each misspelt key
// gives its own failure. Callers skip their work when it returns false.
bool ScenarioRun::allowOnly(const json& j, std::initializer_list<const char*> allowed) {
    bool ok = true;
    for (const auto& item : j.items()) {
        const std::string& key = item.key();
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
            fail("unknown key \"" + key + "\"");
            ok = false;
        }
    }
    return ok;
}

// Looks a path up in the loaded scene. Each way to fail is recorded here, so a caller that gets
// null just returns and adds no second message.
SceneObject* ScenarioRun::object(const json& j) {
    if (!j.is_string()) {
        fail("expected an object path, got " + FieldJson::show(j));
        return nullptr;
    }
    Scene* scene = engine().scene();
    if (!scene) {
        fail("no scene is loaded, so there is no object \"" + j.get<std::string>() + "\"");
        return nullptr;
    }
    ScenePaths::Match m = ScenePaths(*scene).find(j.get<std::string>());
    if (!m.object) fail(m.problem);
    return m.object;
}

Component* ScenarioRun::component(const json& path, std::string_view type) {
    SceneObject* o = object(path);
    // object() has already recorded why there is none, so only a missing component gets a message
    // here.
    if (!o) return nullptr;
    Component* c = o->findComponent(type);
    if (!c) fail("object \"" + o->path() + "\" has no " + std::string(type));
    return c;
}

// Marks the errors that contain the text as expected and returns how many there are. Errors
// claimed by an earlier step count again, so two expectations may match the same one.
int ScenarioRun::claimErrors(const std::string& text) {
    // Has to come first: it makes claimed_ as long as the error list, and an error raised since
    // the last call would otherwise be indexed past its end.
    noteNewErrors();
    const auto& errors = engine().contentErrors();
    int matched = 0;
    for (size_t i = 0; i < errors.size(); ++i)
        if (errors[i].find(text) != std::string::npos) {
            claimed_[i] = true;
            ++matched;
        }
    return matched;
}

ScenarioRunner::Result ScenarioRun::run(const std::string& path) {
    json scenario;
    std::vector<std::string> problems;
    // A file that can't be parsed ends the run before an engine exists. The problems go straight
    // into result_, because failures_ is only copied there at the end of a full run.
    if (!SceneDocument::parseFile(path, scenario, problems)) {
        for (const std::string& p : problems) {
            ++result_.failed;
            result_.failures.push_back(p);
        }
        return result_;
    }
    // setUp() registers scenes and settings with the engine, so the runner must exist before it is
    // called.
    prepare(scenario);
    if (setUp(scenario, files::parentOf(path))) {
        const json& steps = scenario["steps"];
        for (size_t i = 0; i < steps.size(); ++i) {
            // Steps count from 1 in messages, which leaves 0 for the set-up.
            step_ = int(i) + 1;
            runStep(steps[i]);
            // Called after each step, while step_ still names it, so that new content errors are
            // tied to the right step.
            noteNewErrors();
        }
    }
    // Adds its failures after those of all steps, though they carry earlier step numbers. An
    // unclaimed error from step 2 may follow a failure of step 5 in the list, and the sort puts it
    // back in front.
    reportUnclaimedErrors();
    // By step, and in the order they came within one.
    std::sort(failures_.begin(), failures_.end(), [](const Failure& a, const Failure& b) {
        // std::sort doesn't keep the order of equal elements, so the arrival number is needed as
        // the second key.
        return std::tie(a.step, a.order) < std::tie(b.step, b.order);
    });
    for (Failure& f : failures_) result_.failures.push_back(std::move(f.text));
    return result_;
}

// Returns false only when there is no list of steps to run. Other mistakes are recorded as
// failures and the set-up goes on, so one run shows as many of them as it can.
bool ScenarioRun::setUp(const json& scenario, const std::string& folder) {
    if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array()) {
        fail("a scenario is a JSON object with a list of \"steps\"");
        return false;
    }
    allowOnly(scenario,
              {"scenes", "sceneList", "physics", "frameTime", "settings", "links", "levels",
               "steps"});
    if (scenario.contains("scenes"))
        registerScenes(scenario["scenes"], folder, alsoBuiltLevels(scenario));
    // Must follow the scenes: registerScenes() sets the scene list from the files, and an explicit
    // "sceneList" replaces it.
    if (auto list = scenario.find("sceneList"); list != scenario.end()) {
        if (list->is_array() &&
            std::all_of(list->begin(), list->end(), [](const json& n) { return n.is_string(); }))
            engine().setSceneList(list->get<std::vector<std::string>>());
        else
            fail("\"sceneList\" must be a list of scene names");
    }
    // Only the type is reported here; prepare() has already acted on the value.
    if (auto physics = scenario.find("physics"); physics != scenario.end()) {
        if (!physics->is_boolean()) fail("\"physics\" must be true or false");
    }
    // Goes the way of a "frameTime" step, so the same range and the same message apply.
    if (auto frame = scenario.find("frameTime"); frame != scenario.end())
        simple("frameTime", *frame);
    if (auto settings = scenario.find("settings"); settings != scenario.end())
        applySettings(*settings);
    if (auto links = scenario.find("links"); links != scenario.end()) setLinks(*links);
    // Done while step_ is still 0, or errors from the set-up would be blamed on the first step.
    noteNewErrors();
    return true;
}

// Reads "levels" into a set in which -1 stands for "all". Duplicates collapse, so [3, 3, 5] gives
// 3 and 5. A missing key gives an empty set, and so does a malformed one after its failure is
// recorded.
std::set<int> ScenarioRun::alsoBuiltLevels(const json& scenario) {
    auto levels = scenario.find("levels");
    if (levels == scenario.end()) return {};
    if (*levels == "all") return {-1};
    if (levels->is_array() && std::all_of(levels->begin(), levels->end(),
                                          [](const json& n) { return n.is_number_integer(); }))
        return levels->get<std::set<int>>();
    fail("\"levels\" must be \"all\" or a list of level numbers");
    return {};
}

void ScenarioRun::registerScenes(const json& scenes, const std::string& folder,
                                 const std::set<int>& alsoBuilt) {
    if (!scenes.is_array()) {
        fail("\"scenes\" must be a list of scene file paths");
        return;
    }
    std::vector<std::string> names;
    for (const json& entry : scenes) {
        if (!entry.is_string()) {
            fail("\"scenes\" must be a list of scene file paths, got " + FieldJson::show(entry));
            continue;
        }
        // Scene paths are relative to the folder of the scenario file, not to the working
        // directory.
        const std::string file = files::join(folder, entry.get<std::string>());
        std::vector<std::string> problems;
        auto name = SceneFile::sceneName(file, problems);
        for (const std::string& p : problems) fail(p);
        // A file that gives no scene name is neither registered nor listed, and the loop goes on.
        // The list therefore holds only the scenes that were registered, in the order of the
        // entries.
        if (!name) continue;
        engine().registerScene(*name, SceneFile::factory(file, levelsBuiltAtLoad(alsoBuilt)));
        names.push_back(*name);
    }
    engine().setSceneList(names);
}

void ScenarioRun::runStep(const json& step) {
    // Cleared before anything can fail, so that a step without a note doesn't show the note of the
    // one before.
    note_.clear();
    if (!step.is_object()) {
        fail("a step must be a JSON object, got " + FieldJson::show(step));
        return;
    }
    if (auto note = step.find("note"); note != step.end() && note->is_string())
        note_ = note->get<std::string>();
    std::vector<std::string> actions;
    // Collects the action keys, of which there must be exactly one. The json type keeps its keys
    // sorted, so a step with "press" and "frames" is reported as saying both "frames" and "press",
    // whatever the order in the file.
    for (auto& [key, value] : step.items())
        if (isAction(key)) actions.push_back(key);
    if (actions.size() != 1) {
        fail(actions.empty() ? "a step needs one of: " + actionList()
                             : "a step does one thing, this one says both \"" + actions[0] +
                                   "\" and \"" + actions[1] + "\"");
        return;
    }
    // An error raised inside the action ends only this step and becomes its failure; the steps
    // after it still run.
    if (const auto error = errorRaisedBy([&] { act(actions[0], step); }))
        fail("the step stopped: " + *error);
}

// Actions with further keys have their own methods, which check those keys themselves. The rest
// may carry only a note beside the action, which is checked here before simple() gets the bare
// value.
void ScenarioRun::act(const std::string& action, const json& step) {
    if (action == "expect") {
        if (allowOnly(step, {"expect", "note"})) ScenarioExpectations(*this).check(step["expect"]);
    } else if (action == "move") {
        move(step);
    } else if (action == "press") {
        press(step);
    } else if (action == "call") {
        call(step);
    } else if (action == "set") {
        set(step);
    } else if (allowOnly(step, {action.c_str(), "note"})) {
        simple(action, step[action]);
    }
}

// Actions with a range are settled first and run only if the number lies in it. For the others, a
// value of the wrong type either fails in the method called or, as with "load": 5, reaches the
// last branch.
void ScenarioRun::simple(const std::string& action, const json& value) {
    if (const Range* range = rangeOf(action)) {
        if (const std::optional<double> number = inRange(*range, value))
            numbered(action, *number);
        else
            fail("\"" + action + "\" must be " + rangeText(*range) + ", got " +
                 FieldJson::show(value));
    } else if (action == "load" && value.is_string()) {
        engine().loadScene(value.get<std::string>());
        // One frame is run after the load, so the next step starts from a scene that has had a
        // frame.
        runner_->frames(1);
    } else if (action == "settings") {
        applySettings(value);
    } else if (action == "beginOverlap" || action == "endOverlap") {
        overlap(value, action == "beginOverlap");
    } else if (action == "input") {
        input(value);
    } else if (action == "activate" || action == "deactivate") {
        if (SceneObject* o = object(value)) o->setActive(action == "activate");
    } else if (action == "mark") {
        // The two marks count different things, as their readers expect: the length of the call
        // list for ads, and the total of lines written for the log. Both are set together, so one
        // "mark" starts ad and log expectations afresh.
        adMark_ = engine().ads().calls().size();
        logMark_ = engine().log().written();
    } else {
        fail("\"" + action + "\" cannot take " + FieldJson::show(value));
    }
}

// Runs an action whose number is in its range.
void ScenarioRun::numbered(const std::string& action, double number) {
    // The casts to int below lose nothing, because inRange() has already refused fractions and
    // values beyond the table's bounds for these actions.
    if (action == "loadPosition") {
        engine().loadScene(int(number));
        runner_->frames(1);
    } else if (action == "frameTime") {
        runner_->setFrameTime(number);
    } else if (action == "frames") {
        runner_->frames(int(number));
    } else if (action == "physicsSteps") {
        runner_->physicsSteps(int(number));
    } else if (action == "seconds") {
        seconds(number);
    } else if (action == "clockSpeed") {
        engine().clock().setSpeed(number);
    }
}

// A wait of game time runs as many frames as it takes, which at a slow
// clock and short frames could be without end.
void ScenarioRun::seconds(double seconds) {
    const double speed = engine().clock().speed();
    // Game time gained in one frame: with frames of 0.02 s and a clock at 0.5 it is 0.01 s, so 60
    // s take 6000 frames. A stopped clock is counted as speed 1, which avoids dividing by zero.
    const double perFrame = runner_->frameTime() * (speed > 0 ? speed : 1.0);
    const double frames = seconds / perFrame;
    if (frames > kMaxFrames) {
        fail("\"seconds\": " + numberText(seconds) + " s would take " +
             numberText(std::ceil(frames)) +
             " frames at this frame time and clock speed, more than " + numberText(kMaxFrames));
        return;
    }
    runner_->seconds(seconds);
}

void ScenarioRun::applySettings(const json& settings) {
    if (!settings.is_object()) {
        fail("settings must map keys to whole numbers, got " + FieldJson::show(settings));
        return;
    }
    for (auto& [key, value] : settings.items()) {
        const std::optional<long long> whole = FieldJson::wholeNumber(value);
        // Narrowing and comparing with the original shows whether the value fits: 3000000000 would
        // wrap to -1294967296 and is refused. The other settings are still applied.
        if (!whole || *whole != int32_t(*whole)) {
            fail("setting \"" + key + "\" must be a 32-bit whole number, got " +
                 FieldJson::show(value));
            continue;
        }
        engine().store().set(key, int32_t(*whole));
    }
}

// The names set here can be used by a "linkOpened" expectation, which looks up the address for the
// name it is given.
void ScenarioRun::setLinks(const json& links) {
    if (!links.is_object()) {
        fail("\"links\" must map link names to addresses");
        return;
    }
    for (auto& [name, address] : links.items()) {
        if (address.is_string())
            engine().links().setAddress(name, address.get<std::string>());
        else
            fail("link \"" + name + "\" must be an address, got " + FieldJson::show(address));
    }
}

void ScenarioRun::move(const json& step) {
    if (!allowOnly(step, {"move", "to", "by", "note"})) return;
    SceneObject* o = object(step["move"]);
    if (!o) return;
    Vec3 by;
    // True when both keys are given and also when neither is, so this one test refuses both cases.
    if (step.contains("to") == step.contains("by")) {
        fail("\"move\" needs either \"to\" (an object path) or \"by\" (a vector)");
    } else if (step.contains("by")) {
        // "by" shifts the object from where it stands and leaves its rotation alone, while "to"
        // below takes over both the position and the rotation of the target.
        if (FieldJson::readVector(step["by"], by))
            o->setPosition(o->position() + by);
        else
            fail("\"by\" must be a vector [x, y, z], got " + FieldJson::show(step["by"]));
    } else if (SceneObject* target = object(step["to"])) {
        o->setPosition(target->position());
        o->setRotation(target->rotation());
    }
}

void ScenarioRun::overlap(const json& pair, bool begin) {
    if (!pair.is_array() || pair.size() != 2) {
        fail("an overlap is between two objects: [\"path\", \"path\"], got " +
             FieldJson::show(pair));
        return;
    }
    auto* a = static_cast<Collider*>(component(pair[0], "Collider"));
    // The second collider is looked up only if the first was found, so a bad pair gives one
    // failure and not two. After this, a set b means that a is set as well.
    auto* b = a ? static_cast<Collider*>(component(pair[1], "Collider")) : nullptr;
    if (!b) return;
    if (begin)
        engine().contacts().beginManual(*a, *b);
    else
        engine().contacts().endManual(*a, *b);
}

void ScenarioRun::press(const json& step) {
    if (!allowOnly(step, {"press", "refused", "note"})) return;
    auto refused = step.find("refused");
    // Tested before the button is pressed, so a malformed step has no effect on the game.
    if (refused != step.end() && !refused->is_boolean()) {
        fail("\"refused\" must be true or false");
        return;
    }
    auto* button = static_cast<Button*>(component(step["press"], "Button"));
    if (!button) return;
    const bool accepted = button->press();
    const std::string subject = "button \"" + button->object().path() + "\"";
    // With "refused" given, the outcome is a counted check: "refused": true passes when press()
    // returned false. Without it, only a refused press is recorded, as a failure.
    if (refused != step.end())
        check(accepted != refused->get<bool>(), subject,
              refused->get<bool>() ? "the press refused" : "the press accepted",
              accepted ? "accepted" : "refused");
    else if (!accepted)
        fail(subject + ": the press was refused (hidden, inactive or not interactable)");
}

// Picks the component a step speaks to: the first on the object that has script info, is of the
// type named by "script" if one is given, and satisfies has. Calls, sets and the field and tally
// expectations all go through it. The failure is recorded here, so callers just return on null.
Component* ScenarioRun::addressed(SceneObject& o, const json& step,
                                  const std::function<bool(const ScriptInfo&)>& has,
                                  const std::string& what) {
    auto script = step.find("script");
    if (script != step.end() && !script->is_string()) {
        fail("\"script\" must name a registered type, got " + FieldJson::show(*script));
        return nullptr;
    }
    for (const auto& c : o.components())
        if (c->info() && (script == step.end() || c->typeName() == script->get<std::string>()) &&
            has(*c->info()))
            return c.get();
    fail("no component " +
         (script == step.end() ? std::string() : script->get<std::string>() + " ") + "of \"" +
         o.path() + "\" has " + what);
    return nullptr;
}

void ScenarioRun::call(const json& step) {
    if (!allowOnly(step, {"call", "object", "script", "arg", "note"})) return;
    if (!step["call"].is_string()) {
        fail("\"call\" must name an operation, got " + FieldJson::show(step["call"]));
        return;
    }
    const std::string operation = step["call"].get<std::string>();
    SceneObject* o = object(step.value("object", json()));
    if (!o) return;
    // Choosing by the operation lets a step leave out "script" when just one component of the
    // object offers it.
    Component* target = addressed(
        *o, step, [&](const ScriptInfo& info) { return info.operation(operation) != nullptr; },
        "an operation \"" + operation + "\"");
    if (target) engine().callOperation(*target, operation, argOf(step.value("arg", json())));
}

void ScenarioRun::set(const json& step) {
    if (!allowOnly(step, {"set", "object", "script", "value", "note"})) return;
    if (!step["set"].is_string() || !step.contains("value")) {
        fail("\"set\" names a field and gives its \"value\"");
        return;
    }
    const std::string name = step["set"].get<std::string>();
    SceneObject* o = object(step.value("object", json()));
    if (!o) return;
    Component* target = addressed(
        *o, step, [&](const ScriptInfo& info) { return info.field(name) != nullptr; },
        "a field \"" + name + "\"");
    if (!target) return;
    const FieldInfo& field = *target->info()->field(name);
    FieldValue value;
    std::vector<std::string> problems;
    // The scene can be dereferenced without a test here, because object() returns an object only
    // when a scene is loaded.
    ScenePaths paths(*engine().scene());
    // The stages run in order and stop at the first that fails: the value is read by the declared
    // type, its references are resolved against the scene, and only then is the field assigned.
    // The problems of whichever stage failed are reported below.
    if (FieldJson::read(step["value"], field.type, value, problems) &&
        FieldJson::resolve(value, field.type, paths, engine().registry(), problems))
        FieldJson::assign(*target, field, value, problems);
    for (const std::string& p : problems) fail("field \"" + name + "\": " + p);
}

void ScenarioRun::input(const json& input) {
    if (!input.is_object()) {
        fail("\"input\" must be an object, got " + FieldJson::show(input));
        return;
    }
    // Each step starts from a fresh input, so a control that isn't named goes back to its default
    // and doesn't keep the value from an earlier step.
    DriveInput in;
    for (auto& [key, value] : input.items()) {
        // At most one of the two pointers is set, and neither for an unknown key. A number for a
        // button or a boolean for an axis therefore ends in the failure below.
        float* axis = key == "throttle" ? &in.throttle
                      : key == "brake"  ? &in.brake
                      : key == "steer"  ? &in.steer
                                        : nullptr;
        bool* button = key == "handbrake" ? &in.handbrake : key == "boost" ? &in.boost : nullptr;
        const std::optional<float> number = FieldJson::finiteFloat(value);
        if (axis && number)
            *axis = *number;
        else if (button && value.is_boolean())
            *button = value.get<bool>();
        else
            fail("input \"" + key + "\" cannot be " + FieldJson::show(value));
    }
    // Reached even if a key was refused, so the valid ones still take effect.
    engine().controls().setInput(in);
}

// Keeps errorSteps_ and claimed_ index for index with the engine's error list, which this takes to
// only grow. With 3 errors noted and 5 present at step 4, two entries are added, both with step 4
// and unclaimed.
void ScenarioRun::noteNewErrors() {
    const size_t count = engine().contentErrors().size();
    while (errorSteps_.size() < count) {
        errorSteps_.push_back(step_);
        claimed_.push_back(false);
    }
}

void ScenarioRun::reportUnclaimedErrors() {
    noteNewErrors();
    const auto& errors = engine().contentErrors();
    // fail() takes the step number from step_, so step_ is set to the step of each error in turn
    // and put back at the end. The note is cleared because it belongs to the last step run.
    const int last = step_;
    for (size_t i = 0; i < errors.size(); ++i) {
        if (claimed_[i]) continue;
        step_ = errorSteps_[i];
        note_.clear();
        const std::string_view prefix = "content error: ";
        const std::string& line = errors[i];
        fail("unexpected content error: " +
             (line.starts_with(prefix) ? line.substr(prefix.size()) : line));
    }
    step_ = last;
}

}  // namespace busline
