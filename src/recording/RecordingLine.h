// The lines of a recording file, written and read in one place so the two
// agree: the words of a line are separated by single spaces, texts (object
// paths, setting keys) are escaped so they hold no space, and every record and
// the header carry a checksum, so a damaged line is found and named.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recording/Recording.h"

namespace busline {

class RecordingLine {
  public:
    static constexpr const char* kMagic = "busline-recording";

    // "%", spaces, tabs and line breaks as %XX.
    static std::string escape(std::string_view text);
    static std::optional<std::string> unescape(std::string_view text);
    static std::vector<std::string_view> words(std::string_view line);

    // Eight hex digits of the text's FNV-1a hash.
    static std::string checksum(std::string_view text);
    // A line's text and its checksum word appended.
    static std::string sealed(const std::string& text);
    // The line without its checksum word, if the checksum matches.
    static std::optional<std::string_view> unsealed(std::string_view line);

    static std::string number(double x);
    static std::string number(float x);
    static std::string record(size_t index, const PollRecord& r);
    // Empty when the words make a record numbered `index`; else what is wrong.
    static std::string parseRecord(std::string_view text, size_t index, PollRecord& out);
};

}  // namespace busline
