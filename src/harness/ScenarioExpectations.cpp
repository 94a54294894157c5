/*
 * Judges one `expect` step of a scenario. check() looks for the subject key in the JSON object and
 * passes the object to the one method that handles that subject. Each such method first refuses
 * unknown keys, then finds its target and compares the live value with the wanted one through
 * run_.check, which records a pass or a failure. A malformed expectation or a target that isn't
 * found is recorded as a failure too, and the method returns early. Nothing is kept here between
 * steps: the marks, the claimed content errors and the results belong to the ScenarioRun behind
 * run_.
 */
#include "harness/ScenarioExpectations.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "harness/ScenarioRun.h"
#include "platform/content/FieldJson.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/ScenePaths.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace busline {

using nlohmann::json;

namespace {

// Engine values are floats while the scenario holds decimal doubles, so exact equality would fail:
// 0.1f widened to double differs from 0.1 by about 1.5e-9.
constexpr double kFieldTolerance = 1e-4;
constexpr double kPositionTolerance = 1e-3;

// Formats a number for messages. Whole values print without a decimal point; the 1e15 bound keeps
// the cast to long long in range and sends infinity to the other path. The rest are narrowed to
// float first, because to_chars then gives the shortest text that reads back as the same float:
// 0.1f prints as 0.1 and not as 0.10000000149011612.
std::string number(double x) {
    if (x == std::floor(x) && std::abs(x) < 1e15) return std::to_string((long long)x);
    char buffer[32];
    // to_chars writes no terminating zero, so the string must be built from the two pointers.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, float(x));
    return error == std::errc() ? std::string(buffer, end) : std::to_string(x);
}

// Dumping as JSON escapes quotes and line breaks, so a label with several lines still gives a
// message on one line.
std::string inQuotes(const std::string& s) {
    return json(s).dump();
}

std::string vector3(Vec3 v) {
    std::string out = "[";
    for (int i = 0; i < 3; ++i) out += (i ? ", " : "") + number(v[i]);
    return out + "]";
}

// The bound is inclusive, so a tolerance of 0 asks for equality. A NaN on either side makes the
// comparison false and so never matches.
bool near(double a, double b, double tolerance) {
    return std::abs(a - b) <= tolerance;
}

// The path part of a component reference as written ("Sounds/Horn#AudioSource").
std::string pathPart(const std::string& reference) {
    // Without a '#', rfind gives npos and substr then returns the whole reference, so a plain path
    // comes back unchanged.
    return reference.substr(0, reference.rfind('#'));
}

// Whether an actual field value matches one read from the scenario.
bool same(const FieldValue& want, const FieldValue& got, double tolerance) {
    // Only the kind of the wanted value is looked at, so both sides must come from the same field
    // type. field() keeps to this by reading the wanted value with the type of the field it
    // compares.
    switch (want.kind) {
        case FieldKind::Float:
        case FieldKind::Int:
            // Whole numbers use the tolerance as well: with a tolerance of 1, a wanted 3 accepts
            // 4.
            return near(want.number, got.number, tolerance);
        case FieldKind::Bool:
            return want.flag == got.flag;
        case FieldKind::Text:
            return want.text == got.text;
        case FieldKind::Color:
            return near(want.color.r, got.color.r, tolerance) &&
                   near(want.color.g, got.color.g, tolerance) &&
                   near(want.color.b, got.color.b, tolerance) &&
                   near(want.color.a, got.color.a, tolerance);
        case FieldKind::Vec3:
            for (int i = 0; i < 3; ++i)
                if (!near(want.vector[i], got.vector[i], tolerance)) return false;
            return true;
        case FieldKind::Object:
            // A set flag means the text holds a path that the referenced object must have; a clear
            // flag means the field must refer to nothing.
            return want.flag ? got.object && got.object->path() == want.text : !got.object;
        case FieldKind::Component: {
            Component* c = got.component.get();
            // Settles the cases where either side is empty, before c is used below. It holds only
            // when both are empty; a wanted reference against null, or the reverse, is a mismatch.
            if (!want.flag || !c) return !want.flag && !c;
            const bool typed = want.text.find('#') != std::string::npos;
            // "Sounds/Horn#AudioSource" must match both the path and the type name, while plain
            // "Sounds/Horn" accepts whichever component of that object the field refers to.
            return typed ? c->object().path() + "#" + std::string(c->typeName()) == want.text
                         : c->object().path() == pathPart(want.text);
        }
        case FieldKind::List:
            // The sizes must agree before the loop indexes both lists. Items are then compared
            // pairwise, so order matters, and nested lists recurse.
            if (want.items.size() != got.items.size()) return false;
            for (size_t i = 0; i < want.items.size(); ++i)
                if (!same(want.items[i], got.items[i], tolerance)) return false;
            return true;
    }
    return false;
}

std::string listOf(const std::vector<std::string>& items) {
    return json(items).dump();
}

}  // namespace

// The first key that matches decides, so the order of the tests is part of the format. The field,
// state and tally subjects carry an "object" key of their own and must be tested before "object",
// or they would end up in object(). A second subject in the same expectation isn't run: {"text":
// ..., "slider": ...} goes to text(), where allowOnly reports "slider" as unknown.
void ScenarioExpectations::check(const json& e) {
    if (!e.is_object()) {
        run_.fail("\"expect\" must be an object, got " + FieldJson::show(e));
        return;
    }
    if (e.contains("field")) return field(e, "field");
    if (e.contains("state")) return field(e, "state");
    for (const char* count : {"calls", "sequenceStarts", "sequenceEnds"})
        if (e.contains(count)) return tally(e, count);
    if (e.contains("object")) return object(e);
    if (e.contains("text")) return text(e);
    if (e.contains("slider")) return slider(e);
    if (e.contains("animator")) return animator(e);
    if (e.contains("audio")) return audio(e);
    if (e.contains("adCalls")) return adCalls(e, true);
    if (e.contains("adCallsContain")) return adCalls(e, false);
    if (e.contains("banner")) return banner(e);
    if (e.contains("log")) return log(e, false);
    if (e.contains("logContaining")) return log(e, true);
    if (e.contains("contentError")) return contentError(e);
    if (e.contains("setting")) return setting(e);
    // These subjects stand alone: the key names the engine value, its value is the wanted one, and
    // engineState() accepts no other key beside it.
    for (const char* subject : {"interstitials", "clockSpeed", "scene", "steeringMode",
                                "audioPaused", "keepScreenAwake", "quit", "linkOpened"})
        if (e.contains(subject)) return engineState(subject, e);
    run_.fail("\"expect\" names no subject it knows: " + FieldJson::show(e));
}

void ScenarioExpectations::object(const json& e) {
    if (!run_.allowOnly(e, {"object", "exists", "active", "activeInHierarchy", "position",
                            "forward", "up", "tolerance", "tag", "childCount"}))
        return;
    const json& path = e["object"];
    // Handled before run_.object(), which records a missing object as a failure, whereas here
    // absence may be just what is wanted. If the object isn't there the method ends after this one
    // check, since the other properties have nothing to be read from.
    if (auto exists = e.find("exists"); exists != e.end()) {
        Scene* scene = run_.engine().scene();
        const bool there =
            path.is_string() && scene && ScenePaths(*scene).find(path.get<std::string>()).object;
        run_.check(there == exists->get<bool>(), "object " + FieldJson::show(path),
                   exists->get<bool>() ? "it to exist" : "no such object", there ? "one" : "none");
        if (!there) return;
    }
    SceneObject* o = run_.object(path);
    if (!o) return;
    const std::string subject = "object " + inQuotes(o->path());
    // Adds a check only if the key is given, so each property present counts as one expectation.
    // The same two phrases serve for the expected and the actual side of the message.
    auto flag = [&](const char* key, bool actual, const char* yes, const char* no) {
        if (auto want = e.find(key); want != e.end())
            run_.check(actual == want->get<bool>(), subject, want->get<bool>() ? yes : no,
                       actual ? yes : no);
    };
    flag("active", o->activeSelf(), "active", "inactive");
    flag("activeInHierarchy", o->activeInHierarchy(), "active in the hierarchy",
         "inactive in the hierarchy");
    // Where it stands and which way it faces, each axis within the tolerance.
    const struct {
        const char* key;
        Vec3 actual;
    } placements[] = {{"position", o->position()}, {"forward", o->forward()}, {"up", o->up()}};
    // The tolerance applies to each axis and not to the distance: with 0.001, an object that is
    // off by 0.0009 on all three axes passes, though it stands about 0.0016 away.
    for (const auto& [key, actual] : placements) {
        auto given = e.find(key);
        if (given == e.end()) continue;
        const double tolerance = e.value("tolerance", kPositionTolerance);
        FieldValue want;
        std::vector<std::string> problems;
        FieldType type;
        type.kind = FieldKind::Vec3;
        // Reads the vector by the same rules as a Vec3 field. The reader's own problems are
        // dropped in favour of one message that names the key, and the loop goes on to the other
        // placements.
        if (!FieldJson::read(*given, type, want, problems)) {
            run_.fail("\"" + std::string(key) + "\" must be a vector [x, y, z], got " +
                      FieldJson::show(*given));
            continue;
        }
        const bool ok = near(actual.x, want.vector.x, tolerance) &&
                        near(actual.y, want.vector.y, tolerance) &&
                        near(actual.z, want.vector.z, tolerance);
        run_.check(
            ok, subject,
            std::string(key) + " " + vector3(want.vector) + " (within " + number(tolerance) + ")",
            vector3(actual));
    }
    // The type is tested first, so a tag that isn't a text fails this check instead of throwing
    // from get.
    if (auto tag = e.find("tag"); tag != e.end())
        run_.check(tag->is_string() && o->tag() == tag->get<std::string>(), subject,
                   "tag " + tag->dump(), inQuotes(o->tag()));
    if (auto count = e.find("childCount"); count != e.end())
        run_.check(count->is_number_integer() && o->childCount() == count->get<size_t>(), subject,
                   count->dump() + " children", std::to_string(o->childCount()));
}

// Serves both "field" and "state": kind is at once the JSON key that holds the name and the choice
// of which list of the script info is searched. The declared type found there then decides how
// "equals" is read.
void ScenarioExpectations::field(const json& e, const std::string& kind) {
    if (!run_.allowOnly(e, {kind.c_str(), "object", "script", "equals", "tolerance"})) return;
    // On a const json, operator[] needs the key to exist. check() has already seen the kind key,
    // while "equals" has to be tested with contains here.
    if (!e[kind].is_string() || !e.contains("equals")) {
        run_.fail("a " + kind + " expectation names the \"" + kind +
                  "\" and the value it \"equals\"");
        return;
    }
    const std::string name = e[kind].get<std::string>();
    const bool isState = kind == "state";
    // Yields null when the script has no such entry. The lambda is used twice: as the filter that
    // picks the component and then to fetch the entry from it.
    auto entry = [&](const ScriptInfo& info) {
        return isState ? info.state(name) : info.field(name);
    };
    // A missing "object" becomes a JSON null, which run_.object() reports as not being a path.
    SceneObject* o = run_.object(e.value("object", json()));
    if (!o) return;
    Component* c = run_.addressed(
        *o, e, [&](const ScriptInfo& info) { return entry(info) != nullptr; },
        "a " + kind + " " + inQuotes(name));
    if (!c) return;
    // Both pointers are set here, because addressed() returns only a component that has script
    // info and for which entry() was not null.
    const FieldInfo& f = *entry(*c->info());
    const std::string subject = kind + " " + inQuotes(name) + " of " + std::string(c->typeName()) +
                                " on " + inQuotes(o->path());
    FieldValue want;
    std::vector<std::string> problems;
    if (!FieldJson::read(e["equals"], f.type, want, problems)) {
        for (const std::string& p : problems) run_.fail(subject + ": the expected value: " + p);
        return;
    }
    // The actual value is written back to JSON for the message, so that both sides appear in the
    // notation of the scenario.
    const FieldValue got = f.get(*c);
    run_.check(same(want, got, e.value("tolerance", kFieldTolerance)), subject,
               FieldJson::show(e["equals"]), FieldJson::show(FieldJson::write(got)));
}

// Handles the three counters, which share one shape: a name, the object that carries the script,
// and the exact whole number wanted. There is no tolerance, and 0 is a valid way to say that
// something must not have happened.
void ScenarioExpectations::tally(const json& e, const std::string& kind) {
    if (!run_.allowOnly(e, {kind.c_str(), "object", "script", "equals"})) return;
    if (!e[kind].is_string() || !e.contains("equals") || !e["equals"].is_number_integer()) {
        run_.fail("a " + kind + " expectation names the operation or sequence in \"" + kind +
                  "\" and the whole number it \"equals\"");
        return;
    }
    const std::string name = e[kind].get<std::string>();
    SceneObject* o = run_.object(e.value("object", json()));
    if (!o) return;
    // Calls are of registered operations; a sequence may run without a name
    // in the registry, so any script may be asked about one.
    const bool calls = kind == "calls";
    // For a sequence the filter accepts any component with script info, so without "script" the
    // first such component on the object is asked. With several scripts on one object, "script" is
    // needed to reach a later one.
    Component* c = run_.addressed(
        *o, e, [&](const ScriptInfo& info) { return !calls || info.operation(name) != nullptr; },
        calls ? "an operation " + inQuotes(name) : std::string("a script"));
    if (!c) return;
    const ComponentTally& t = c->tally();
    const ComponentTally::Counts& counts = calls                      ? t.calls
                                           : kind == "sequenceStarts" ? t.sequenceStarts
                                                                      : t.sequenceEnds;
    const int got = ComponentTally::of(counts, name);
    const long long want = e["equals"].get<long long>();
    run_.check(got == want,
               kind + " of " + inQuotes(name) + " on " + std::string(c->typeName()) + " of " +
                   inQuotes(o->path()),
               std::to_string(want), std::to_string(got));
}

void ScenarioExpectations::text(const json& e) {
    if (!run_.allowOnly(e, {"text", "equals", "contains"})) return;
    // The static_cast relies on run_.component() having looked the component up under this very
    // type name; the two must be changed together. The same goes for the slider, animator and
    // audio lookups below.
    auto* label = static_cast<TextLabel*>(run_.component(e["text"], "TextLabel"));
    if (!label) return;
    const std::string subject = "text of " + inQuotes(label->object().path());
    // "equals" and "contains" may be given together, and each counts as its own check. Both test
    // for a string first, so another type fails the check and doesn't throw.
    if (auto equals = e.find("equals"); equals != e.end())
        run_.check(equals->is_string() && label->text == equals->get<std::string>(), subject,
                   equals->dump(), inQuotes(label->text));
    if (auto part = e.find("contains"); part != e.end())
        run_.check(
            part->is_string() && label->text.find(part->get<std::string>()) != std::string::npos,
            subject, "a text containing " + part->dump(), inQuotes(label->text));
}

void ScenarioExpectations::slider(const json& e) {
    if (!run_.allowOnly(e, {"slider", "value", "tolerance"})) return;
    auto* s = static_cast<Slider*>(run_.component(e["slider"], "Slider"));
    if (!s) return;
    // The value is required here, unlike the properties of an object: without it there would be
    // nothing to compare.
    if (!e.contains("value") || !e["value"].is_number()) {
        run_.fail("a slider expectation gives the \"value\" as a number");
        return;
    }
    const double want = e["value"].get<double>();
    run_.check(near(s->value(), want, e.value("tolerance", kFieldTolerance)),
               "slider " + inQuotes(s->object().path()), "value " + number(want),
               number(s->value()));
}

void ScenarioExpectations::animator(const json& e) {
    if (!run_.allowOnly(e, {"animator", "flag", "equals", "sets"})) return;
    auto* a = static_cast<Animator*>(run_.component(e["animator"], "Animator"));
    if (!a) return;
    if (!e.contains("flag") || !e["flag"].is_string()) {
        run_.fail("an animator expectation names the \"flag\"");
        return;
    }
    const std::string flag = e["flag"].get<std::string>();
    const std::string subject =
        "animator " + inQuotes(a->object().path()) + " flag " + inQuotes(flag);
    // This compares JSON with a bool, and JSON does not convert between numbers and booleans, so
    // "equals": 1 doesn't match a flag that is true. Only true and false can match.
    if (auto equals = e.find("equals"); equals != e.end())
        run_.check(*equals == a->getBool(flag), subject, equals->dump(),
                   a->getBool(flag) ? "true" : "false");
    // Here JSON numbers are compared by value, so 2 and 2.0 both match a count of 2.
    if (auto sets = e.find("sets"); sets != e.end())
        run_.check(*sets == a->setCount(flag), subject, "set " + sets->dump() + " times",
                   "set " + std::to_string(a->setCount(flag)) + " times");
}

// "plays" compares the play count and "playing" the state at this moment. They are separate
// checks, so a sound that has already ended can still be expected by its count.
void ScenarioExpectations::audio(const json& e) {
    if (!run_.allowOnly(e, {"audio", "plays", "playing"})) return;
    auto* a = static_cast<AudioSource*>(run_.component(e["audio"], "AudioSource"));
    if (!a) return;
    const std::string subject = "audio " + inQuotes(a->object().path());
    if (auto plays = e.find("plays"); plays != e.end())
        run_.check(*plays == a->playCount(), subject, plays->dump() + " plays",
                   std::to_string(a->playCount()) + " plays");
    if (auto playing = e.find("playing"); playing != e.end())
        run_.check(*playing == a->isPlaying(), subject,
                   *playing == true ? "playing" : "not playing",
                   a->isPlaying() ? "playing" : "not playing");
}

// With exact set, the calls since the mark must equal the wanted list in full and in order.
// Otherwise one wanted call must be somewhere among them, whatever its place.
void ScenarioExpectations::adCalls(const json& e, bool exact) {
    const char* key = exact ? "adCalls" : "adCallsContain";
    if (!run_.allowOnly(e, {key})) return;
    const auto& all = run_.engine().ads().calls();
    // Copies the tail after the mark: with the mark at 2 and five calls made, the last three
    // remain. The min keeps the iterator inside the list if it is now shorter than the mark.
    const std::vector<std::string> since(all.begin() + long(std::min(run_.adMark(), all.size())),
                                         all.end());
    const json& want = e[key];
    if (exact) {
        // all_of holds for an empty list, so [] is a valid expectation and means that no ad call
        // was made since the mark. The test must come before the conversion below, which throws on
        // an item that isn't a string.
        const bool texts = want.is_array() && std::all_of(want.begin(), want.end(),
                                                          [](auto& c) { return c.is_string(); });
        run_.check(texts && want.get<std::vector<std::string>>() == since,
                   "ad calls since the mark", want.dump(), listOf(since));
    } else {
        run_.check(want.is_string() && std::find(since.begin(), since.end(),
                                                 want.get<std::string>()) != since.end(),
                   "ad calls since the mark", "a call " + want.dump(), listOf(since));
    }
}

void ScenarioExpectations::banner(const json& e) {
    if (!run_.allowOnly(e, {"banner", "showing"})) return;
    const json& name = e["banner"];
    // The name is matched against each position in turn. An unknown name, or a value that isn't a
    // text, matches none of them and drops out of the loop to the failure below.
    for (int p = 0; p < kBannerPositions; ++p) {
        if (name != bannerName(BannerPosition(p))) continue;
        const bool showing = run_.engine().ads().showing(BannerPosition(p));
        // A bare {"banner": "Top"} asserts that the banner is showing; "showing": false is needed
        // for the opposite.
        const bool want = e.value("showing", true);
        run_.check(showing == want, "banner " + name.get<std::string>(),
                   want ? "showing" : "hidden", showing ? "showing" : "hidden");
        return;
    }
    run_.fail("no banner position " + name.dump() +
              " (TopLeft, TopRight, Top, BottomLeft, BottomRight, RectangleBottomLeft)");
}

void ScenarioExpectations::log(const json& e, bool containing) {
    const char* key = containing ? "logContaining" : "log";
    if (!run_.allowOnly(e, {key, "present", "count"})) return;
    if (!e[key].is_string()) {
        run_.fail(std::string("\"") + key + "\" must be a text");
        return;
    }
    const std::string text = e[key].get<std::string>();
    const DebugLog& log = run_.engine().log();
    // The mark is a count of lines written, while lines() may hold fewer than that. With 1200
    // written, a mark of 1000 and 150 lines held, 200 lines are new but only the 150 held can be
    // searched. Without the min the iterator would start before the beginning.
    const size_t fresh = std::min(log.written() - run_.logMark(), log.lines().size());
    long count = std::count_if(
        log.lines().end() - long(fresh), log.lines().end(), [&](const std::string& line) {
            return containing ? line.find(text) != std::string::npos : line == text;
        });
    const std::string subject =
        (containing ? "log lines containing " : "log line ") + inQuotes(text) + " since the mark";
    // "count" takes precedence, and "present" is then not looked at. With neither key, one
    // matching line or more is enough.
    if (auto want = e.find("count"); want != e.end())
        run_.check(*want == count, subject, want->dump() + " times",
                   std::to_string(count) + " times");
    else if (e.value("present", true))
        run_.check(count > 0, subject, "present", "absent");
    else
        run_.check(count == 0, subject, "absent", std::to_string(count) + " times");
}

void ScenarioExpectations::contentError(const json& e) {
    if (!run_.allowOnly(e, {"contentError"})) return;
    if (!e["contentError"].is_string()) {
        run_.fail("\"contentError\" must be a text");
        return;
    }
    const std::string text = e["contentError"].get<std::string>();
    // This changes state as well as counting: each matching error is marked as claimed, so it
    // isn't reported as unexpected at the end of the run. All errors of the run so far are
    // searched, not only those since the mark.
    const int matched = run_.claimErrors(text);
    const size_t reported = run_.engine().contentErrors().size();
    run_.check(matched > 0, "content errors", "one containing " + inQuotes(text),
               "none among the " + std::to_string(reported) + " reported");
}

void ScenarioExpectations::setting(const json& e) {
    if (!run_.allowOnly(e, {"setting", "equals", "absent"})) return;
    if (!e["setting"].is_string()) {
        run_.fail("\"setting\" must name a key");
        return;
    }
    const std::string key = e["setting"].get<std::string>();
    const SettingsStore& store = run_.engine().store();
    const std::string subject = "setting " + inQuotes(key);
    const std::string got =
        store.hasKey(key) ? std::to_string(store.get(key)) : std::string("absent");
    // The two sides must differ: "absent": true passes when the key is missing, and "absent":
    // false passes when it is there.
    if (auto absent = e.find("absent"); absent != e.end())
        run_.check(store.hasKey(key) != absent->get<bool>(), subject,
                   absent->get<bool>() ? "absent" : "present", got);
    // The key must exist, so a missing one fails whatever value is wanted and isn't mistaken for a
    // stored number.
    if (auto equals = e.find("equals"); equals != e.end())
        run_.check(store.hasKey(key) && *equals == store.get(key), subject, equals->dump(), got);
}

void ScenarioExpectations::engineState(const std::string& subject, const json& e) {
    if (!run_.allowOnly(e, {subject.c_str()})) return;
    Engine& engine = run_.engine();
    const json& want = e[subject];
    if (subject == "clockSpeed") {
        const float speed = engine.clock().speed();
        run_.check(want.is_number() && near(speed, want.get<double>(), kFieldTolerance),
                   "clock speed", want.dump(), number(speed));
    } else if (subject == "scene") {
        const std::string name = engine.scene() ? inQuotes(engine.scene()->name()) : "no scene";
        // The scene pointer is null when none is loaded. The check then fails with "no scene" as
        // the actual value, and the name isn't read.
        run_.check(engine.scene() && want == engine.scene()->name(), "loaded scene", want.dump(),
                   name);
    } else if (subject == "interstitials") {
        const int shown = engine.ads().interstitialCount();
        run_.check(want == shown, "full-screen ads shown", want.dump(), std::to_string(shown));
    } else if (subject == "steeringMode") {
        const int mode = engine.controls().modeNumber();
        run_.check(want == mode, "steering mode", want.dump(), std::to_string(mode));
    } else if (subject == "linkOpened") {
        const auto& opened = engine.links().opened();
        const std::string name = want.is_string() ? want.get<std::string>() : "";
        const std::string address = engine.links().address(name);
        // An opened link matches either as the text given or as the address set for that name, so
        // a scenario may write one or the other. An empty address is left out, so that a name
        // without one can't match through it.
        const bool found = std::any_of(opened.begin(), opened.end(), [&](const std::string& a) {
            return a == name || (!address.empty() && a == address);
        });
        run_.check(found, "links opened", want.dump(), listOf(opened));
    } else {
        // The last branch takes what remains, which is "quit". A subject added to the list in
        // check() needs its own branch here, or it would be answered with quitRequested().
        const bool actual = subject == "audioPaused"       ? engine.audioPaused()
                            : subject == "keepScreenAwake" ? engine.keepScreenAwake()
                                                           : engine.quitRequested();
        run_.check(want == actual, subject, want.dump(), actual ? "true" : "false");
    }
}

}  // namespace busline
