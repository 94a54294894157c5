/*
 * Turns one poll into a checksummed line of words and back again. Writing goes through `record`,
 * which formats the numbers, escapes the object paths, names the keys and ends with `sealed`.
 * Reading runs the other way: the caller takes the checksum off with `unsealed`, then
 * `parseRecord` splits the text by `words` and checks each one. Both directions rely on the same
 * word order, so a change to one needs the same change in the other.
 */
#include "recording/RecordingLine.h"

#include <charconv>
#include <cstdio>

#include "game/Fnv1a.h"
#include "platform/services/NumberText.h"

namespace busline {

namespace {

struct KeyName {
    GameKey key;
    const char* name;
};

// Both directions read this table. A key without a row is written as "?", which `keyNamed`
// refuses, so a new GameKey needs a row before its recordings can be read back.
constexpr KeyName kKeyNames[] = {
    {GameKey::Horn, "horn"},
    {GameKey::Pause, "pause"},
    {GameKey::Camera, "camera"},
    {GameKey::Recover, "recover"},
};

const char* keyName(GameKey key) {
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return "?";
}

std::optional<GameKey> keyNamed(std::string_view name) {
    for (const KeyName& k : kKeyNames)
        if (name == k.name) return k.key;
    return std::nullopt;
}

bool needsEscape(char c) {
    return c == '%' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string RecordingLine::checksum(std::string_view text) {
    Fnv1a h;
    h.raw(text);
    char out[9];
    // Only the low 32 bits are kept, zero-padded so the word has a fixed width; the ninth char
    // holds the terminator.
    std::snprintf(out, sizeof out, "%08x", unsigned(h.value() & 0xffffffffu));
    return out;
}

namespace {

template <class T>
bool parse(std::string_view word, T& out) {
    return parseNumber(word, out);
}

bool parseFlag(std::string_view word, bool& out) {
    if (word != "0" && word != "1") return false;
    out = word == "1";
    return true;
}

// Reads a count and then that many words with `each`; false if they are not there.
template <class Each>
bool counted(const std::vector<std::string_view>& w, size_t& at, Each each) {
    size_t count = 0;
    // A count above the number of words left is refused before the loop, which keeps `w[at++]` in
    // bounds: for "2 a b", two words remain after the count and both are read.
    if (at >= w.size() || !parse(w[at++], count) || count > w.size() - at) return false;
    for (size_t i = 0; i < count; ++i)
        if (!each(w[at++])) return false;
    return true;
}

}  // namespace

std::string RecordingLine::escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (!needsEscape(c)) {
            out += c;
            continue;
        }
        char code[4];
        std::snprintf(code, sizeof code, "%%%02X", unsigned(static_cast<unsigned char>(c)));
        out += code;
    }
    // An empty word would be lost between two spaces. The lone "%" cannot be mistaken for a real
    // percent sign, which is written "%25".
    return out.empty() ? "%" : out;  // a lone "%" is the empty text
}

std::optional<std::string> RecordingLine::unescape(std::string_view text) {
    if (text == "%") return std::string();
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned code = 0;
        if (i + 2 >= text.size()) return std::nullopt;
        auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, code, 16);
        // `from_chars` stops without an error at the first character that is no hex digit, so for
        // "%2G" only the end position shows that a digit is missing.
        if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
        out += char(code);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> RecordingLine::words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    // With `<=`, an empty line still gives one empty word, so callers may read the first word
    // unchecked. The words are views into `line`, which must outlive them.
    while (start <= line.size()) {
        const size_t space = line.find(' ', start);
        const size_t end = space == std::string_view::npos ? line.size() : space;
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

std::string RecordingLine::sealed(const std::string& text) {
    return text + " " + checksum(text);
}

std::optional<std::string_view> RecordingLine::unsealed(std::string_view line) {
    // The text has spaces of its own and the checksum has none, so the last space is the one that
    // parts them.
    const size_t space = line.rfind(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view text = line.substr(0, space);
    if (line.substr(space + 1) != checksum(text)) return std::nullopt;
    return text;
}

std::string RecordingLine::number(double x) {
    char out[32];
    auto [end, error] = std::to_chars(out, out + sizeof out, x);
    return std::string(out, error == std::errc() ? end : out);
}

// `to_chars` gives the shortest digits that read back as the same value. Axes need this float
// overload: 0.1f is written "0.1", where the double one would spell out its longer widened value.
std::string RecordingLine::number(float x) {
    char out[32];
    auto [end, error] = std::to_chars(out, out + sizeof out, x);
    return std::string(out, error == std::errc() ? end : out);
}

// A step poll at frame 0 with full throttle, steer -0.5, boost on, no presses and the horn key
// gives "1 s 0 1 0 -0.5 0 1 0 1 horn" before its checksum.
std::string RecordingLine::record(size_t index, const PollRecord& r) {
    const DriveInput& d = r.input.drive;
    std::string text = std::to_string(index) + (r.step ? " s " : " f ") + std::to_string(r.frame);
    for (float axis : {d.throttle, d.brake, d.steer}) text += " " + number(axis);
    text += std::string(" ") + (d.handbrake ? "1" : "0") + " " + (d.boost ? "1" : "0");
    text += " " + std::to_string(r.input.presses.size());
    for (const std::string& path : r.input.presses) text += " " + escape(path);
    text += " " + std::to_string(r.input.keys.size());
    for (GameKey key : r.input.keys) text += std::string(" ") + keyName(key);
    return sealed(text);
}

// Presses and keys are appended, so `out` must come in fresh; after a fault it may be partly
// filled.
std::string RecordingLine::parseRecord(std::string_view text, size_t index, PollRecord& out) {
    const std::vector<std::string_view> w = words(text);
    size_t number = 0;
    // Eight fixed words and two counts make ten, the length of a record with no presses or keys.
    if (w.size() < 10 || !parse(w[0], number)) return "not a record";
    if (number != index)
        return "numbered " + std::string(w[0]) + " where record " + std::to_string(index) +
               " belongs";
    if (w[1] != "s" && w[1] != "f") return "its kind is \"" + std::string(w[1]) + "\", not s or f";
    out.step = w[1] == "s";
    DriveInput& d = out.input.drive;
    if (!parse(w[2], out.frame) || !parse(w[3], d.throttle) || !parse(w[4], d.brake) ||
        !parse(w[5], d.steer) || !parseFlag(w[6], d.handbrake) || !parseFlag(w[7], d.boost))
        return "a frame number, axis or switch is not a number";
    // Written as negated ranges so that a NaN, for which every comparison is false, is refused
    // too.
    if (!(d.throttle >= 0 && d.throttle <= 1) || !(d.brake >= 0 && d.brake <= 1) ||
        !(d.steer >= -1 && d.steer <= 1))
        return "an axis is out of its range (throttle and brake 0 to 1, steer -1 to 1)";
    size_t at = 8;
    const bool presses = counted(w, at, [&](std::string_view word) {
        std::optional<std::string> path = unescape(word);
        if (path) out.input.presses.push_back(std::move(*path));
        return path.has_value();
    });
    if (!presses) return "its presses do not read";
    const bool keys = counted(w, at, [&](std::string_view word) {
        std::optional<GameKey> key = keyNamed(word);
        if (key) out.input.keys.push_back(*key);
        return key.has_value();
    });
    if (!keys) return "its keys do not read";
    if (at != w.size()) return "it has words after its keys";
    return {};
}

}  // namespace busline
