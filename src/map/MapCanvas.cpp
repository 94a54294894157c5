/*
 * Paints shapes into a picture of three bytes per pixel, stored row by row from the top, and
 * encodes it as a PNG. Every shape ends in blend(), which clips to the picture and mixes the
 * colour into what is already there, so the order of the drawing calls decides what lies on top.
 * Lines and rectangles are turned into polygons, while discs and text bring their own coverage for
 * soft edges. Pixel x covers x to x + 1, so shapes are tested at its centre, x + 0.5.
 */
#include "map/MapCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "map/MapFont.h"
#include "platform/services/FileSystem.h"

#include <stb_image_write.h>

namespace busline::map {

namespace {

// The encoder hands the picture over in pieces; the file layer writes it
// whole, checked to the close.
void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Clamping comes first because converting
// an out-of-range float to a byte is undefined.
unsigned char channel(float v) {
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

// The background's alpha is ignored, as the picture stores none. The sizes are widened before
// multiplying so that the product is not computed in int.
MapCanvas::MapCanvas(int width, int height, Color background)
    : width_(width), height_(height), rgb_(size_t(width) * size_t(height) * 3) {
    for (size_t i = 0; i < rgb_.size(); i += 3) {
        rgb_[i] = channel(background.r);
        rgb_[i + 1] = channel(background.g);
        rgb_[i + 2] = channel(background.b);
    }
}

// Unlike blend(), this does not check its position: x and y must lie inside the picture.
Color MapCanvas::at(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width_) + size_t(x)) * 3;
    return {rgb_[i] / 255.0f, rgb_[i + 1] / 255.0f, rgb_[i + 2] / 255.0f, 1.0f};
}

// The clipping here lets shapes and text run over the picture's edge. Black at alpha 0.25 over
// white leaves 0.75, stored as 191.
void MapCanvas::blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    unsigned char* p = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
    p[0] = channel(p[0] / 255.0f * (1 - a) + c.r * a);
    p[1] = channel(p[1] / 255.0f * (1 - a) + c.g * a);
    p[2] = channel(p[2] / 255.0f * (1 - a) + c.b * a);
}

// Row by row: a convex polygon crosses each row of pixel centres in one span.
void MapCanvas::polygon(const std::vector<Pixel>& corners, Color colour) {
    if (corners.size() < 3) return;
    float minY = corners[0].y, maxY = minY;
    for (const Pixel& p : corners) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int y0 = std::max(0, int(std::floor(minY))),
              y1 = std::min(height_ - 1, int(std::ceil(maxY)));
    const size_t n = corners.size();
    for (int y = y0; y <= y1; ++y) {
        const float py = float(y) + 0.5f;
        float left = 1e30f, right = -1e30f;
        for (size_t i = 0; i < n; ++i) {
            const Pixel& a = corners[i];
            const Pixel& b = corners[(i + 1) % n];
            // Skips edges that miss this row's centre line, and level ones, which would divide by
            // zero below. A corner exactly on the line is found by both its edges, which changes
            // neither minimum nor maximum.
            if ((py < a.y && py < b.y) || (py > a.y && py > b.y) || a.y == b.y) continue;
            const float x = a.x + (b.x - a.x) * (py - a.y) / (b.y - a.y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        // Keeps the pixels whose centres lie within the span: from 2.0 to 5.0 gives x0 = 2 and x1
        // = 4, three pixels.
        const int x0 = std::max(0, int(std::ceil(left - 0.5f)));
        const int x1 = std::min(width_ - 1, int(std::floor(right - 0.5f)));
        for (int x = x0; x <= x1; ++x) blend(x, y, colour, 1.0f);
    }
}

void MapCanvas::disc(Pixel centre, float radius, Color colour) {
    const int x0 = int(std::floor(centre.x - radius)), x1 = int(std::ceil(centre.x + radius));
    const int y0 = int(std::floor(centre.y - radius)), y1 = int(std::ceil(centre.y + radius));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(float(x) + 0.5f - centre.x, float(y) + 0.5f - centre.y);
            // The edge fades over one pixel: with radius 5, a centre 4.5 away is covered fully,
            // one at 5 by half and one at 5.5 not at all.
            const float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (coverage > 0) blend(x, y, colour, coverage);
        }
}

void MapCanvas::line(Pixel a, Pixel b, float width, Color colour) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::hypot(dx, dy);
    if (length <= 0.0f) return;
    // Half the width, at right angles to the line: a level line of width 4 gets nx = 0 and ny = 2.
    // The ends are cut square at a and b.
    const float nx = -dy / length * width / 2, ny = dx / length * width / 2;
    polygon(
        {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
        colour);
}

void MapCanvas::rectangle(Pixel low, Pixel high, Color colour) {
    polygon({{low.x, low.y}, {high.x, low.y}, {high.x, high.y}, {low.x, high.y}}, colour);
}

float MapCanvas::text(const MapFont& font, Pixel at, const std::string& text, float size,
                      Color colour) {
    float pen = at.x;
    const float baseline = at.y + font.ascent(size);
    // Each byte is taken as one code point; unsigned keeps those from 128 up from turning
    // negative. The pen stays fractional between glyphs, so rounding errors do not add up along
    // the text.
    for (unsigned char c : text) {
        const MapFont::Glyph g = font.glyph(c, size);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                blend(int(pen) + g.left + x, int(baseline) + g.top + y, colour,
                      g.coverage[size_t(y) * size_t(g.width) + size_t(x)] / 255.0f);
        pen += g.advance;
    }
    return pen - at.x;
}

bool MapCanvas::writePng(const std::string& file, std::vector<std::string>& problems) const {
    // Flat colours compress well with the plain "sub" filter at a low level,
    // which writes several times faster than stb's default search.
    stbi_write_png_compression_level = 1;
    stbi_write_force_png_filter = 1;
    std::string png;
    if (!stbi_write_png_to_func(appendBytes, &png, width_, height_, 3, rgb_.data(), width_ * 3)) {
        problems.push_back(file + ": the picture could not be encoded");
        return false;
    }
    std::string problem;
    files::writeFile(file, png, problem);
    if (!problem.empty()) problems.push_back(problem);
    return problem.empty();
}

}  // namespace busline::map
