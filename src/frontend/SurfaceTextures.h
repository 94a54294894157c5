// The detail of the high picture tier's large surfaces, made in code at
// start-up: asphalt grain and wear, brick and plaster, window glass with the
// sky's reflection, grass, kerb stone, paving and the airfield's concrete.
// One small array texture, a layer per surface, mipmapped; the shader picks
// the layer by the surface a vertex names and samples it at world-space
// coordinates, so no vertex carries texture coordinates.
//
// A texel either scales the surface's own colour (alpha 0: its colour
// times two is the factor, so the palette of the low tier stays) or is a
// colour of its own (alpha 1: brick mortar). Each layer's factors average
// to one, so a surface seen from afar has the low tier's colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/Gl.h"

namespace busline::frontend {

enum class Surface : int {
    None = 0,
    Asphalt,
    Brick,
    Plaster,
    Glass,
    Grass,
    Kerb,
    Paving,
    Concrete,
    Runway,
};
inline constexpr int kSurfaceLayers = int(Surface::Runway);  // every surface but None
inline constexpr int kSurfaceTexels = 256;                   // a layer's width and height

// The surface an object's look names ("road", "brick", "grass" ...); None
// for a look without one.
Surface surfaceOfLook(std::string_view look);

// Metres of the world one repeat of the surface's layer covers.
float surfaceTile(Surface surface);

// A layer's texels, RGBA8, `size` by `size`, repeating seamlessly.
std::vector<std::uint8_t> surfaceTexels(Surface surface, int size);

// The layers on the GPU, made on the first use.
class SurfaceTextures {
  public:
    SurfaceTextures() = default;
    SurfaceTextures(const SurfaceTextures&) = delete;
    SurfaceTextures& operator=(const SurfaceTextures&) = delete;
    ~SurfaceTextures();

    void bind(GLenum unit);
    // What the layers and their mipmaps hold on the GPU.
    static std::size_t bytes();

  private:
    void make();
    GLuint texture_ = 0;
};

}  // namespace busline::frontend
