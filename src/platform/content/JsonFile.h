// Reading a JSON file the game did not write and cannot trust (scene and
// template files, scenarios, and any other description a loader reads).
// Every way it can go wrong comes back as a problem naming the file and the
// place, never as an exception, a hang or a flood of memory:
// - only a regular file is read (a folder, a device or a FIFO is refused
//   before it is opened), and only up to kMaxBytes;
// - nesting deeper than kMaxDepth is refused while parsing;
// - a number that does not fit a double ("1e999") is refused;
// - a key given twice in one object is refused (JSON keeps only the last,
//   which would silently drop the first).
// Internal to loaders: it pulls in nlohmann/json.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace busline {

class JsonFile {
  public:
    static constexpr size_t kMaxBytes = 16u << 20;
    static constexpr size_t kMaxDepth = 128;

    // Reads and parses `file`; false, with the problems appended, if it
    // cannot be read or is not acceptable JSON.
    static bool read(const std::string& file, nlohmann::json& out,
                     std::vector<std::string>& problems);
    // Parses `text` as if read from a file shown as `shown`.
    static bool parse(std::string_view text, const std::string& shown, nlohmann::json& out,
                      std::vector<std::string>& problems);
    // The bytes of a regular file of at most kMaxBytes; false, with a problem, otherwise.
    static bool readBytes(const std::string& file, std::string& out,
                          std::vector<std::string>& problems);
};

}  // namespace busline
