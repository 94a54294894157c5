/*
 * Keeps a font file in memory and turns its characters into coverage bitmaps and metrics in
 * pixels. The state is stored only once reading and parsing have both succeeded, so a null state
 * is the one sign of failure, and glyphs and ascent then come back empty or zero.
 */
#include "map/MapFont.h"

#include "platform/content/JsonFile.h"

// Static: the window's ImGui links stb_truetype from libstb, and an exported
// copy here would take its place with another rect packer's layout.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace busline::map {

// The parsed info points into the bytes, so the two live together and the bytes must not change
// after parsing. Moving the owning pointer leaves both where they are.
struct MapFont::State {
    std::string bytes;
    stbtt_fontinfo info{};
};

MapFont::MapFont(const std::string& file, std::vector<std::string>& problems) {
    auto state = std::make_unique<State>();
    if (!JsonFile::readBytes(file, state->bytes, problems)) return;
    const auto* data = reinterpret_cast<const unsigned char*>(state->bytes.data());
    if (!stbtt_InitFont(&state->info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        problems.push_back(file + ": not a TrueType font");
        return;
    }
    state_ = std::move(state);
}

// Defined here because deleting the state needs its complete type, which the header only declares.
MapFont::~MapFont() = default;

MapFont::Glyph MapFont::glyph(unsigned codepoint, float size) const {
    Glyph g;
    if (!state_) return g;
    const float scale = stbtt_ScaleForPixelHeight(&state_->info, size);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&state_->info, int(codepoint), &advance, &bearing);
    // Set before the return for empty boxes, so a space still moves the pen.
    g.advance = float(advance) * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&state_->info, int(codepoint), scale, scale, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    // The box is measured from the pen with y downwards, so a glyph standing on the baseline has a
    // negative top.
    g.left = x0;
    g.top = y0;
    if (g.width <= 0 || g.height <= 0) return g;
    g.coverage.resize(size_t(g.width) * size_t(g.height));
    stbtt_MakeCodepointBitmap(&state_->info, g.coverage.data(), g.width, g.height, g.width, scale,
                              scale, int(codepoint));
    return g;
}

float MapFont::ascent(float size) const {
    if (!state_) return 0.0f;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&state_->info, &ascent, &descent, &gap);
    return float(ascent) * stbtt_ScaleForPixelHeight(&state_->info, size);
}

}  // namespace busline::map
