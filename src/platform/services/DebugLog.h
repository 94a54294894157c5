// The debug log: one line per message, no levels. Tests read it back; the
// game can echo it to standard error. Only the most recent lines are kept so
// a long session (the driver logs every walking frame) stays bounded.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace busline {

class DebugLog {
  public:
    static constexpr size_t kKeptLines = 20000;

    void write(std::string line);
    const std::deque<std::string>& lines() const { return lines_; }
    // Lines written since the log was created, including ones no longer kept.
    size_t written() const { return written_; }
    bool contains(std::string_view line) const;
    void setEcho(bool echo) { echo_ = echo; }
    void clear() { lines_.clear(); }

  private:
    std::deque<std::string> lines_;
    size_t written_ = 0;
    bool echo_ = false;
};

}  // namespace busline
