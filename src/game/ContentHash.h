// The hash of what the game reads from its content folder: every file under
// it except the notes (*.md), in the order of their paths relative to the
// folder, each with its path and its bytes. A recording carries it, so a
// replay against content that changed since is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace busline {

class ContentHash {
  public:
    // False, with the problem appended, when a file cannot be read.
    static bool of(const std::string& folder, uint64_t& hash,
                   std::vector<std::string>& problems);
};

}  // namespace busline
