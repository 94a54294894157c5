/*
 * Truncates or creates the file, then writes until no bytes are left, picking up after short or
 * interrupted writes; the first step that fails ends it with an error text.
 */
#include "platform/services/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace busline {

std::string writeWholeFile(const std::filesystem::path& file, const void* data, size_t size) {
    const auto failed = [&](int error) {
        return "cannot write " + file.string() + ": " + std::strerror(error);
    };
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return failed(errno);
    const char* at = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        const ssize_t wrote = ::write(fd, at, left);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // A write of 0 bytes sets no errno, so it counts as a full disk; the code is kept
            // before close() can change errno.
            const int error = wrote < 0 ? errno : ENOSPC;
            ::close(fd);
            return failed(error);
        }
        at += wrote;
        left -= size_t(wrote);
    }
    // A network or full disk may report a failed write only here.
    if (::close(fd) != 0) return failed(errno);
    return {};
}

}  // namespace busline
