#include "frontend/SurfaceTextures.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"

namespace busline::frontend {

namespace {

// What one texel of a layer is: a factor on the surface's colour, or a
// colour of its own (`own` 1).
struct Texel {
    Vec3 colour{1.0f};
    float own = 0.0f;
};

// A hash of a lattice point: the same on every machine, so every start
// makes the very same layers.
float hashed(int x, int y, int seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u +
                      std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFFu) / 16777216.0f;
}

int wrap(int i, int period) {
    return ((i % period) + period) % period;
}

// Smooth noise in [0, 1) over the layer's square (u, v in [0, 1)), with
// `across` by `down` cells, so it repeats at the layer's edges.
float noise(float u, float v, int across, int down, int seed) {
    const float x = u * float(across), y = v * float(down);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - float(x0), fy = y - float(y0);
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const auto at = [&](int i, int j) {
        return hashed(wrap(x0 + i, across), wrap(y0 + j, down), seed);
    };
    const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * fx;
    const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

// Octaves of noise from `cells` across, each twice as fine and half as
// strong, in [0, 1).
float layered(float u, float v, int cells, int octaves, int seed) {
    float sum = 0.0f, weight = 0.0f, amplitude = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * noise(u, v, cells << o, cells << o, seed + o * 101);
        weight += amplitude;
        amplitude *= 0.5f;
    }
    return sum / weight;
}

// Grain that changes from texel to texel, in [-0.5, 0.5).
float grain(int x, int y, int seed) {
    return hashed(x, y, seed) - 0.5f;
}

Texel factor(float f) {
    return {Vec3{f}, 0.0f};
}

// Fine grain with light stones in it, patches worn paler, a darker repair
// patch here and there and thin cracks.
Texel asphalt(float u, float v, int x, int y) {
    float f = 1.0f + 0.22f * grain(x, y, 1);
    if (hashed(x, y, 2) > 0.94f) f += 0.35f;
    f *= 0.84f + 0.32f * layered(u, v, 4, 4, 3);
    if (layered(u, v, 2, 3, 4) > 0.64f) f *= 0.82f;
    if (std::abs(noise(u, v, 7, 7, 5) - 0.5f) < 0.005f) f *= 0.72f;
    return factor(f);
}

// Courses of bricks in a running bond, each brick its own shade, in
// lighter mortar.
Texel brick(float u, float v, int x, int y) {
    constexpr int kCourses = 24, kBricks = 8;
    const float down = v * float(kCourses);
    const int course = int(down);
    const float along = u * float(kBricks) + (course % 2 == 0 ? 0.0f : 0.5f);
    const int index = int(along) % kBricks;
    const bool mortar = down - float(course) < 0.14f || along - std::floor(along) < 0.045f;
    if (mortar) return {Vec3{0.74f, 0.71f, 0.66f} * (0.92f + 0.16f * hashed(x, y, 6)), 1.0f};
    const float shade = 0.80f + 0.36f * hashed(index, course, 7);
    const float warmth = 0.06f * (hashed(index, course, 8) - 0.5f);
    const float f =
        shade * (1.0f + 0.12f * grain(x, y, 9)) * (0.9f + 0.2f * layered(u, v, 3, 3, 10));
    return {Vec3{f * (1.0f + warmth), f, f * (1.0f - warmth)}, 0.0f};
}

// Rendered walls: a fine roughness, broad weathering and streaks run down
// from the sills.
Texel plaster(float u, float v, int x, int y) {
    float f = 1.0f + 0.08f * grain(x, y, 11);
    f *= 0.88f + 0.24f * layered(u, v, 3, 4, 12);
    const float streak = noise(u, v, 24, 2, 13);
    if (streak > 0.72f) f *= 1.0f - (streak - 0.72f) * 0.6f;
    return factor(f);
}

// The sky mirrored in the panes: bright diagonal bands on a blue tint and
// soft clouds passing through them.
Texel glass(float u, float v, int, int) {
    const float band = 0.5f + 0.5f * std::sin(2.0f * 3.14159265f * (u + v) * 2.0f);
    const float cloud = layered(u, v, 2, 3, 14);
    const float bright = 0.85f + 0.55f * band * band * band + 0.2f * cloud;
    return {Vec3{0.92f, 0.98f, 1.10f} * bright, 0.0f};
}

// Blades of every shade, darker clumps and paler, drier patches.
Texel grass(float u, float v, int x, int y) {
    const float blade = 1.0f + 0.34f * grain(x, y, 15);
    const float clump = layered(u, v, 8, 3, 16);
    const float dry = layered(u, v, 2, 3, 17);
    Vec3 f = Vec3{blade} * (0.82f + 0.36f * clump);
    if (dry > 0.6f)
        f *= glm::mix(Vec3{1.0f}, Vec3{1.22f, 1.08f, 0.74f}, std::min((dry - 0.6f) * 6.0f, 1.0f));
    return {f, 0.0f};
}

// Granite: dark and light crystals in a grey stone.
Texel kerb(float u, float v, int x, int y) {
    float f = 1.0f + 0.16f * grain(x, y, 18);
    const float crystal = hashed(x, y, 19);
    if (crystal > 0.90f) f *= 0.62f;
    if (crystal < 0.05f) f *= 1.25f;
    f *= 0.92f + 0.16f * layered(u, v, 4, 2, 20);
    return factor(f);
}

// Worn paving: a fine grain, old stains and dark spots trodden in.
Texel paving(float u, float v, int x, int y) {
    float f = 1.0f + 0.12f * grain(x, y, 21);
    f *= 0.88f + 0.24f * layered(u, v, 4, 4, 22);
    const float cellU = u * 16.0f, cellV = v * 16.0f;
    const int cu = int(cellU), cv = int(cellV);
    if (hashed(cu, cv, 23) > 0.9f) {
        const float du = cellU - float(cu) - 0.5f, dv = cellV - float(cv) - 0.5f;
        if (du * du + dv * dv < 0.03f) f *= 0.8f;
    }
    return factor(f);
}

// The apron's concrete: broad mottling, oil stains and a little grain.
Texel concrete(float u, float v, int x, int y) {
    float f = 1.0f + 0.08f * grain(x, y, 24);
    f *= 0.9f + 0.2f * layered(u, v, 3, 4, 25);
    const float stain = layered(u, v, 5, 3, 26);
    if (stain > 0.7f) f *= 1.0f - std::min((stain - 0.7f) * 1.5f, 0.12f);
    return factor(f);
}

// The runway: a coarser grain and the black rubber that landings leave.
Texel runway(float u, float v, int x, int y) {
    float f = 1.0f + 0.2f * grain(x, y, 27);
    f *= 0.85f + 0.3f * layered(u, v, 4, 3, 28);
    const float rubber = noise(u, v, 2, 12, 29);
    if (rubber > 0.55f) f *= 1.0f - (rubber - 0.55f) * 0.9f;
    return factor(f);
}

using Maker = Texel (*)(float u, float v, int x, int y);

struct SurfaceRow {
    Surface surface;
    std::string_view look;
    float tile;  // metres per repeat
    Maker make;
};

const SurfaceRow kSurfaces[] = {
    {Surface::Asphalt, "road", 6.0f, asphalt},    {Surface::Brick, "brick", 1.8f, brick},
    {Surface::Plaster, "plaster", 4.0f, plaster}, {Surface::Glass, "glass", 3.0f, glass},
    {Surface::Grass, "grass", 5.0f, grass},       {Surface::Kerb, "kerb", 1.5f, kerb},
    {Surface::Paving, "paving", 3.0f, paving},    {Surface::Concrete, "concrete", 9.0f, concrete},
    {Surface::Runway, "runway", 8.0f, runway},
};

const SurfaceRow* rowOf(Surface s) {
    for (const SurfaceRow& r : kSurfaces)
        if (r.surface == s) return &r;
    return nullptr;
}

std::uint8_t byte(float value) {
    return std::uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

Surface surfaceOfLook(std::string_view look) {
    for (const SurfaceRow& r : kSurfaces)
        if (r.look == look) return r.surface;
    return Surface::None;
}

float surfaceTile(Surface surface) {
    const SurfaceRow* row = rowOf(surface);
    return row ? row->tile : 1.0f;
}

std::vector<std::uint8_t> surfaceTexels(Surface surface, int size) {
    std::vector<Texel> texels(std::size_t(size) * std::size_t(size));
    const SurfaceRow* row = rowOf(surface);
    Vec3 sum{0.0f};
    int factors = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Texel& t = texels[std::size_t(y) * std::size_t(size) + std::size_t(x)];
            if (row)
                t = row->make((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size), x,
                              y);
            if (t.own > 0.5f) continue;
            sum += t.colour;
            ++factors;
        }
    // Factors that average to one: from afar the surface keeps its colour.
    const Vec3 mean = factors > 0 ? sum / float(factors) : Vec3{1.0f};
    std::vector<std::uint8_t> out;
    out.reserve(texels.size() * 4);
    for (const Texel& t : texels) {
        const Vec3 c = t.own > 0.5f ? t.colour : t.colour / mean * 0.5f;
        out.insert(out.end(), {byte(c.r), byte(c.g), byte(c.b), byte(t.own)});
    }
    return out;
}

SurfaceTextures::~SurfaceTextures() {
    glDeleteTextures(1, &texture_);
}

std::size_t SurfaceTextures::bytes() {
    std::size_t total = 0;
    for (int size = kSurfaceTexels; size >= 1; size /= 2)
        total += std::size_t(size) * std::size_t(size) * 4 * std::size_t(kSurfaceLayers);
    return total;
}

void SurfaceTextures::make() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kSurfaceTexels, kSurfaceTexels, kSurfaceLayers,
                 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int layer = 0; layer < kSurfaceLayers; ++layer) {
        const std::vector<std::uint8_t> texels = surfaceTexels(Surface(layer + 1), kSurfaceTexels);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, kSurfaceTexels, kSurfaceTexels, 1,
                        GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
}

void SurfaceTextures::bind(GLenum unit) {
    if (texture_ == 0) make();
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace busline::frontend
