/*
 * Turns JSON into typed field values and back, describing mismatches as text for the caller's
 * problem list. A value passes through three steps in order: read() checks its shape and keeps
 * references as paths, resolve() looks those paths up, and assign() stores the result in the
 * component. The FieldValue carries the state between them, and its text survives resolving so
 * that later problems can still quote the path. Lists go through the same steps entry by entry,
 * with the entry's index put before its problem. write() goes the other way, turning live
 * references into paths again.
 */
#include "platform/content/FieldJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/ScenePaths.h"

namespace busline {

using nlohmann::json;

namespace {

// The length must match exactly. Entries are written as they are read, so after a failure `out`
// may hold the ones before the bad entry and must not be used.
bool readFloats(const json& j, float* out, size_t count) {
    if (!j.is_array() || j.size() != count) return false;
    for (size_t i = 0; i < count; ++i) {
        const std::optional<float> f = FieldJson::finiteFloat(j[i]);
        if (!f) return false;
        out[i] = *f;
    }
    return true;
}

bool readColor(const json& j, Color& c) {
    if (j.is_array()) {
        float v[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // With three entries the alpha keeps its 1 from above, so [1, 0, 0] is opaque red. Any
        // length other than 3 is held to 4 and refused there.
        if (!readFloats(j, v, j.size() == 3 ? 3 : 4)) return false;
        c = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (!j.is_object()) return false;
    // Filled apart from `c`, so a bad key or value leaves the caller's colour alone. Channels the
    // object does not name keep Color's defaults.
    Color out;
    for (auto& [key, value] : j.items()) {
        const std::optional<float> f = FieldJson::finiteFloat(value);
        if (!f) return false;
        float* slot = key == "r"   ? &out.r
                      : key == "g" ? &out.g
                      : key == "b" ? &out.b
                      : key == "a" ? &out.a
                                   : nullptr;
        if (!slot) return false;
        *slot = *f;
    }
    c = out;
    return true;
}

// Accepts a whole number however it is spelled: 3 and 3.0 both give 3, while 3.5 and 2147483648
// are refused. A double holds every 32-bit integer exactly, so nothing is lost in `out`.
bool readInteger(const json& j, double& out) {
    if (j.is_number_integer()) {
        const std::optional<long long> wide = FieldJson::wholeNumber(j);
        if (!wide || *wide < std::numeric_limits<int32_t>::min() ||
            *wide > std::numeric_limits<int32_t>::max())
            return false;
        out = double(*wide);
        return true;
    }
    if (!j.is_number_float()) return false;
    const double d = j.get<double>();
    if (d != std::floor(d) || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max())
        return false;
    out = d;
    return true;
}

// Reads one value that is not a list.
bool readScalar(const json& j, FieldKind kind, FieldValue& out) {
    out.kind = kind;
    switch (kind) {
        case FieldKind::Float: {
            const std::optional<float> f = FieldJson::finiteFloat(j);
            if (f) out.number = *f;
            return f.has_value();
        }
        case FieldKind::Int:
            return readInteger(j, out.number);
        case FieldKind::Bool:
            if (!j.is_boolean()) return false;
            out.flag = j.get<bool>();
            return true;
        case FieldKind::Text:
            if (!j.is_string()) return false;
            out.text = j.get<std::string>();
            return true;
        case FieldKind::Color:
            return readColor(j, out.color);
        case FieldKind::Vec3:
            return readFloats(j, &out.vector.x, 3);
        case FieldKind::Object:
        case FieldKind::Component:
            // Null is a valid empty reference. It leaves `flag` as it was, so the value must come
            // in with it clear for resolve() to skip it.
            if (j.is_null()) return true;
            if (!j.is_string()) return false;
            out.text = j.get<std::string>();
            out.flag = true;
            return true;
        // List entries are read through here too, so a list inside a list is refused.
        case FieldKind::List:
            return false;
    }
    return false;
}

bool resolveObject(FieldValue& v, ScenePaths& paths, std::vector<std::string>& problems) {
    ScenePaths::Match m = paths.find(v.text);
    if (!m.object) {
        problems.push_back(std::move(m.problem));
        return false;
    }
    v.object = ObjectRef(m.object);
    return true;
}

// Takes "path" or "path#Type". Without a type, the field type's own lookup picks the component on
// the object. With one, the object is searched by that name, and whether the field can hold the
// class found is left to assign().
bool resolveComponent(FieldValue& v, const FieldType& type, ScenePaths& paths,
                      const ScriptRegistry& registry, std::vector<std::string>& problems) {
    // The last '#' divides the two: "Bus/Door#Trigger" gives "Bus/Door" and "Trigger". Without
    // one, substr(0, npos) keeps the whole text as the path.
    const size_t hash = v.text.rfind('#');
    const std::string path = v.text.substr(0, hash);
    const std::string typeName = hash == std::string::npos ? "" : v.text.substr(hash + 1);
    // Checked before the path, so that a misspelled type is reported as unregistered and not as
    // missing from the object.
    if (!typeName.empty() && !registry.find(typeName)) {
        problems.push_back("\"" + v.text + "\" names the component type \"" + typeName +
                           "\", which is not registered");
        return false;
    }
    ScenePaths::Match m = paths.find(path);
    if (!m.object) {
        problems.push_back(std::move(m.problem));
        return false;
    }
    Component* c = typeName.empty() ? (type.findComponent ? type.findComponent(*m.object) : nullptr)
                                    : m.object->findComponent(typeName);
    if (!c) {
        problems.push_back(
            "object \"" + path + "\" has no " +
            (typeName.empty() ? FieldJson::componentName(type, registry) : typeName));
        return false;
    }
    v.component = Ref<Component>(c);
    return true;
}

// The shortest decimal text of a float that reads back as the same float.
std::string shortest(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

bool FieldJson::readVector(const json& j, Vec3& out) {
    return readFloats(j, &out.x, 3);
}

// Only the kind changes. The component type and its lookup stay in the copy, so an entry of a
// component list resolves just as a single component field does.
FieldType FieldJson::elementOf(const FieldType& list) {
    FieldType element = list;
    element.kind = list.element;
    return element;
}

bool FieldJson::read(const json& j, const FieldType& type, FieldValue& out,
                     std::vector<std::string>& problems) {
    if (type.kind != FieldKind::List) {
        if (readScalar(j, type.kind, out)) return true;
        problems.push_back("expected " + expected(type) + ", got " + show(j));
        return false;
    }
    out.kind = FieldKind::List;
    if (!j.is_array()) {
        problems.push_back("expected " + expected(type) + ", got " + show(j));
        return false;
    }
    const FieldType element = elementOf(type);
    bool ok = true;
    // Sized up front so that entry i of the value matches entry i of the JSON. A bad entry does
    // not stop the loop, so one pass reports them all.
    out.items.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        if (readScalar(j[i], element.kind, out.items[i])) continue;
        problems.push_back("entry " + std::to_string(i) + ": expected " + expected(element) +
                           ", got " + show(j[i]));
        ok = false;
    }
    return ok;
}

bool FieldJson::resolve(FieldValue& value, const FieldType& type, ScenePaths& paths,
                        const ScriptRegistry& registry, std::vector<std::string>& problems) {
    if (type.kind == FieldKind::List) {
        const FieldType element = elementOf(type);
        bool ok = true;
        for (size_t i = 0; i < value.items.size(); ++i) {
            // Problems are collected apart for each entry so that its index can be put before
            // them, as in "entry 2: ...".
            std::vector<std::string> found;
            if (resolve(value.items[i], element, paths, registry, found)) continue;
            for (std::string& p : found)
                problems.push_back("entry " + std::to_string(i) + ": " + p);
            ok = false;
        }
        return ok;
    }
    // A clear `flag` means a null reference, with nothing to look up. For a Bool the same member
    // is the value itself, which is why the kind is still tested below.
    if (!value.flag) return true;
    if (type.kind == FieldKind::Object) return resolveObject(value, paths, problems);
    if (type.kind == FieldKind::Component)
        return resolveComponent(value, type, paths, registry, problems);
    return true;
}

// Component fields are read back after the set and compared by pointer; a different pointer means
// that the field did not take the component. Other kinds are not read back.
bool FieldJson::assign(Component& c, const FieldInfo& field, const FieldValue& value,
                       std::vector<std::string>& problems) {
    field.set(c, value);
    if (field.type.kind != FieldKind::Component &&
        !(field.type.kind == FieldKind::List && field.type.element == FieldKind::Component))
        return true;
    const FieldValue now = field.get(c);
    auto check = [&](const FieldValue& given, const FieldValue& held, const std::string& where) {
        if (given.component.get() == held.component.get()) return true;
        problems.push_back(where + "\"" + given.text + "\" is a " +
                           std::string(given.component->typeName()) +
                           ", which this field cannot hold");
        return false;
    };
    if (field.type.kind == FieldKind::Component) return check(value, now, "");
    bool ok = true;
    // check() stands before `&& ok` so that it runs for every entry compared, even after one has
    // failed.
    for (size_t i = 0; i < value.items.size() && i < now.items.size(); ++i)
        ok = check(value.items[i], now.items[i], "entry " + std::to_string(i) + ": ") && ok;
    return ok;
}

// Widening 0.1f directly would give 0.10000000149011612 in the file. Going through the shortest
// text gives the double nearest to 0.1, which prints as 0.1.
double FieldJson::tidy(float value) {
    return std::strtod(shortest(value).c_str(), nullptr);
}

// Gives 3 for 3.0f and 0.5 for 0.5f. Whole values from 2^24 up go through tidy() as well.
json FieldJson::number(float value) {
    constexpr float kExactIntegers = 16777216.0f;  // 2^24: every integer below is a float
    if (value == std::floor(value) && std::abs(value) < kExactIntegers) return (long long)value;
    return tidy(value);
}

json FieldJson::write(const FieldValue& v) {
    switch (v.kind) {
        case FieldKind::Float:
            return number(float(v.number));
        case FieldKind::Int:
            return (long long)v.number;
        case FieldKind::Bool:
            return v.flag;
        case FieldKind::Text:
            return v.text;
        case FieldKind::Color:
            // Channels use tidy() and not number(), so a full channel is written as 1.0, while a
            // vector's 1 is written as 1.
            return json::array(
                {tidy(v.color.r), tidy(v.color.g), tidy(v.color.b), tidy(v.color.a)});
        case FieldKind::Vec3:
            return json::array({number(v.vector.x), number(v.vector.y), number(v.vector.z)});
        case FieldKind::Object:
            if (SceneObject* o = v.object.get()) return o->path();
            return nullptr;
        case FieldKind::Component:
            if (Component* c = v.component.get())
                return c->object().path() + "#" + std::string(c->typeName());
            return nullptr;
        case FieldKind::List: {
            json items = json::array();
            for (const FieldValue& item : v.items) items.push_back(write(item));
            return items;
        }
    }
    return nullptr;
}

std::string FieldJson::expected(const FieldType& type) {
    switch (type.kind) {
        case FieldKind::Float:
            return "a number";
        case FieldKind::Int:
            return "a whole number within 32 bits";
        case FieldKind::Bool:
            return "true or false";
        case FieldKind::Text:
            return "a text";
        case FieldKind::Color:
            return "a colour [r, g, b, a] or {\"r\": .., \"g\": .., \"b\": .., \"a\": ..}";
        case FieldKind::Vec3:
            return "a vector [x, y, z]";
        case FieldKind::Object:
            return "an object path or null";
        case FieldKind::Component:
            return "the path of an object carrying the component, or null";
        case FieldKind::List:
            return "a list (of " + expected(elementOf(type)) + ")";
    }
    return "?";
}

std::optional<long long> FieldJson::wholeNumber(const json& j) {
    // This test must come first: is_number_integer() is also true for unsigned values, and 2^63
    // would pass it and then not fit a long long.
    if (j.is_number_unsigned() &&
        j.get<unsigned long long>() > (unsigned long long)std::numeric_limits<long long>::max())
        return std::nullopt;
    if (!j.is_number_integer()) return std::nullopt;
    return j.get<long long>();
}

std::optional<float> FieldJson::finiteFloat(const json& j) {
    if (!j.is_number()) return std::nullopt;
    const double d = j.get<double>();
    // The range is tested while the value is still a double, because converting one beyond float's
    // range is undefined. So 1e39 is refused before the cast.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(d);
}

namespace {

// Writes `j` as JSON until `out` holds `limit` characters: only the prefix
// that will be shown is ever formatted, so a huge or deeply nested value
// costs no more than a small one.
void writePrefix(const json& j, std::string& out, size_t limit) {
    if (out.size() >= limit) return;
    if (!j.is_structured()) {
        // A long string is cut before it is dumped, so its tail is never escaped.
        const std::string text = j.is_string() && j.get_ref<const std::string&>().size() > limit
                                     ? json(j.get_ref<const std::string&>().substr(0, limit)).dump()
                                     : j.dump();
        out += text;
        return;
    }
    out += j.is_object() ? '{' : '[';
    bool first = true;
    for (auto it = j.begin(); it != j.end() && out.size() < limit; ++it) {
        if (!first) out += ',';
        first = false;
        if (j.is_object()) out += json(it.key()).dump() + ':';
        writePrefix(*it, out, limit);
    }
    // Each open container still gets its bracket after the limit is reached, so `out` can end up
    // longer than `limit`; show() does the final cut.
    out += j.is_object() ? '}' : ']';
}

}  // namespace

std::string FieldJson::show(const json& j) {
    constexpr size_t kLongest = 60;
    std::string text;
    // One character more than is shown, so that a text of exactly 60 can be told from a longer
    // one. At 61 or more, the first 57 and "..." make 60 again.
    writePrefix(j, text, kLongest + 1);
    if (text.size() > kLongest) text = text.substr(0, kLongest - 3) + "...";
    return text;
}

// Falls back to a general phrase when the class is not registered, so the problem line still reads
// as a sentence.
std::string FieldJson::componentName(const FieldType& type, const ScriptRegistry& registry) {
    if (const ScriptInfo* info = registry.find(type.component)) return info->name;
    return "component of the type this field holds";
}

}  // namespace busline
