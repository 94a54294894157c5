// A picture in memory, RGB, with the few shapes a map is drawn from: filled
// convex polygons, discs, thick lines and text. Colours blend by their
// alpha, so volumes drawn over the road let it show through.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace busline::map {

class MapFont;

struct Pixel {
    float x = 0.0f;
    float y = 0.0f;
};

class MapCanvas {
  public:
    MapCanvas(int width, int height, Color background);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<unsigned char>& rgb() const { return rgb_; }
    Color at(int x, int y) const;

    void polygon(const std::vector<Pixel>& corners, Color colour);  // convex, any winding
    void disc(Pixel centre, float radius, Color colour);
    void line(Pixel a, Pixel b, float width, Color colour);
    void rectangle(Pixel low, Pixel high, Color colour);
    // Text with its top-left corner at `at`; returns the width drawn.
    float text(const MapFont& font, Pixel at, const std::string& text, float size, Color colour);

    // Writes a PNG; false, with a problem naming the file, if it cannot.
    bool writePng(const std::string& file, std::vector<std::string>& problems) const;

  private:
    void blend(int x, int y, Color c, float coverage);

    int width_;
    int height_;
    std::vector<unsigned char> rgb_;
};

}  // namespace busline::map
