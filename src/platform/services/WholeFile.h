// Writes a file whole, checked to the close: a write the disk refused, a
// full disk found only when the data is flushed, or a file that cannot be
// written at all (a folder, /proc) is an error naming the file and the cause,
// never a file left short while the caller reports success.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace busline {

// Empty when every byte reached the file and it closed cleanly; else why not.
std::string writeWholeFile(const std::filesystem::path& file, const void* data, size_t size);

}  // namespace busline
