// PNG files of rendered frames: screenshots written, and read back by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace busline::frontend {

// Rows top to bottom, four bytes (RGBA) a pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Empty on success, else what went wrong and where.
std::string writePng(const std::string& file, const Image& image);
std::string readPng(const std::string& file, Image& image);

}  // namespace busline::frontend
