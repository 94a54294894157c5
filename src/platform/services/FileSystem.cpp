/*
 * File and path helpers over POSIX calls that report failure through return values and, in many
 * cases, a problem text, without throwing on a failed call. The name functions work on text alone,
 * except that absolute asks the system for the current folder and for links. readFile checks size
 * and kind both before and while reading, writeFile replaces a file in one step through a
 * temporary one, and Writer streams bytes and remembers its first failure until close.
 */
#include "platform/services/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace busline::files {

namespace {

std::string because(int error) {
    return std::string(": ") + std::strerror(error);
}

const char* kindText(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string sizeText(size_t bytes) {
    return std::to_string(bytes) + " bytes";
}

// "a/./b/../c" as "a/c", by name alone.
std::string normalised(std::string_view path) {
    std::vector<std::string> names;
    // A ".." removes the name before it. With nothing to remove it is kept in a relative path, so
    // "../a" stays as it is, but dropped at the root, where "/../a" becomes "/a".
    const bool rooted = path.starts_with('/');
    size_t at = 0;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view name = path.substr(at, end - at);
        if (name == ".." && !names.empty() && names.back() != "..")
            names.pop_back();
        else if (!name.empty() && name != "." && !(name == ".." && rooted))
            names.emplace_back(name);
        at = end + 1;
    }
    std::string out = rooted ? "/" : "";
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "/" : "") + names[i];
    return out.empty() ? "." : out;
}

// Syncing the folder makes a rename in it last through a crash. EINVAL and ENOTSUP count as
// success, since some file systems cannot sync a folder.
bool syncFolderOf(const std::string& path) {
    const std::string folder = parentOf(path);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}

// Walks depth first and adds paths relative to root, such as "sub/a.txt". The first folder that
// cannot be listed ends the walk, leaving the files found so far in the list.
bool listInto(const std::string& root, const std::string& relative, std::vector<std::string>& files,
              std::string& problem) {
    std::vector<std::string> names;
    if (!listFolder(join(root, relative), names, problem)) return false;
    for (const std::string& name : names) {
        const std::string inner = join(relative, name);
        const Kind kind = kindOf(join(root, inner));
        if (kind == Kind::regular) files.push_back(inner);
        if (kind == Kind::folder && !listInto(root, inner, files, problem)) return false;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- names

std::string join(std::string_view folder, std::string_view name) {
    // A rooted name replaces the folder altogether, so joining "a" and "/b" gives "/b".
    if (folder.empty() || name.starts_with('/')) return std::string(name);
    if (name.empty()) return std::string(folder);
    std::string out(folder);
    if (!out.ends_with('/')) out += '/';
    return out += name;
}

// Trailing slashes are ignored: "a/b/" gives "a", "/a" gives "/", and a bare "a" gives an empty
// string, which the folder functions here read as the current folder.
std::string parentOf(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

std::string nameOf(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string stemOf(std::string_view path) {
    const std::string name = nameOf(path);
    const size_t dot = name.rfind('.');
    // Only the last dot counts, so "a.tar.gz" gives "a.tar". A leading dot belongs to the name, so
    // ".profile" is all stem and has no extension.
    return dot == std::string::npos || dot == 0 || name == ".." ? name : name.substr(0, dot);
}

std::string extensionOf(std::string_view path) {
    const std::string name = nameOf(path);
    return name.substr(stemOf(name).size());
}

std::string absolute(std::string_view path) {
    std::string whole(path);
    if (!path.starts_with('/')) {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here)) whole = join(here, path);
    }
#ifndef __wasi__  // WASI has no realpath: its preopened folders hold no links to follow
    char resolved[PATH_MAX];
    // realpath fails when part of the path does not exist; the path is then tidied by name alone,
    // without following links.
    if (::realpath(whole.c_str(), resolved)) return resolved;
#endif
    return normalised(whole);
}

std::string programFile() {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, size_t(n)) : std::string();
}

// ---------------------------------------------------------------- looking

Kind kindOf(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link is reported as what it points to and a dangling one as
    // missing.
    if (::stat(path.c_str(), &info) != 0) return Kind::missing;
    if (S_ISREG(info.st_mode)) return Kind::regular;
    return S_ISDIR(info.st_mode) ? Kind::folder : Kind::other;
}

// Zero can mean an empty file, a missing one or something that is not a regular file.
size_t sizeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return size_t(info.st_size);
}

bool listFolder(const std::string& folder, std::vector<std::string>& names, std::string& problem) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) {
        problem = "cannot list the folder \"" + folder + "\"" + because(errno);
        return false;
    }
    names.clear();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // readdir gives no particular order; sorting makes the listing repeatable.
    std::sort(names.begin(), names.end());
    return true;
}

bool listFilesUnder(const std::string& folder, std::vector<std::string>& files,
                    std::string& problem) {
    files.clear();
    return listInto(folder, "", files, problem);
}

// ---------------------------------------------------------------- reading

bool readFile(const std::string& path, size_t limit, std::string& out, std::string& problem) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        problem = path + ": cannot be read" + (errno == ENOENT ? "" : because(errno));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = path + ": cannot be read: " + kindText(info.st_mode) + ", not a file";
        return false;
    }
    if (size_t(info.st_size) > limit) {
        problem = path + ": is " + sizeText(size_t(info.st_size)) + ", more than the " +
                  sizeText(limit) + " a file may hold";
        return false;
    }
    // Non-blocking, so a file swapped for a pipe since the check cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = path + ": cannot be read" + because(errno);
        return false;
    }
    std::string bytes;
    // The open descriptor is checked again because the path may have come to name something else
    // since the stat.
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
        // Tested after each append, so a file that grows while being read is given up at most one
        // buffer past the limit.
        ok = bytes.size() <= limit;
    }
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!ok) {
        problem = path + ": cannot be read" +
                  (bytes.size() > limit ? ": it grew past " + sizeText(limit) : because(error));
        return false;
    }
    // The caller's string changes only after a complete read.
    out = std::move(bytes);
    return true;
}

// ---------------------------------------------------------------- changing

bool writeFile(const std::string& path, std::string_view bytes, std::string& problem) {
    // The temporary file sits beside the target so that the rename stays on one file system and
    // replaces it atomically; readers see the old content or the new, never a part. The process id
    // keeps two processes from sharing one temporary file.
    const std::string temporary = path + ".writing-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        problem = "cannot write \"" + path + "\"" + because(errno);
        return false;
    }
    size_t done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        ok = put > 0;
        if (ok) done += size_t(put);
    }
    // The bytes must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    ok = ok && ::fsync(fd) == 0;
    int error = errno;
    // Closing can report a late write error, but it must not replace an earlier one.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        problem = "cannot write \"" + path + "\"" + because(error);
        return false;
    }
    syncFolderOf(path);
    return true;
}

bool makeFolders(const std::string& path, std::string& problem) {
    if (path.empty() || isFolder(path)) return true;
    // Parents come first: for "a/b/c" the calls go down to "a", then make "a", "a/b" and "a/b/c"
    // on the way back.
    const std::string parent = parentOf(path);
    if (!parent.empty() && parent != path && !makeFolders(parent, problem)) return false;
    // Another process may create the folder after the check above, which is as good as making it
    // here.
    if (::mkdir(path.c_str(), 0755) != 0 && !(errno == EEXIST && isFolder(path))) {
        problem = "cannot make the folder \"" + path + "\"" + because(errno);
        return false;
    }
    return true;
}

bool rename(const std::string& from, const std::string& to, std::string& problem) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    problem = "cannot rename \"" + from + "\" to \"" + to + "\"" + because(errno);
    return false;
}

bool renameIfFree(const std::string& from, const std::string& to, std::string& problem) {
    // A hard link fails when the name is taken, where rename would replace it;
    // a host without links (WASI on some file systems) checks, then renames.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    // A taken name returns false with problem left untouched, which lets the caller tell it from a
    // real failure.
    if (errno == EEXIST) return false;
    if (exists(to)) return false;
    return rename(from, to, problem);
}

bool remove(const std::string& path) {
    // A file that is already gone counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// ---------------------------------------------------------------- Writer

Writer::Writer(std::string path) : path_(std::move(path)) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) fail("open");
}

Writer::~Writer() {
    // A close here reports nothing, so a caller that needs to know whether the bytes were written
    // must call close() first.
    if (file_) std::fclose(file_);
}

void Writer::write(std::string_view bytes) {
    // After the first failure later writes are ignored, and close() reports it.
    if (!file_ || !problem_.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail("write");
}

bool Writer::close() {
    if (!file_) return false;
    // fwrite may only have filled the buffer, so a full disk can first show up at this flush.
    if (std::fflush(file_) != 0) fail("write");
    if (std::fclose(file_) != 0) fail("close");
    // Cleared so that the destructor does not close the file again; a second close() returns
    // false.
    file_ = nullptr;
    return problem_.empty();
}

void Writer::fail(const char* doing) {
    // Only the first problem is kept, as later ones tend to follow from it. errno is read here, so
    // call this straight after the failing call.
    if (problem_.empty())
        problem_ = std::string("cannot ") + doing + " \"" + path_ + "\"" + because(errno);
}

}  // namespace busline::files
