// The scratch folder a fuzz target writes its input into, one per process,
// emptied before every input so no run sees the files of the one before.
// A target for another file loader needs only this and a few lines: write
// the bytes where the loader looks, call the loader, and ignore its verdict
// (a refused file is a correct answer; only a crash, a hang or a leak is a
// finding).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace busline::fuzz {

class FuzzFolder {
  public:
    FuzzFolder()
        : root_(std::filesystem::temp_directory_path() /
                ("busline-fuzz-" + std::to_string(getpid()))) {}

    // Removes everything written for the last input and returns the folder.
    const std::filesystem::path& fresh() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        std::filesystem::create_directories(root_, ec);
        return root_;
    }

    static void write(const std::filesystem::path& file, std::string_view bytes) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
    }

    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// Splits an input into files at lines holding only "=====", so one input can
// carry a scene and the template files it includes.
inline std::vector<std::string_view> parts(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSeparator = "\n=====\n";
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t at; (at = all.find(kSeparator, start)) != std::string_view::npos;
         start = at + kSeparator.size())
        out.push_back(all.substr(start, at - start));
    out.push_back(all.substr(start));
    return out;
}

// The repository's tests/ folder, for fixtures an input may name.
inline std::filesystem::path testsFolder() {
    return std::filesystem::path(BUSLINE_SOURCE_DIR) / "tests";
}

}  // namespace busline::fuzz
