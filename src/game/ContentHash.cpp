/*
 * Feeds each listed file's path and bytes into one running hash and stops at the first file it
 * cannot read.
 */
#include "game/ContentHash.h"

#include "game/Fnv1a.h"
#include "platform/services/FileSystem.h"

namespace busline {


namespace {

// No content file comes near this; a bigger one is not content.
constexpr size_t kMaxFileBytes = 64u << 20;

}  // namespace

bool ContentHash::of(const std::string& folder, uint64_t& hash,
                     std::vector<std::string>& problems) {
    std::vector<std::string> found;
    std::string problem;
    if (!files::listFilesUnder(folder, found, problem)) {
        problems.push_back("cannot list the content folder \"" + folder + "\": " + problem);
        return false;
    }
    Fnv1a h;
    for (const std::string& file : found) {
        // Skipped before reading, so a note can neither change the hash nor make it fail.
        if (files::extensionOf(file) == ".md") continue;
        std::string bytes;
        if (!files::readFile(files::join(folder, file), kMaxFileBytes, bytes, problem)) {
            problems.push_back("cannot read the content file \"" + files::join(folder, file) +
                               "\": " + problem);
            return false;
        }
        h.text(file);
        h.text(bytes);
    }
    // Set only once every file has been read; on failure the caller's value stays as it was.
    hash = h.value();
    return true;
}

}  // namespace busline
