/*
 * Turns one scene object into coloured, lit triangles appended to a caller's vertex list. A
 * short-lived Dresser picks a builder from the object's look and shape; the builder lays out its
 * detail in the object's own space, centred on the origin, and the lowest helpers carry it into
 * the world and stamp it with the current surface. Random choices come from one generator seeded
 * by the object's position, so the same object gives the same triangles each time, as long as the
 * order of the draws is kept.
 */
#include "frontend/SceneryDressing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/ModelParts.h"
#include "frontend/PlaceShapes.h"
#include "frontend/ShapeMesh.h"
#include "frontend/SurfaceTextures.h"

namespace busline::frontend {

namespace {

constexpr float kStorey = 3.0f;
constexpr float kWindowPitch = 2.6f;  // metres between window centres along a facade
// Without the gap a panel would lie in the wall's own plane and the two would flicker at the depth
// test.
constexpr float kProud = 0.03f;       // detail stands this far off its wall
// Round scenery (tree crowns, lamp globes) in few facets: a low-poly look
// that keeps a wooded level's triangles within a phone's frame.
constexpr int kCrownSegments = 8;
// Bands from pole to pole. With 8 segments the two end bands give 8 triangles each and the three
// between them 16 each: 64 triangles, 192 vertices.
constexpr int kCrownRings = 5;
constexpr float kPi = 3.14159265f;

const glm::vec4 kGlassLow{0.20f, 0.27f, 0.36f, 1.0f};
const glm::vec4 kGlassHigh{0.46f, 0.58f, 0.70f, 1.0f};  // the sky's reflection at the top
const glm::vec4 kDoor{0.22f, 0.16f, 0.12f, 1.0f};
const glm::vec4 kRoofFlat{0.30f, 0.30f, 0.32f, 1.0f};
const glm::vec4 kRoofTiles{0.52f, 0.24f, 0.18f, 1.0f};
const glm::vec4 kSteel{0.42f, 0.44f, 0.47f, 1.0f};
const glm::vec4 kDarkSteel{0.18f, 0.19f, 0.21f, 1.0f};
const glm::vec4 kConcrete{0.62f, 0.62f, 0.60f, 1.0f};
const glm::vec4 kRunway{0.34f, 0.35f, 0.36f, 1.0f};
const glm::vec4 kWhiteMark{0.95f, 0.95f, 0.93f, 1.0f};
const glm::vec4 kYellowMark{0.96f, 0.78f, 0.10f, 1.0f};
const glm::vec4 kOrange{0.98f, 0.45f, 0.05f, 1.0f};
const glm::vec4 kPlaneWhite{0.93f, 0.94f, 0.96f, 1.0f};
const glm::vec4 kHedge{0.17f, 0.36f, 0.14f, 1.0f};
const glm::vec4 kWood{0.50f, 0.36f, 0.22f, 1.0f};
const glm::vec4 kWater{0.12f, 0.34f, 0.58f, 1.0f};
const glm::vec4 kWaterLight{0.22f, 0.46f, 0.70f, 1.0f};

const glm::vec4 kAwnings[] = {{0.70f, 0.12f, 0.12f, 1.0f},
                              {0.10f, 0.42f, 0.30f, 1.0f},
                              {0.16f, 0.26f, 0.60f, 1.0f},
                              {0.86f, 0.62f, 0.12f, 1.0f}};
const glm::vec4 kHulls[] = {{0.80f, 0.16f, 0.14f, 1.0f},
                            {0.95f, 0.95f, 0.93f, 1.0f},
                            {0.14f, 0.26f, 0.50f, 1.0f}};

glm::vec4 rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Alpha is left alone, and a factor above 1 brightens without a clamp.
glm::vec4 shade(const glm::vec4& c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

// The same small generator everywhere, seeded by where the object stands,
// so its detail never changes between loads.
class Seed {
  public:
    // Works in tenths of a metre, so two objects that round to the same tenth on all three axes
    // get the same detail. Negative coordinates wrap round as unsigned numbers, which is well
    // defined.
    explicit Seed(Vec3 at)
        : state_(0x2545F491u ^ (std::uint32_t(std::lround(at.x * 10.0f)) * 73856093u) ^
                 (std::uint32_t(std::lround(at.z * 10.0f)) * 19349663u) ^
                 (std::uint32_t(std::lround(at.y * 10.0f)) * 83492791u)) {
        // A state of zero would stay zero through each shift and xor below.
        if (state_ == 0) state_ = 1;
    }
    float unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The low 16 bits give steps of 1/65536 from 0 up to just under 1, and a float holds them
        // exactly.
        return float(state_ % 65536u) / 65536.0f;
    }
    // A draw of 0.6 with a count of 4 gives 2.4, so index 2. The count must be at least 1.
    int pick(int count) { return std::min(count - 1, int(unit() * float(count))); }

  private:
    std::uint32_t state_;
};

// Serves a single dressing: it keeps references to the object and the output list, so both must
// outlive it. The builders share the seed and the current surface through its fields.
class Dresser {
  public:
    Dresser(const ObjectView& o, std::vector<SceneryVertex>& out)
        : object_(o), model_(objectMatrix(o)), out_(out), seed_(o.position) {}

    void dress() {
        const std::string_view look = object_.texture;
        // Set before a builder runs, because vertices take their surface from this field as they
        // are written. A field wears the grass surface.
        surface_ = surfaceOfLook(look == "field" ? "grass" : look);
        // These looks need a box to be laid out on; the same look on another shape falls through
        // to the plain mesh.
        if (object_.shape == VisualShape::Box) {
            if (look == "brick" || look == "plaster" || look == "glass") return building(look);
            if (look == "shelter") return shelter();
            if (look == "station") return station();
            if (look == "stationRoof") return built(buildStationRoof);
            if (look == "wash") return washRoof();
            if (look == "garage") return garage();
            if (look == "aeroplane") return aeroplane();
            if (look == "field") return field();
        }
        // Not tied to a shape: whatever has this look becomes a harbour basin.
        if (look == "water") return harbour();
        plain();
    }

  private:
    const Vec3& size() const { return object_.size; }

    // A shape of the places built by its own builder in the object's space.
    void built(void (*build)(Vec3, ModelBuilder&)) {
        // The outside builder writes into the same list under the same matrix, but gets neither
        // the seed nor the current surface.
        ModelBuilder out(out_);
        out.place(model_);
        build(size(), out);
    }

    void mesh(VisualShape shape, const glm::mat4& local, const glm::vec4& colour, float glow) {
        // `local` shapes and places the unit mesh in object space first, then the object's own
        // matrix takes it to the world.
        const glm::mat4 m = model_ * local;
        // Normals take the same matrix without its translation, and normalising removes the length
        // the scale gave them. That is exact for a box scaled along its own axes.
        const glm::mat3 turn(m);
        for (const MeshVertex& v : unitMesh(shape))
            out_.push_back({Vec3(m * glm::vec4(v.position, 1.0f)), glm::normalize(turn * v.normal),
                            colour, glow, float(surface_)});
    }
    void box(Vec3 centre, Vec3 extent, const glm::vec4& colour, float glow = kGlowNone) {
        // The scale acts first, round the origin, so `extent` means full edge lengths and `centre`
        // is not stretched by it.
        mesh(VisualShape::Box, glm::scale(glm::translate(glm::mat4(1.0f), centre), extent), colour,
             glow);
    }
    void standing(VisualShape shape, Vec3 foot, float diameter, float height,
                  const glm::vec4& colour) {
        // Lifted by half its height because the unit mesh is centred on its origin; callers can
        // then stack pieces by their feet.
        mesh(shape,
             glm::scale(glm::translate(glm::mat4(1.0f), foot + Vec3{0, height / 2, 0}),
                        Vec3{diameter, height, diameter}),
             colour, kGlowNone);
    }

    void vertex(Vec3 p, Vec3 normal, const glm::vec4& colour, float glow) {
        const glm::mat3 turn(model_);
        out_.push_back({Vec3(model_ * glm::vec4(p, 1.0f)), glm::normalize(turn * normal), colour,
                        glow, float(surface_)});
    }
    // One quad, corners counter-clockwise seen from outside, darker at the
    // bottom edge (a..b) than at the top (c..d).
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, const glm::vec4& bottom, const glm::vec4& top,
              float glow) {
        // The corner order sets the facing: listing them clockwise would turn the normal into the
        // wall.
        const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
        vertex(a, n, bottom, glow);
        vertex(b, n, bottom, glow);
        vertex(c, n, top, glow);
        // The second triangle, a-c-d, shares the diagonal with a-b-c and keeps its winding.
        vertex(a, n, bottom, glow);
        vertex(c, n, top, glow);
        vertex(d, n, top, glow);
    }
    // A flat panel on the wall facing `side` (±1) along x, spanning
    // [z0, z1] x [y0, y1].
    void panelX(float side, float z0, float z1, float y0, float y1, const glm::vec4& bottom,
                const glm::vec4& top, float glow) {
        const float x = side * (size().x / 2 + kProud);
        // Seen from outside, z runs the other way on the two walls, so the corners swap to stay
        // counter-clockwise. On the +x wall they start at z1 and the normal comes out as +x.
        if (side > 0)
            quad({x, y0, z1}, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}, bottom, top, glow);
        else
            quad({x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}, bottom, top, glow);
    }
    void panelZ(float side, float x0, float x1, float y0, float y1, const glm::vec4& bottom,
                const glm::vec4& top, float glow) {
        const float z = side * (size().z / 2 + kProud);
        if (side > 0)
            quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, bottom, top, glow);
        else
            quad({x1, y0, z}, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}, bottom, top, glow);
    }
    // Detail drawn by `draw` on another surface than the object's own.
    template <class Draw>
    void on(Surface surface, Draw&& draw) {
        // Put back afterwards so calls can nest: a tiled roof sets None inside the roof's
        // Concrete, and each level returns to its own.
        const Surface own = surface_;
        surface_ = surface;
        draw();
        surface_ = own;
    }
    // A window, lit at night in most rooms.
    void windowX(float side, float z, float y0, float width, float height) {
        // Takes one number from the seed per window. Adding or dropping a window therefore shifts
        // the later draws and changes the rest of the object's detail.
        const float glow = seed_.unit() < 0.6f ? kGlowAtNight : kGlowNone;
        on(Surface::Glass, [&] {
            panelX(side, z - width / 2, z + width / 2, y0, y0 + height, kGlassLow, kGlassHigh,
                   glow);
        });
    }
    void windowZ(float side, float x, float y0, float width, float height) {
        // Costs one draw too, like windowX.
        const float glow = seed_.unit() < 0.6f ? kGlowAtNight : kGlowNone;
        on(Surface::Glass, [&] {
            panelZ(side, x - width / 2, x + width / 2, y0, y0 + height, kGlassLow, kGlassHigh,
                   glow);
        });
    }
    // A roof ridge along z over the whole top.
    void pitchedRoof(float top, float rise, const glm::vec4& colour) {
        // The eaves overhang the walls by 0.3 m on all four sides.
        const float hx = size().x / 2 + 0.3f, hz = size().z / 2 + 0.3f;
        const Vec3 l0{-hx, top, -hz}, l1{-hx, top, hz}, r0{hx, top, -hz}, r1{hx, top, hz};
        const Vec3 p0{0, top + rise, -hz}, p1{0, top + rise, hz};
        // Each slope is passed eaves first, so quad puts the brighter tone along the ridge.
        quad(l0, l1, p1, p0, colour, shade(colour, 1.1f), kGlowNone);
        quad(r1, r0, p0, p1, colour, shade(colour, 1.1f), kGlowNone);
        const glm::vec4 gable = rgba(object_.color);
        // The triangles closing the two ends, in the wall's colour. Both are listed
        // counter-clockwise from outside, so one runs left to right and the other right to left.
        for (const auto& [a, b, c] : {std::array<Vec3, 3>{l1, r1, p1}, std::array<Vec3, 3>{r0, l0, p0}}) {
            const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
            vertex(a, n, gable, kGlowNone);
            vertex(b, n, gable, kGlowNone);
            vertex(c, n, gable, kGlowNone);
        }
    }

    void plain() {
        const glm::vec4 colour = rgba(object_.color);
        const float glow = object_.emissive ? kGlowAlways : kGlowNone;
        if (object_.shape == VisualShape::Capsule) {
            // The rounded ends take up one diameter of the height: 0.6 wide and 1.8 tall leaves a
            // 1.2 cylinder, with spheres centred at ±0.6 that reach ±0.9.
            const float d = size().x, body = std::max(size().y - size().x, 0.0f);
            mesh(VisualShape::Cylinder, glm::scale(glm::mat4(1.0f), Vec3{d, body, d}), colour,
                 glow);
            for (float end : {-0.5f, 0.5f})
                mesh(VisualShape::Sphere,
                     glm::scale(glm::translate(glm::mat4(1.0f), Vec3{0, end * body, 0}), Vec3{d}),
                     colour, glow);
            return;
        }
        // Spheres on their own are built from few facets here instead of the shared unit mesh.
        if (object_.shape == VisualShape::Sphere) return facetedSphere(colour, glow);
        mesh(object_.shape, glm::scale(glm::mat4(1.0f), size()), colour, glow);
    }

    Vec3 onCrown(int ring, int segment) const {
        // Ring 0 is the top pole and ring kCrownRings the bottom one.
        const float polar = kPi * float(ring) / kCrownRings;
        // Odd rings are turned by half a segment, which staggers the facets: segment 0 sits at 0
        // degrees on ring 0 and at 22.5 on ring 1. Segment 8 comes round to segment 0, so callers
        // may pass s + 1 without wrapping it.
        const float around = 2.0f * kPi * (float(segment) + 0.5f * float(ring % 2)) / kCrownSegments;
        const float r = std::sin(polar) * 0.5f;
        // The minus on z makes the segments run so that facetedSphere's corner order faces
        // outwards. The unit ball is then stretched to the object's size.
        return Vec3{r * std::cos(around), 0.5f * std::cos(polar), -r * std::sin(around)} * size();
    }
    void facetedSphere(const glm::vec4& colour, float glow) {
        const glm::vec4 lower = shade(colour, 0.85f);
        for (int ring = 0; ring < kCrownRings; ++ring)
            for (int s = 0; s < kCrownSegments; ++s) {
                const Vec3 a = onCrown(ring, s), b = onCrown(ring + 1, s);
                const Vec3 c = onCrown(ring + 1, s + 1), d = onCrown(ring, s + 1);
                // With five bands, 0 to 2 take the full colour and 3 and 4 the darker one, as if
                // shaded from below.
                const glm::vec4& tone = ring * 2 < kCrownRings ? colour : lower;
                // At a pole two corners of the facet meet, so the first and last bands keep just
                // one of its two triangles.
                if (ring > 0) triangle(a, b, d, tone, glow);
                if (ring + 1 < kCrownRings) triangle(b, c, d, tone, glow);
            }
    }
    void triangle(Vec3 a, Vec3 b, Vec3 c, const glm::vec4& colour, float glow) {
        const Vec3 n = glm::cross(b - a, c - a);
        // A triangle without area has no direction to normalise; it is dropped rather than given a
        // broken normal.
        if (glm::length(n) < 1e-9f) return;
        vertex(a, glm::normalize(n), colour, glow);
        vertex(b, glm::normalize(n), colour, glow);
        vertex(c, glm::normalize(n), colour, glow);
    }

    // Facades by storey on every side: windows, a door or a shop front at
    // street level on the long sides, a flat roof with a parapet or a
    // pitched one on low houses.
    // The detail goes before the body it stands off: a pixel of a window
    // drawn first turns the wall's pixel behind it away at the depth test.
    void building(std::string_view look) {
        const float h = size().y, bottom = -h / 2;
        // Rounded to the nearest storey, never below one: a 10 m wall gives 3.33, so 3.
        const int storeys = std::max(1, int(std::lround(h / kStorey)));
        const bool glassy = look == "glass";
        for (float side : {-1.0f, 1.0f}) {
            facadeX(side, storeys, bottom, glassy);
            // The walls facing z start at the first upper storey; at street level they stay blank.
            for (int s = 1; s < storeys; ++s) {
                // Leaves 0.75 m free at each corner. A 12 m wall has 10.5 m to use, which is 4.04
                // pitches, so 4 columns; a very narrow wall still gets one.
                const int columns = std::max(1, int((size().x - 1.5f) / kWindowPitch));
                for (int c = 0; c < columns; ++c) {
                    // Centres of equal cells, shifted to lie evenly round 0: for those 4 columns
                    // -3.94, -1.31, 1.31 and 3.94.
                    const float x = (float(c) + 0.5f) / float(columns) * (size().x - 1.5f) -
                                    (size().x - 1.5f) / 2;
                    windowZ(side, x, bottom + float(s) * kStorey + 0.8f, 1.1f, 1.5f);
                }
            }
        }
        roof(look, storeys, h / 2);
        // The body itself comes last, after the windows and roof that hide parts of it.
        plain();
    }

    void facadeX(float side, int storeys, float bottom, bool glassy) {
        const float usable = size().z - 1.5f;
        const int columns = std::max(1, int(usable / kWindowPitch));
        const auto columnZ = [&](int c) {
            return (float(c) + 0.5f) / float(columns) * usable - usable / 2;
        };
        // Each long side draws for itself, so one may have a shop and the other a door. Glass
        // buildings stop at the first test and use up no number.
        const bool shop = !glassy && seed_.unit() < 0.35f;
        if (shop) {
            const glm::vec4 awning = kAwnings[seed_.pick(4)];
            on(Surface::Glass, [&] {
                panelX(side, -usable / 2, usable / 2, bottom + 0.3f, bottom + 2.6f, kGlassLow,
                       kGlassHigh, kGlowAtNight);
            });
            // Plain surface, so the awning is not given the building's own.
            on(Surface::None, [&] {
                box({side * (size().x / 2 + 0.6f), bottom + 2.95f, 0.0f}, {1.2f, 0.25f, usable},
                    awning);
            });
        } else {
            // With an even number of columns this is the one just past the middle: column 2 of 4.
            // The loop below leaves its window out.
            const int doorColumn = columns / 2;
            on(Surface::None, [&] {
                panelX(side, columnZ(doorColumn) - 0.65f, columnZ(doorColumn) + 0.65f, bottom,
                       bottom + 2.3f, kDoor, shade(kDoor, 1.3f), kGlowNone);
            });
            for (int c = 0; c < columns; ++c)
                if (c != doorColumn) windowX(side, columnZ(c), bottom + 0.9f, 1.2f, 1.5f);
        }
        for (int s = 1; s < storeys; ++s) {
            const float y0 = bottom + float(s) * kStorey + 0.8f;
            if (glassy) {
                // One draw for the whole band, so an office storey is lit or dark as a piece. The
                // band is 2.2 m of each 3 m storey.
                const float glow = seed_.unit() < 0.7f ? kGlowAtNight : kGlowNone;
                on(Surface::Glass, [&] {
                    panelX(side, -usable / 2, usable / 2, y0 - 0.3f, y0 + 1.9f, kGlassLow,
                           kGlassHigh, glow);
                });
                continue;
            }
            for (int c = 0; c < columns; ++c) windowX(side, columnZ(c), y0, 1.2f, 1.5f);
        }
    }

    void roof(std::string_view look, int storeys, float top) {
        on(Surface::Concrete, [&] { roofOn(look, storeys, top); });
    }
    void roofOn(std::string_view look, int storeys, float top) {
        // The draw is the last test, so tall and glass buildings skip it and go on to the flat
        // roof with the seed untouched.
        if (look != "glass" && storeys <= 2 && seed_.unit() < 0.7f) {
            // The rise follows the narrower side: a house of 8 by 12 m gets a ridge 2.8 m above
            // its walls.
            on(Surface::None,
               [&] { pitchedRoof(top, std::min(size().x, size().z) * 0.35f, kRoofTiles); });
            return;
        }
        const float rim = 0.25f, lip = 0.6f;
        const float hx = size().x / 2, hz = size().z / 2;
        const glm::vec4 parapet = shade(rgba(object_.color), 0.8f);
        box({0, top + 0.02f, 0}, {size().x - 0.1f, 0.04f, size().z - 0.1f}, kRoofFlat);
        box({-hx + rim / 2, top + lip / 2, 0}, {rim, lip, size().z}, parapet);
        box({hx - rim / 2, top + lip / 2, 0}, {rim, lip, size().z}, parapet);
        // Shorter by both rims, so these two fit between the side pieces and no faces coincide at
        // the corners.
        box({0, top + lip / 2, -hz + rim / 2}, {size().x - 2 * rim, lip, rim}, parapet);
        box({0, top + lip / 2, hz - rim / 2}, {size().x - 2 * rim, lip, rim}, parapet);
        // Roof equipment: a stair housing or a plant room, off centre.
        const Vec3 at{(seed_.unit() - 0.5f) * size().x * 0.4f, top + 1.1f,
                      (seed_.unit() - 0.5f) * size().z * 0.4f};
        // Half of its 2.2 m height is already in `at`, so it stands on the roof. The offset stays
        // within 20 % of the roof's size either way from the middle.
        box(at, {2.2f, 2.2f, 2.6f}, kSteel);
    }

    // A stop's shelter: roof, back and side glass, posts, a bench and a
    // lit advertising panel; the road is on its +x side.
    void shelter() {
        const float hx = size().x / 2, hy = size().y / 2, hz = size().z / 2;
        // Moved 0.1 m towards the road: the roof juts out 0.25 m in front but just 0.05 m behind.
        box({0.1f, hy - 0.06f, 0}, {size().x + 0.3f, 0.12f, size().z + 0.3f}, kDarkSteel);
        box({-hx + 0.05f, 0.1f, 0}, {0.05f, size().y - 0.4f, size().z - 0.1f}, kGlassHigh);
        for (float zs : {-1.0f, 1.0f}) {
            // The pane at the +z end is the advertising panel, always glowing; the one at -z is
            // ordinary glass.
            box({-0.1f, 0.1f, zs * (hz - 0.05f)}, {size().x - 0.4f, size().y - 0.4f, 0.05f},
                zs > 0 ? glm::vec4{0.95f, 0.90f, 0.70f, 1.0f} : kGlassHigh,
                zs > 0 ? kGlowAlways : kGlowNone);
            for (float xs : {-1.0f, 1.0f})
                box({xs * (hx - 0.06f), 0, zs * (hz - 0.06f)}, {0.08f, size().y, 0.08f},
                    kDarkSteel);
        }
        box({-hx + 0.35f, -hy + 0.45f, 0}, {0.45f, 0.06f, size().z - 0.8f}, kWood);
        // The bench's support ends at 0.44 m above the ground, a little inside the seat, whose
        // underside is at 0.42.
        box({-hx + 0.35f, -hy + 0.22f, 0}, {0.06f, 0.44f, size().z - 1.2f}, kDarkSteel);
    }

    // The station hall: tall windows, a wide entrance under a canopy, a
    // clock and a name band, a glass roof ridge.
    void station() {
        const float bottom = -size().y / 2, top = size().y / 2;
        for (float side : {-1.0f, 1.0f}) {
            for (float z = -size().z / 2 + 3.0f; z < size().z / 2 - 2.0f; z += 4.0f) {
                // A window is 1 m to each side of its centre, so this keeps its edge at least 3.5
                // m from the middle, where the entrance ends.
                if (std::abs(z) < 4.5f) continue;
                panelX(side, z - 1.0f, z + 1.0f, bottom + 1.0f, bottom + 6.0f, kGlassLow,
                       kGlassHigh, kGlowAtNight);
            }
            panelX(side, -3.5f, 3.5f, bottom, bottom + 4.5f, kDoor, shade(kDoor, 1.4f),
                   kGlowNone);
            box({side * (size().x / 2 + 1.5f), bottom + 4.8f, 0}, {3.0f, 0.25f, 9.0f}, kDarkSteel);
            panelX(side, -5.0f, 5.0f, top - 1.6f, top - 0.6f, {0.12f, 0.22f, 0.55f, 1.0f},
                   {0.16f, 0.30f, 0.70f, 1.0f}, kGlowAlways);
            glm::mat4 clock = glm::translate(glm::mat4(1.0f),
                                             {side * (size().x / 2 + 0.1f), top - 2.6f, 6.5f});
            // A cylinder stands along y; the quarter turn lays its axis along x so that the round
            // face looks out from the wall. The scale acts before the turn, so 0.15 is the clock's
            // thickness.
            clock = glm::rotate(clock, glm::radians(90.0f), Vec3{0, 0, 1});
            mesh(VisualShape::Cylinder, glm::scale(clock, Vec3{1.4f, 0.15f, 1.4f}), kWhiteMark,
                 kGlowAlways);
        }
        pitchedRoof(top, 3.0f, {0.48f, 0.62f, 0.70f, 1.0f});
        plain();
    }

    // The wash hall's roof over the lanes, with its brushes hanging down:
    // upright ones on both sides and one across the top.
    void washRoof() {
        plain();
        const float hx = size().x / 2;
        // Measured from the centre of the roof box. Three bands of 1.3 m stacked from there reach
        // up to -0.9.
        const float hang = 4.8f;  // from the roof down to just above the road
        for (float xs : {-1.0f, 1.0f})
            for (float z : {-3.5f, 3.5f})
                for (int band = 0; band < 3; ++band)
                    standing(VisualShape::Cylinder,
                             {xs * (hx - 2.2f), -hang + float(band) * 1.3f, z}, 0.9f, 1.3f,
                             band % 2 == 0 ? glm::vec4{0.15f, 0.40f, 0.90f, 1.0f}
                                           : glm::vec4{0.90f, 0.20f, 0.25f, 1.0f});
        glm::mat4 across = glm::translate(glm::mat4(1.0f), {0, -1.3f, 0});
        across = glm::rotate(across, glm::radians(90.0f), Vec3{0, 0, 1});
        // The length goes on y because the scale acts before the turn that lays the brush across
        // the lanes.
        mesh(VisualShape::Cylinder, glm::scale(across, Vec3{1.0f, size().x - 4.0f, 1.0f}),
             {0.15f, 0.40f, 0.90f, 1.0f}, kGlowNone);
        box({0, -0.35f, size().z / 2 - 0.3f}, {size().x, 0.5f, 0.3f},
            {0.95f, 0.85f, 0.20f, 1.0f}, kGlowAlways);
    }

    // The bus garage the level starts in: brick walls on both sides and at
    // the back, a roof, the open door at the front with a sign above it.
    void garage() {
        // plain() is not called here: the object's full box would close the doorway and hide the
        // inside.
        const glm::vec4 wall = rgba(object_.color);
        const float hx = size().x / 2, hy = size().y / 2, hz = size().z / 2;
        const float t = 0.4f;
        // Walls are set in by half their thickness, so their outer faces lie on the object's box,
        // where windowX expects them.
        box({-hx + t / 2, 0, 0}, {t, size().y, size().z}, wall);
        box({hx - t / 2, 0, 0}, {t, size().y, size().z}, wall);
        box({0, 0, -hz + t / 2}, {size().x, size().y, t}, wall);
        box({0, hy - 0.2f, 0}, {size().x + 0.6f, 0.4f, size().z + 0.6f}, kRoofFlat);
        // The wall above the door reaches from 1.8 to 0.2 m below the top. A garage 6 m high is
        // thus left an opening of 4.2 m.
        box({0, hy - 1.0f, hz - t / 2}, {size().x, 1.6f, t}, wall);
        box({0, hy - 1.0f, hz + 0.05f}, {size().x * 0.5f, 0.9f, 0.1f}, kOrange, kGlowAlways);
        for (float xs : {-1.0f, 1.0f})
            for (float y = -hy + 1.5f; y < hy - 1.5f; y += kStorey)
                for (float z = -hz + 2.0f; z < hz - 1.0f; z += 3.0f)
                    windowX(xs, z, y, 1.6f, 1.0f);
    }

    // An airliner on its stand, the same as the one that flies by, on its
    // landing gear; under it the apron with the stand's lines, a taxiway and
    // a runway beyond with its markings. The ground is `size().y / 2` below
    // the centre.
    void aeroplane() {
        const float ground = -size().y / 2;
        // The airliner gets the object's matrix but not its size; buildAirliner is given only a
        // colour.
        ModelBuilder out(out_);
        out.place(model_);
        buildAirliner(kOrange, out);
        for (float xs : {-1.0f, 1.0f})
            standing(VisualShape::Cylinder, {xs * 2.4f, ground, -1.0f}, 1.0f, 1.0f, kDarkSteel);
        standing(VisualShape::Cylinder, {0, ground, 11.0f}, 0.8f, 1.0f, kDarkSteel);
        // The ground goes last, under the aeroplane that covers part of it.
        airfield(ground);
    }

    void airfield(float ground) {
        const float surface = ground + 0.015f, paint = ground + 0.05f;
        on(Surface::Concrete,
           [&] { box({4.0f, surface - 0.01f, 0}, {52.0f, 0.02f, 60.0f}, kConcrete); });
        box({0, paint - 0.03f, 0}, {0.3f, 0.02f, 54.0f}, kYellowMark);
        box({0, paint - 0.03f, 20.0f}, {8.0f, 0.02f, 0.4f}, kYellowMark);
        for (float z = -28.0f; z < 28.0f; z += 4.0f)
            box({-21.0f, paint - 0.03f, z}, {0.4f, 0.02f, 2.0f}, kOrange);
        // The taxiway, then the runway parallel to the stand.
        on(Surface::Runway,
           [&] { box({45.0f, surface, 0}, {22.0f, 0.02f, 600.0f}, {0.44f, 0.45f, 0.45f, 1.0f}); });
        box({45.0f, paint, 0}, {0.3f, 0.02f, 600.0f}, kYellowMark);
        const float runwayX = 90.0f, half = 22.5f, length = 700.0f;
        on(Surface::Runway, [&] { box({runwayX, surface, 0}, {2 * half, 0.02f, length}, kRunway); });
        // Dashes of 30 m with gaps of 20, centred from -270 to 230.
        for (float z = -length / 2 + 80.0f; z < length / 2 - 80.0f; z += 50.0f)
            box({runwayX, paint, z}, {0.9f, 0.02f, 30.0f}, kWhiteMark);
        for (float xs : {-1.0f, 1.0f})
            box({runwayX + xs * (half - 1.0f), paint, 0}, {0.9f, 0.02f, length - 4.0f},
                kWhiteMark);
        // `end` mirrors the marks along z only. The bars are centred 25 m from the runway's end
        // and 30 m long, which leaves 10 m bare before them.
        for (float end : {-1.0f, 1.0f}) {
            for (int k = 0; k < 8; ++k) {
                const float x = -half + 3.0f + float(k) * 2.4f + (k >= 4 ? 6.0f : 0.0f);
                box({runwayX + x, paint, end * (length / 2 - 25.0f)}, {1.8f, 0.02f, 30.0f},
                    kWhiteMark);
            }
            for (float xs : {-1.0f, 1.0f})
                box({runwayX + xs * 8.0f, paint, end * (length / 2 - 150.0f)},
                    {6.0f, 0.02f, 45.0f}, kWhiteMark);
        }
    }

    // A field: furrows across, a fence on both long sides, hedges at the ends.
    void field() {
        // Furrows lie 1 cm above the field's top face so they do not fight with it for depth.
        const float hx = size().x / 2, hz = size().z / 2, top = size().y / 2 + 0.01f;
        const glm::vec4 furrow = shade(rgba(object_.color), 0.78f);
        for (float x = -hx + 1.0f; x < hx - 0.5f; x += 2.5f)
            quad({x, top, -hz + 0.5f}, {x, top, hz - 0.5f}, {x + 0.6f, top, hz - 0.5f},
                 {x + 0.6f, top, -hz + 0.5f}, furrow, furrow, kGlowNone);
        for (float xs : {-1.0f, 1.0f}) {
            // Posts, rails and hedges are measured from the object's centre height, not from its
            // top, so they suit a thin field box.
            for (float z = -hz; z <= hz; z += 5.0f)
                box({xs * hx, 0.55f, z}, {0.12f, 1.1f, 0.12f}, kWood);
            for (float y : {0.5f, 0.95f})
                box({xs * hx, y, 0}, {0.05f, 0.1f, size().z}, kWood);
        }
        for (float zs : {-1.0f, 1.0f})
            box({0, 0.65f, zs * hz}, {size().x, 1.3f, 1.0f}, kHedge);
        plain();
    }

    // Harbour water with light ripples, quay edges with bollards round it
    // and a boat or two moored.
    void harbour() {
        // The water lies at the object's centre height. The object's own box is not drawn, since
        // plain() is not called.
        const float hx = size().x / 2, hz = size().z / 2, top = 0.0f;
        for (int strip = 0; strip < 8; ++strip) {
            const float x0 = -hx + size().x * float(strip) / 8.0f;
            const float x1 = -hx + size().x * float(strip + 1) / 8.0f;
            // Neighbouring strips fade in opposite directions, light to dark and dark to light,
            // which makes the ripples. quad's bottom tone falls on the +z edge here.
            quad({x0, top, hz}, {x1, top, hz}, {x1, top, -hz}, {x0, top, -hz},
                 strip % 2 ? kWater : kWaterLight, strip % 2 ? kWaterLight : kWater, kGlowNone);
        }
        const float edge = 0.8f, rise = 0.4f;
        for (float s : {-1.0f, 1.0f}) {
            // The quay lies outside the water. These two sides run on past both corners by the
            // edge's width, and the other two fit between them.
            box({s * (hx + edge / 2), rise / 2, 0}, {edge, rise, size().z + 2 * edge}, kConcrete);
            box({0, rise / 2, s * (hz + edge / 2)}, {size().x, rise, edge}, kConcrete);
            for (float z = -hz + 2.0f; z < hz; z += 8.0f)
                standing(VisualShape::Cylinder, {s * (hx + edge / 2), rise, z}, 0.3f, 0.5f,
                         kDarkSteel);
        }
        // One boat per 14 m of length, at least one and at most two: 20 m gives one, 30 m gives
        // two.
        const int boats = std::min(2, std::max(1, int(size().z / 14.0f)));
        for (int b = 0; b < boats; ++b) {
            // At 0.4 of the basin a boat stays shorter than the half it gets when two are moored.
            const float length = std::min(10.0f, size().z * 0.4f);
            const float width = std::min(3.2f, size().x * 0.4f);
            const float z = (float(b) + 0.5f) / float(boats) * size().z - hz;
            // Keeps 1 m of water on each side of the hull. In a basin too narrow for that the
            // range becomes 0 and the boat lies in the middle.
            const float x = (seed_.unit() - 0.5f) * std::max(size().x - width - 2.0f, 0.0f);
            boat({x, top, z}, length, width, kHulls[seed_.pick(3)]);
        }
    }

    void boat(Vec3 at, float length, float width, const glm::vec4& hull) {
        // The hull's underside is 0.1 m below the water and its deck 0.9 above. It covers the
        // stern 80 % of the length; the bow makes up the rest.
        box(at + Vec3{0, 0.4f, -length * 0.1f}, {width, 1.0f, length * 0.8f}, hull);
        glm::mat4 bow = glm::translate(glm::mat4(1.0f), at + Vec3{0, 0.4f, length * 0.3f});
        bow = glm::rotate(bow, glm::radians(45.0f), Vec3{0, 1, 0});
        // A square turned by 45 degrees. With sides of 0.707 of the width its diagonal equals the
        // width (3.2 m gives 2.26 a side), so half of it is buried in the hull and the other half
        // forms a point as broad as the boat.
        mesh(VisualShape::Box, glm::scale(bow, Vec3{width * 0.707f, 1.0f, width * 0.707f}), hull,
             kGlowNone);
        box(at + Vec3{0, 1.5f, -length * 0.2f}, {width * 0.7f, 1.2f, length * 0.3f}, kPlaneWhite);
        // The windscreen sits on the cabin's front face, at -0.2 + 0.15 = -0.05 of the length, and
        // is slightly wider so that it shows.
        box(at + Vec3{0, 1.6f, -length * 0.05f}, {width * 0.72f, 0.4f, 0.05f}, kGlassLow,
            kGlowAtNight);
        standing(VisualShape::Cylinder, at + Vec3{0, 2.1f, -length * 0.2f}, 0.12f, 3.5f,
                 kDarkSteel);
    }

    const ObjectView& object_;
    const glm::mat4 model_;
    std::vector<SceneryVertex>& out_;
    // Shared by the whole dressing; reordering the calls that draw from it gives existing scenery
    // another look.
    Seed seed_;
    Surface surface_ = Surface::None;
};

}  // namespace

// Read from the right: the centre offset is applied first, so it is scaled and turned with the
// object. With a scale of 2, no turn and a centre 1 m up, the shape's middle is 2 m above the
// position.
glm::mat4 objectMatrix(const ObjectView& o) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), o.position) * glm::mat4_cast(o.rotation);
    m = glm::scale(m, o.scale);
    return glm::translate(m, o.center);
}

// Appends without clearing. A new Dresser restarts the seed, so dressing an object again gives the
// same number of vertices, which lets chunkScenery reserve from its measuring pass.
void dressScenery(const ObjectView& object, std::vector<SceneryVertex>& out) {
    Dresser(object, out).dress();
}

}  // namespace busline::frontend
