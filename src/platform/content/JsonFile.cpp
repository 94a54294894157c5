#include "platform/content/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <set>

namespace busline {

using nlohmann::json;
namespace fs = std::filesystem;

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
std::string reason(const json::exception& e) {
    std::string what = e.what();
    const size_t bracket = what.find("] ");
    if (bracket != std::string::npos) what = what.substr(bracket + 2);
    const size_t at = what.find(": ", what.find("parse error"));
    return what.starts_with("parse error") && at != std::string::npos ? what.substr(at + 2) : what;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string sizeText(size_t bytes) {
    return std::to_string(bytes) + " bytes";
}

struct Refused {
    std::string text;
};

// Follows the parse as it goes, to refuse what the parser itself accepts
// (duplicate keys, deep nesting) and to say where a value stands, as a JSON
// pointer, when the parser stops inside it.
class Watcher {
  public:
    bool event(json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                if (frames_.size() >= JsonFile::kMaxDepth)
                    throw Refused{"nested deeper than " + std::to_string(JsonFile::kMaxDepth) +
                                  " levels"};
                frames_.push_back({event == json::parse_event_t::object_start, {}, {}, 0});
                break;
            case json::parse_event_t::key: {
                Frame& frame = frames_.back();
                frame.key = parsed.get<std::string>();
                if (!frame.keys.insert(frame.key).second)
                    duplicates_.push_back(pointer(frames_.size() - 1) + ": the key \"" + frame.key +
                                          "\" is given twice in one object");
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                frames_.pop_back();
                finishedValue();
                break;
            case json::parse_event_t::value:
                finishedValue();
                break;
        }
        return true;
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
    const std::vector<std::string>& duplicates() const { return duplicates_; }

  private:
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;
        size_t index;
    };

    void finishedValue() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }

    std::vector<Frame> frames_;
    std::vector<std::string> duplicates_;
};

}  // namespace

bool JsonFile::readBytes(const fs::path& file, std::string& out,
                         std::vector<std::string>& problems) {
    const std::string shown = file.string();
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        problems.push_back(shown + ": cannot be read" +
                           (errno == ENOENT ? "" : ": " + std::string(std::strerror(errno))));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        problems.push_back(shown + ": cannot be read: " + kindOf(info.st_mode) + ", not a file");
        return false;
    }
    if (size_t(info.st_size) > kMaxBytes) {
        problems.push_back(shown + ": is " + sizeText(size_t(info.st_size)) + ", more than the " +
                           sizeText(kMaxBytes) + " a file may hold");
        return false;
    }
    // Non-blocking, so a file swapped for a FIFO since the check cannot hang the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problems.push_back(shown + ": cannot be read: " + std::strerror(errno));
        return false;
    }
    std::string bytes;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        bytes.append(buffer, size_t(got));
        ok = bytes.size() <= kMaxBytes;
    }
    const int error = errno;
    ::close(fd);
    if (!ok) {
        problems.push_back(shown + ": cannot be read" +
                           (bytes.size() > kMaxBytes ? ": it grew past " + sizeText(kMaxBytes)
                                                     : ": " + std::string(std::strerror(error))));
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool JsonFile::parse(std::string_view text, const std::string& shown, json& out,
                     std::vector<std::string>& problems) {
    Watcher watcher;
    const json::parser_callback_t follow = [&watcher](int, json::parse_event_t event,
                                                      json& parsed) {
        return watcher.event(event, parsed);
    };
    try {
        out = json::parse(text, follow);
    } catch (const json::parse_error& e) {
        problems.push_back(shown + ":" + lineAndColumn(text, e.byte) +
                           ": malformed JSON: " + reason(e));
        return false;
    } catch (const json::exception& e) {
        problems.push_back(shown + ": at " + watcher.pointer() + ": " + reason(e));
        return false;
    } catch (const Refused& e) {
        problems.push_back(shown + ": at " + watcher.pointer() + ": " + e.text);
        return false;
    } catch (const std::bad_alloc&) {
        problems.push_back(shown + ": too large to hold in memory");
        return false;
    }
    for (const std::string& d : watcher.duplicates()) problems.push_back(shown + ": at " + d);
    return watcher.duplicates().empty();
}

bool JsonFile::read(const fs::path& file, json& out, std::vector<std::string>& problems) {
    std::string text;
    return readBytes(file, text, problems) && parse(text, file.string(), out, problems);
}

}  // namespace busline
