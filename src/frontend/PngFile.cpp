// The one place that compiles stb's image reader and writer, kept static so
// they never clash with a copy in a shared library.
#include "frontend/PngFile.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "platform/services/FileSystem.h"

namespace busline::frontend {

namespace {

// The encoder hands the picture over in pieces; the file layer writes it
// whole, checked to the close.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

std::string writePng(const std::string& file, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
        return "cannot write " + file + ": the image has no pixels";
    std::string png;
    if (!stbi_write_png_to_func(appendBytes, &png, image.width, image.height, 4,
                                image.rgba.data(), image.width * 4))
        return "cannot write " + file + ": the picture could not be encoded";
    std::string problem;
    files::writeFile(file, png, problem);
    return problem;
}

std::string readPng(const std::string& file, Image& image) {
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    if (!pixels) return "cannot read " + file + ": " + stbi_failure_reason();
    image.rgba.assign(pixels, pixels + size_t(image.width) * size_t(image.height) * 4);
    stbi_image_free(pixels);
    return {};
}

}  // namespace busline::frontend
