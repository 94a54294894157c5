/*
 * Holds log lines in a bounded queue: write drops the oldest beyond the limit, and contains
 * matches whole kept lines, not parts.
 */
#include "platform/services/DebugLog.h"

#include <algorithm>
#include <iostream>

namespace busline {

void DebugLog::write(std::string line) {
    if (echo_) std::cerr << line << '\n';
    ++written_;
    lines_.push_back(std::move(line));
    if (lines_.size() > kKeptLines) lines_.pop_front();
}

bool DebugLog::contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

}  // namespace busline
