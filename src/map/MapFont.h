// The face a map labels its places with: DejaVu Sans (fonts-dejavu-core),
// read once and rasterised with stb_truetype.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace busline::map {

class MapFont {
  public:
    static constexpr const char* kDefaultFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Reads the font file; on failure the font draws nothing and `problems`
    // says which file could not be read.
    explicit MapFont(const std::string& file, std::vector<std::string>& problems);
    ~MapFont();
    MapFont(const MapFont&) = delete;
    MapFont& operator=(const MapFont&) = delete;

    bool usable() const { return state_ != nullptr; }
    // Coverage (0 to 255) of one glyph at `size` pixels: width, height, the
    // offset of its box from the pen on the baseline, and how far the pen moves.
    struct Glyph {
        std::vector<unsigned char> coverage;
        int width = 0, height = 0, left = 0, top = 0;
        float advance = 0.0f;
    };
    Glyph glyph(unsigned codepoint, float size) const;
    float ascent(float size) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace busline::map
