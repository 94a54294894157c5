// Level descriptions for the world tests: the game's own, and small ones
// written to a file of their own per test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace busline::world::test {

inline std::filesystem::path sourceDir() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

inline std::filesystem::path contentLevel(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", n);
    return sourceDir() / "content" / "levels" / name;
}

// Writes `text` to a file named after the running test and `stem`.
inline std::filesystem::path writeDescription(const std::string& stem, const std::string& text) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string(info->test_suite_name()) + "_" + info->name() + "_" + stem + ".json";
    for (char& c : name)
        if (c == '/') c = '_';
    const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
}

}  // namespace busline::world::test
