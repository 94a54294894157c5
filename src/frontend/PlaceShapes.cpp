#include "frontend/PlaceShapes.h"

#include <cmath>

namespace busline::frontend {

namespace {

const glm::vec4 kRoofUnder{0.30f, 0.32f, 0.35f, 1.0f};
const glm::vec4 kRoofTop{0.55f, 0.60f, 0.64f, 1.0f};
const glm::vec4 kGlazing{0.60f, 0.78f, 0.88f, 1.0f};
const glm::vec4 kColumn{0.86f, 0.86f, 0.84f, 1.0f};
const glm::vec4 kSignBlue{0.10f, 0.30f, 0.78f, 1.0f};
const glm::vec4 kSignWhite{0.97f, 0.97f, 0.95f, 1.0f};
const glm::vec4 kBusYellow{0.98f, 0.78f, 0.12f, 1.0f};

constexpr float kSlab = 0.35f;         // the roof's thickness at the eaves
constexpr float kRise = 1.2f;          // from the eaves to the ridge
constexpr float kColumnWidth = 0.35f;  // square columns
constexpr float kBandHeight = 0.9f;    // the lit name band under the eaves
constexpr float kSignHeight = 1.6f;

// A bus drawn on the sign as a pictogram: a body, a window band, wheels.
void busPictogram(Vec3 centre, float facing, float width, ModelBuilder& out) {
    const Vec3 n{0, 0, facing};
    const float h = width * 0.45f;
    out.panel(centre + n * 0.02f, n, width, h, kSignWhite);
    out.panel(centre + Vec3{0, h * 0.12f, 0} + n * 0.04f, n, width * 0.86f, h * 0.32f, kSignBlue);
    for (float side : {-0.3f, 0.3f})
        out.panel(centre + Vec3{side * width, -h * 0.5f, 0} + n * 0.04f, n, h * 0.3f, h * 0.3f,
                  kSignBlue);
}

void signBoard(float length, float eaves, float span, float end, ModelBuilder& out) {
    const float z = end * (length / 2 + 0.1f);
    const Vec3 n{0, 0, end};
    const float width = std::min(span * 0.5f, 9.0f);
    const Vec3 centre{0, eaves - kSignHeight / 2 - 0.1f, z};
    out.box(centre, {width, kSignHeight, 0.15f}, kSignBlue);
    out.glow(kGlowAlways);
    out.panel(centre + n * 0.08f, n, width - 0.3f, kSignHeight - 0.3f, kSignBlue);
    busPictogram(centre + Vec3{-width * 0.28f, 0, 0} + n * 0.08f, end, kSignHeight * 1.3f, out);
    // A band of white where a name would stand, beside the bus.
    out.panel(centre + Vec3{width * 0.18f, 0.2f, 0} + n * 0.1f, n, width * 0.45f, 0.3f,
              kSignWhite);
    out.panel(centre + Vec3{width * 0.18f, -0.3f, 0} + n * 0.1f, n, width * 0.3f, 0.2f,
              kBusYellow);
    out.glow(kGlowNone);
}

const glm::vec4 kPlaneWhite{0.94f, 0.95f, 0.97f, 1.0f};
const glm::vec4 kPlaneBelly{0.72f, 0.74f, 0.78f, 1.0f};
const glm::vec4 kWingGrey{0.80f, 0.82f, 0.86f, 1.0f};
const glm::vec4 kEngine{0.50f, 0.52f, 0.56f, 1.0f};
const glm::vec4 kInlet{0.12f, 0.13f, 0.15f, 1.0f};
const glm::vec4 kCabinGlass{0.16f, 0.22f, 0.32f, 1.0f};

constexpr int kTubeSides = 8;
constexpr float kPi = 3.14159265f;

// A ring of a tube lying along z: its centre and radius at one station.
struct Ring {
    float z, y, radius;
};

Vec3 onRing(const Ring& r, int side, float x) {
    const float a = 2.0f * kPi * (float(side) + 0.5f) / float(kTubeSides);
    return {x + r.radius * std::cos(a), r.y + r.radius * std::sin(a), r.z};
}

// A tube through `rings` (from the back to the front), its lower half in
// `belly`, closed by a point at each end when its end rings are small.
template <size_t N>
void tube(const Ring (&rings)[N], float x, const glm::vec4& top, const glm::vec4& belly,
          ModelBuilder& out) {
    for (size_t i = 0; i + 1 < N; ++i)
        for (int s = 0; s < kTubeSides; ++s) {
            const Vec3 a = onRing(rings[i], s, x), b = onRing(rings[i], s + 1, x);
            const Vec3 c = onRing(rings[i + 1], s + 1, x), d = onRing(rings[i + 1], s, x);
            out.quad(a, b, c, d, s < kTubeSides / 2 ? top : belly);
        }
    for (const Ring& end : {rings[0], rings[N - 1]}) {
        const Vec3 centre{x, end.y, end.z};
        const bool front = end.z == rings[N - 1].z;
        for (int s = 0; s < kTubeSides; ++s) {
            const Vec3 a = onRing(end, s, x), b = onRing(end, s + 1, x);
            if (front)
                out.triangle(a, b, centre, top);
            else
                out.triangle(b, a, centre, belly);
        }
    }
}

// A flat tapered surface (a wing, a tailplane, a fin): its root chord from
// `rootBack` to `rootFront` at `root`, its tip chord likewise at `tip`,
// `thick` deep; `up` is the surface's normal at the root (y for a wing,
// x for a fin).
void surface(Vec3 root, float rootBack, float rootFront, Vec3 tip, float tipBack, float tipFront,
             float thick, Vec3 up, const glm::vec4& colour, ModelBuilder& out) {
    const Vec3 h = up * (thick / 2);
    const Vec3 rb = root + Vec3{0, 0, rootBack}, rf = root + Vec3{0, 0, rootFront};
    const Vec3 tb = tip + Vec3{0, 0, tipBack}, tf = tip + Vec3{0, 0, tipFront};
    // Faces wound so that the face along `up` faces out, whichever way the
    // surface reaches from its root.
    const bool flip = glm::dot(glm::cross(tb - rb, rf - rb), up) < 0.0f;
    auto face = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, bool reverse) {
        if (reverse)
            out.quad(a, d, c, b, colour);
        else
            out.quad(a, b, c, d, colour);
    };
    face(rb + h, tb + h, tf + h, rf + h, flip);
    face(rb - h, rf - h, tf - h, tb - h, flip);
    face(rf - h, rf + h, tf + h, tf - h, flip);  // the leading edge
    face(rb - h, tb - h, tb + h, rb + h, flip);  // the trailing edge
    face(tb - h, tf - h, tf + h, tb + h, flip);  // the tip
}

}  // namespace

void buildAirliner(const glm::vec4& livery, ModelBuilder& out) {
    const Ring body[] = {{-20.0f, 1.3f, 0.25f}, {-17.0f, 0.8f, 1.0f}, {-12.0f, 0.1f, 2.0f},
                         {12.0f, 0.0f, 2.0f},   {15.5f, -0.1f, 1.8f}, {17.8f, -0.4f, 1.1f},
                         {19.4f, -0.7f, 0.3f}};
    tube(body, 0.0f, kPlaneWhite, kPlaneBelly, out);
    // The cockpit's windows and a band of cabin windows on both sides.
    for (float side : {-1.0f, 1.0f}) {
        out.panel({side * 1.62f, 0.7f, 16.3f}, {side, 0, 0}, 1.6f, 0.45f, kCabinGlass);
        out.panel({side * 2.02f, 0.55f, 0.0f}, {side, 0, 0}, 22.0f, 0.35f, kCabinGlass);
        out.panel({side * 2.02f, -0.2f, 0.0f}, {side, 0, 0}, 24.0f, 0.25f, livery);
    }
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 root{side * 1.6f, -0.9f, 0.0f}, tip{side * 17.5f, 0.4f, 0.0f};
        surface(root, -4.0f, 3.5f, tip, -10.5f, -8.2f, 0.45f, {0, 1, 0}, kWingGrey, out);
        const Ring engine[] = {{0.6f, -2.2f, 0.75f}, {1.2f, -2.2f, 0.95f}, {4.4f, -2.2f, 0.95f}};
        tube(engine, side * 6.5f, kEngine, kEngine, out);
        out.panel({side * 6.5f, -2.2f, 4.42f}, {0, 0, 1}, 1.5f, 1.5f, kInlet);
        out.box({side * 6.5f, -1.35f, 2.0f}, {0.3f, 0.9f, 2.6f}, kWingGrey);  // the pylon
        surface({side * 0.6f, 1.0f, -16.5f}, -2.6f, 0.6f, {side * 6.8f, 1.6f, -16.5f}, -4.4f,
                -3.0f, 0.25f, {0, 1, 0}, kPlaneWhite, out);
    }
    surface({0, 1.2f, -15.5f}, -3.9f, 1.5f, {0, 8.2f, -15.5f}, -4.4f, -2.2f, 0.35f, {1, 0, 0},
            livery, out);
}

void buildStationRoof(Vec3 size, ModelBuilder& out) {
    const float hx = size.x / 2, hz = size.z / 2;
    const float ground = -size.y / 2, eaves = size.y / 2;
    // The roof: an underside, two slopes glazed along the ridge, the gables.
    const Vec3 l0{-hx, eaves, -hz}, l1{-hx, eaves, hz}, r0{hx, eaves, -hz}, r1{hx, eaves, hz};
    const Vec3 p0{0, eaves + kRise, -hz}, p1{0, eaves + kRise, hz};
    const Vec3 down{0, -kSlab, 0};
    out.quad(l0 + down, r0 + down, r1 + down, l1 + down, kRoofUnder);
    out.quad(l0, l1, p1, p0, kRoofTop);
    out.quad(r1, r0, p0, p1, kRoofTop);
    const float glazing = 0.3f;  // share of each slope near the ridge
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 a{side * hx * glazing, eaves + kRise * (1 - glazing) + 0.03f, -hz};
        const Vec3 b{a.x, a.y, hz};
        const Vec3 top0{0, eaves + kRise + 0.03f, -hz}, top1{0, eaves + kRise + 0.03f, hz};
        if (side < 0)
            out.quad(a, b, top1, top0, kGlazing);
        else
            out.quad(b, a, top0, top1, kGlazing);
    }
    for (float end : {-1.0f, 1.0f}) {
        const Vec3 e{0, 0, end * hz};
        const Vec3 lo{-hx, eaves - kSlab, 0}, ro{hx, eaves - kSlab, 0};
        if (end > 0) {
            out.quad(lo + e, ro + e, Vec3{hx, eaves, 0} + e, Vec3{-hx, eaves, 0} + e, kRoofUnder);
            out.triangle(Vec3{-hx, eaves, 0} + e, Vec3{hx, eaves, 0} + e, p1, kRoofTop);
        } else {
            out.quad(ro + e, lo + e, Vec3{-hx, eaves, 0} + e, Vec3{hx, eaves, 0} + e, kRoofUnder);
            out.triangle(Vec3{hx, eaves, 0} + e, Vec3{-hx, eaves, 0} + e, p0, kRoofTop);
        }
        signBoard(size.z, eaves - kSlab, size.x, end, out);
    }
    // The lit name bands along both sides, and the columns.
    for (float side : {-1.0f, 1.0f}) {
        out.glow(kGlowAlways);
        out.box({side * (hx - 0.1f), eaves - kSlab - kBandHeight / 2, 0},
                {0.2f, kBandHeight, size.z * 0.6f}, kSignBlue);
        out.panel({side * hx + side * 0.01f, eaves - kSlab - kBandHeight / 2, 0}, {side, 0, 0},
                  size.z * 0.4f, kBandHeight * 0.35f, kSignWhite);
        out.glow(kGlowNone);
        for (float z : {-hz + 1.0f, -hz * 0.55f, hz * 0.55f, hz - 1.0f}) {
            // On the near side, the side view's, columns stand only at the ends.
            if (side < 0 && std::abs(z) < hz - 1.5f) continue;
            const float tall = eaves - kSlab - ground;
            out.box({side * (hx - 0.4f), ground + tall / 2, z}, {kColumnWidth, tall, kColumnWidth},
                    kColumn);
        }
    }
}

}  // namespace busline::frontend
