#include "game/ContentHash.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "game/Fnv1a.h"

namespace busline {

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> filesRead(const fs::path& folder, std::error_code& error) {
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file() && it->path().extension() != ".md")
            files.push_back(it->path().lexically_relative(folder));
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

bool ContentHash::of(const fs::path& folder, uint64_t& hash, std::vector<std::string>& problems) {
    std::error_code error;
    const std::vector<fs::path> files = filesRead(folder, error);
    if (error) {
        problems.push_back("cannot list the content folder \"" + folder.string() +
                           "\": " + error.message());
        return false;
    }
    Fnv1a h;
    for (const fs::path& file : files) {
        std::ifstream in(folder / file, std::ios::binary);
        if (!in) {
            problems.push_back("cannot read the content file \"" + (folder / file).string() + "\"");
            return false;
        }
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        h.text(file.generic_string());
        h.text(bytes);
    }
    hash = h.value();
    return true;
}

}  // namespace busline
