// The game's one way to the file system: a thin layer over POSIX and C's
// stdio, which every host has (a desktop, and WebAssembly's WASI with its
// preopened folders), where the C++ library's streams and std::filesystem are
// not always there. Paths are plain strings with '/' between names. Nothing
// here throws: every call says whether it worked, and a problem is a whole
// sentence naming the file, ready for the report.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace busline::files {

// ---------------------------------------------------------------- names

// `folder` and `name` with one '/' between them; `name` alone if `folder` is
// empty or `name` is absolute.
std::string join(std::string_view folder, std::string_view name);
// Everything before the last '/' ("" for a bare name, "/" for a name at the root).
std::string parentOf(std::string_view path);
// The last name of `path`.
std::string nameOf(std::string_view path);
// The last name without its extension ("level03" of "levels/level03.json").
std::string stemOf(std::string_view path);
// The extension of the last name with its dot (".json"), or "".
std::string extensionOf(std::string_view path);
// `path` from the working folder, if it is relative; with "." and ".." resolved
// by name, and through symbolic links as far as the path exists.
std::string absolute(std::string_view path);
// The running program's own file, where the host says; "" otherwise.
std::string programFile();

// ---------------------------------------------------------------- looking

enum class Kind { missing, regular, folder, other };
Kind kindOf(const std::string& path);
inline bool exists(const std::string& path) {
    return kindOf(path) != Kind::missing;
}
inline bool isRegularFile(const std::string& path) {
    return kindOf(path) == Kind::regular;
}
inline bool isFolder(const std::string& path) {
    return kindOf(path) == Kind::folder;
}
// How big a regular file is; 0 if it is not there.
size_t sizeOf(const std::string& path);

// The names in `folder` (not "." and ".."), sorted; false, with a problem, if
// it cannot be listed.
bool listFolder(const std::string& folder, std::vector<std::string>& names, std::string& problem);
// Every regular file under `folder`, at any depth, as a path relative to it,
// in path order (name by name, a folder's files where its name sorts);
// false, with a problem, if a folder on the way cannot be listed.
bool listFilesUnder(const std::string& folder, std::vector<std::string>& files,
                    std::string& problem);

// ---------------------------------------------------------------- reading

// The bytes of the regular file `path`, of at most `limit` bytes. A folder, a
// device, a pipe or a socket is refused before it is opened (a pipe could hang
// the read, a device never end); a file past the limit is refused unread.
bool readFile(const std::string& path, size_t limit, std::string& out, std::string& problem);

// ---------------------------------------------------------------- changing

// Writes `bytes` as the whole of `path`, atomically: into a file beside it,
// flushed to the disk and closed with every error checked, then renamed over
// it. On failure `path` is as it was.
bool writeFile(const std::string& path, std::string_view bytes, std::string& problem);
// `path` and the folders above it, as needed.
bool makeFolders(const std::string& path, std::string& problem);
// Renames `from` to `to`, replacing `to` if it is a file.
bool rename(const std::string& from, const std::string& to, std::string& problem);
// Renames `from` to `to` only if nothing is at `to`; false if something is,
// or if it failed (with the problem).
bool renameIfFree(const std::string& from, const std::string& to, std::string& problem);
// Removes the file `path`; true if it is gone (or was never there).
bool remove(const std::string& path);

// A file written as a run goes (a recording): opened for writing, appended to,
// and closed checked. Every failure is kept as the first problem, and later
// writes do nothing.
class Writer {
  public:
    explicit Writer(std::string path);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void write(std::string_view bytes);
    // Flushes and closes; false if anything written since the start was lost.
    bool close();
    bool good() const { return problem_.empty(); }
    // Empty while all is well.
    const std::string& problem() const { return problem_; }
    const std::string& path() const { return path_; }

  private:
    void fail(const char* doing);

    std::string path_;
    std::FILE* file_ = nullptr;
    std::string problem_;
};

}  // namespace busline::files
