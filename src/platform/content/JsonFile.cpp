#include "platform/content/JsonFile.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "platform/services/FileSystem.h"

namespace busline {

using nlohmann::json;

namespace {

// "line:column" of a byte offset (1-based, as the parser counts) in `text`.
std::string lineAndColumn(std::string_view text, size_t byte) {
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

// The parser's own words, without its exception number and position prefix.
std::string reason(const nlohmann::detail::exception& e) {
    std::string what = e.what();
    const size_t bracket = what.find("] ");
    if (bracket != std::string::npos) what = what.substr(bracket + 2);
    const size_t at = what.find(": ", what.find("parse error"));
    return what.starts_with("parse error") && at != std::string::npos ? what.substr(at + 2) : what;
}

// Builds the value as the parser reads it, never throwing: refuses what the
// parser itself accepts (duplicate keys, deep nesting), keeps the parser's
// own complaint with its place, and says where a value stands, as a JSON
// pointer, when the parse stops inside it.
class Builder {
  public:
    explicit Builder(json& root) : root_(root) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(json::number_integer_t value) { return put(value); }
    bool number_unsigned(json::number_unsigned_t value) { return put(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return put(value); }
    bool string(json::string_t& value) { return put(std::move(value)); }
    bool binary(json::binary_t& value) { return put(json::binary(std::move(value))); }
    bool start_object(size_t) { return open(json::object(), true); }
    bool start_array(size_t) { return open(json::array(), false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(json::string_t& key) {
        Frame& frame = frames_.back();
        frame.key = key;
        if (!frame.keys.insert(frame.key).second)
            duplicates_.push_back(pointer(frames_.size() - 1) + ": the key \"" + frame.key +
                                  "\" is given twice in one object");
        return true;
    }

    bool parse_error(size_t byte, const std::string&, const nlohmann::detail::exception& e) {
        failed_ = true;
        malformed_ = e.id < 200;
        byte_ = byte;
        complaint_ = reason(e);
        return false;
    }

    // Where the value being parsed stands, down through the first `levels` containers.
    std::string pointer(size_t levels = SIZE_MAX) const {
        std::string out;
        for (size_t i = 0; i < std::min(levels, frames_.size()); ++i) {
            const Frame& f = frames_[i];
            out += "/" + (f.object ? f.key : std::to_string(f.index));
        }
        return out.empty() ? "/" : out;
    }

    bool failed() const { return failed_; }
    // A syntax error (at byte()), rather than a value the parser refused.
    bool malformed() const { return malformed_; }
    size_t byte() const { return byte_; }
    const std::string& complaint() const { return complaint_; }
    const std::vector<std::string>& duplicates() const { return duplicates_; }

  private:
    struct Frame {
        json* value;
        bool object;
        std::set<std::string> keys;
        std::string key;
        size_t index;
    };

    // The place the next value goes: the root, the open array's end or the open object's key.
    json* slot() {
        if (frames_.empty()) return &root_;
        Frame& frame = frames_.back();
        json& container = *frame.value;
        if (frame.object) return &container[frame.key];
        container.push_back(nullptr);
        return &container.back();
    }

    bool put(json value) {
        *slot() = std::move(value);
        finishedValue();
        return true;
    }

    bool open(json empty, bool object) {
        if (frames_.size() >= JsonFile::kMaxDepth) {
            failed_ = true;
            complaint_ = "nested deeper than " + std::to_string(JsonFile::kMaxDepth) + " levels";
            return false;
        }
        json* value = slot();
        *value = std::move(empty);
        frames_.push_back({value, object, {}, {}, 0});
        return true;
    }

    bool close() {
        frames_.pop_back();
        finishedValue();
        return true;
    }

    void finishedValue() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }

    json& root_;
    std::vector<Frame> frames_;
    std::vector<std::string> duplicates_;
    bool failed_ = false;
    bool malformed_ = false;
    size_t byte_ = 0;
    std::string complaint_;
};

}  // namespace

bool JsonFile::readBytes(const std::string& file, std::string& out,
                         std::vector<std::string>& problems) {
    std::string problem;
    if (files::readFile(file, kMaxBytes, out, problem)) return true;
    problems.push_back(std::move(problem));
    return false;
}

bool JsonFile::parse(std::string_view text, const std::string& shown, json& out,
                     std::vector<std::string>& problems) {
    json parsed;
    Builder builder(parsed);
    json::sax_parse(text, &builder);
    if (builder.failed()) {
        if (builder.malformed())
            problems.push_back(shown + ":" + lineAndColumn(text, builder.byte()) +
                               ": malformed JSON: " + builder.complaint());
        else
            problems.push_back(shown + ": at " + builder.pointer() + ": " + builder.complaint());
        return false;
    }
    for (const std::string& d : builder.duplicates()) problems.push_back(shown + ": at " + d);
    if (!builder.duplicates().empty()) return false;
    out = std::move(parsed);
    return true;
}

bool JsonFile::read(const std::string& file, json& out, std::vector<std::string>& problems) {
    std::string text;
    return readBytes(file, text, problems) && parse(text, file, out, problems);
}

}  // namespace busline
