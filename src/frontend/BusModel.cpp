/*
 * Turns a bus's look and its pose of the moment into coloured shapes on a ModelBuilder, with z
 * running forward, y up and the body centred on x = 0. buildBus makes a short-lived BusBuilder
 * whose constructor derives the body's extents, then a list of heights (levels) and one of
 * cross-sections (stations). build() skins the shell between them and lays the other parts over
 * it, flat details standing off by small steps so that the outer covers the inner. Glow is a state
 * of the ModelBuilder for the shapes that follow, so a method that raises it sets it back to none.
 */
#include "frontend/BusModel.h"

#include "frontend/FigureModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace busline::frontend {

namespace {

constexpr float kPi = 3.14159265f;
// Four steps of 22.5 degrees round each front corner, which make five stations.
constexpr int kNoseSteps = 4;
// Two steps of 45 degrees, which make three stations. windows() and stripes() also use this number
// as the index of the last tail station.
constexpr int kTailSteps = 2;
constexpr float kTailRadius = 0.25f;
constexpr float kSkirtHeight = 0.3f;
constexpr float kPillar = 0.14f;      // between two side windows
constexpr float kDoorMargin = 0.12f;  // body left between a door and a window
constexpr float kWheelWidth = 0.32f;
constexpr std::uint64_t kDriverSeed = 7;  // the same driver in every bus
constexpr float kDriverHeight = 1.78f;
// Layers standing off the body, far enough apart for the depth buffer at
// a hundred metres.
constexpr float kRimOff = 0.01f, kArchOff = 0.02f, kPaneOff = 0.012f, kWheelOff = 0.035f;

const glm::vec4 kTyre{0.07f, 0.07f, 0.08f, 1};
const glm::vec4 kHub{0.72f, 0.72f, 0.74f, 1};
const glm::vec4 kArch{0.05f, 0.05f, 0.05f, 1};
const glm::vec4 kInterior{0.12f, 0.12f, 0.13f, 1};
const glm::vec4 kStep{0.95f, 0.78f, 0.12f, 1};
const glm::vec4 kDoorFrame{0.20f, 0.22f, 0.24f, 1};
const glm::vec4 kBlack{0.03f, 0.03f, 0.035f, 1};
const glm::vec4 kRail{0.75f, 0.75f, 0.70f, 1};
const glm::vec4 kHeadlight{1.0f, 0.97f, 0.86f, 1};
const glm::vec4 kTailDim{0.55f, 0.05f, 0.04f, 1};
const glm::vec4 kTailBraking{1.0f, 0.10f, 0.06f, 1};
const glm::vec4 kIndicator{1.0f, 0.55f, 0.05f, 1};
const glm::vec4 kDisplay{1.0f, 0.64f, 0.08f, 1};
const glm::vec4 kPlate{0.92f, 0.92f, 0.88f, 1};
const glm::vec4 kRearPlate{0.95f, 0.80f, 0.15f, 1};
const glm::vec4 kPod{0.78f, 0.79f, 0.80f, 1};
const glm::vec4 kSky{0.62f, 0.74f, 0.86f, 1};

// Blends linearly, alpha included: t = 0 gives a and t = 1 gives b.
glm::vec4 mix(const glm::vec4& a, const glm::vec4& b, float t) {
    return a + (b - a) * t;
}

glm::vec4 shade(const glm::vec4& c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

// Seven segments per digit, the bit of each segment: top, top right,
// bottom right, bottom, bottom left, top left, middle.
constexpr unsigned char kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                              0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// A stretch along z, `from` at its rearward end and `to` at its forward end.
struct Span {
    float from, to;
};

// After the constructor only `out_` changes: the methods that build() calls share measures they do
// not alter, and none reads a result of another.
class BusBuilder {
  public:
    BusBuilder(const BusLook& look, const BusPose& pose, ModelBuilder& out)
        : look_(look), pose_(pose), out_(out) {
        // centre.x is not read, since the parts are laid out about x = 0. A body 2.9 m high
        // centred at y = 1.85 runs from 0.4 to 3.3.
        hw_ = pose.size.x * 0.5f;
        yb_ = pose.centre.y - pose.size.y * 0.5f;
        yt_ = pose.centre.y + pose.size.y * 0.5f;
        zr_ = pose.centre.z - pose.size.z * 0.5f;
        zf_ = pose.centre.z + pose.size.z * 0.5f;
        // At most 0.8 of the half width is rounded, so the front keeps a flat middle for the
        // display and the lights. At 2.55 m wide the radius stops at 1.02 and leaves 0.255 on
        // either side of the middle.
        rn_ = std::min(look.noseRadius, hw_ * 0.8f);
        rr_ = std::min(look.roofRadius, (yt_ - look.windowTop) * 0.95f + 0.1f);
        // Both lists are computed from the measures above, so these calls must come last.
        levels();
        stations();
    }

    void build() {
        loft();
        caps();
        windows();
        doors();
        arches();
        wheels();
        front();
        rear();
        roof();
        if (look_.luggageBays) luggageBays();
        if (look_.hasStripe) stripes();
        if (pose_.driverAboard) driver();
    }

  private:
    // One height of the shell; `inset` is how far the side is drawn in towards the middle there.
    struct Level {
        float y, inset;
    };
    // One cross-section. `half` is its half width before the inset and `lean` the share of the
    // windscreen's rake it takes. `nose` says that the strip behind the station belongs to the
    // rounded front, `tail` that the strip ahead of it belongs to the rounded back.
    struct Station {
        float z, half, lean;
        bool nose, tail;
    };

    // Eight heights from the bottom up bound the seven bands named in Band, and loft() uses the
    // index of the lower height as the band. A height added or moved here needs the same change
    // there.
    void levels() {
        // The last three heights trace a quarter circle at 0, 45 and 90 degrees. Halfway round,
        // the drop from the top and the extra inset are both 0.293 of the radius: 0.088 m for a
        // radius of 0.3 m.
        const float s45 = 1.0f - std::sqrt(0.5f);
        const float lean = 0.03f;  // the sides lean in a little above the windows
        levels_ = {{yb_, 0.04f},
                   {yb_ + kSkirtHeight, 0.0f},
                   {look_.windscreenBottom, 0.0f},
                   {look_.windowBottom, 0.0f},
                   {look_.windowTop, lean},
                   {yt_ - rr_, lean},
                   {yt_ - rr_ * s45, lean + rr_ * s45},
                   {yt_, lean + rr_}};
    }

    void stations() {
        for (int i = 0; i <= kTailSteps; ++i) {
            // The angle falls from 90 degrees to 0, so the tail begins at zr_ with the half width
            // less kTailRadius and reaches full width 0.25 m further forward.
            const float a = 0.5f * kPi * (1.0f - float(i) / kTailSteps);
            stations_.push_back({zr_ + kTailRadius - kTailRadius * std::sin(a),
                                 hw_ - kTailRadius + kTailRadius * std::cos(a), 0.0f, false,
                                 i < kTailSteps});
        }
        // The nose goes from full width at zf_ - rn_ to the flat front at zf_. The sine is also
        // the lean, so the rake grows round the corner from none at the side to all of it at the
        // front, with no step where glass meets side. Stations 0 to 2 are now the tail and 3 to 7
        // the nose; the straight side lies between 2 and 3.
        for (int i = 0; i <= kNoseSteps; ++i) {
            const float a = 0.5f * kPi * float(i) / kNoseSteps;
            stations_.push_back({zf_ - rn_ + rn_ * std::sin(a), hw_ - rn_ + rn_ * std::cos(a),
                                 std::sin(a), i > 0, false});
        }
    }

    // How far the windscreen has leant back at height y.
    float rakeAt(float y, float lean) const {
        // Grows evenly from the windscreen's foot to the roof: halfway up, a rake of 0.4 m at full
        // lean gives 0.2 m. The clamp keeps what lies below the foot upright.
        const float t =
            std::clamp((y - look_.windscreenBottom) / (yt_ - look_.windscreenBottom), 0.0f, 1.0f);
        return look_.rake * t * lean;
    }

    // The corner where a station meets a level, `side` being -1 or 1. loft() and caps() both take
    // their corners from here, so neighbouring faces meet exactly.
    Vec3 at(const Station& s, const Level& l, float side) const {
        return {side * (s.half - l.inset), l.y, s.z - rakeAt(l.y, s.lean)};
    }

    // Bands between levels: skirt, lower body, the windscreen's foot, the
    // windows, the band over them and the roof's rounded edge.
    enum Band { Skirt, Lower, ScreenFoot, Windows, Upper, RoofEdge, RoofTop };

    // The windscreen is two-toned, the sky's reflection over its upper
    // part, and never lit: drivers keep the cab dark at night. The side
    // windows and the rear window show the lit saloon at night.
    glm::vec4 sideColour(int band, bool nose, bool tail, float& glow) const {
        // No band of the shell itself is lit; the glow at night comes from the panels that pane()
        // and rearWindow() lay over it.
        glow = kGlowNone;
        switch (band) {
            case Skirt:
                return look_.skirt;
            case Lower:
                return look_.body;
            case ScreenFoot:
                return nose ? look_.glass : look_.body;
            case Windows:
                if (nose) return mix(look_.glass, kSky, 0.35f);
                // Along the side this colour is what remains visible between the panes, so the
                // pillars need no shapes of their own.
                return tail ? look_.body : look_.pillar;
            case Upper:
                return look_.upper;
            default:
                return look_.roof;
        }
    }

    // Covers each strip between two neighbouring stations with one quad per band on either side,
    // then with one across the roof.
    void loft() {
        for (size_t s = 0; s + 1 < stations_.size(); ++s) {
            const Station& a = stations_[s];
            const Station& b = stations_[s + 1];
            for (size_t l = 0; l + 1 < levels_.size(); ++l) {
                float glow = kGlowNone;
                // The strip counts as nose by its forward end and as tail by its rearward end, so
                // the straight side between the last tail station and the first nose station is
                // neither.
                const glm::vec4 colour = sideColour(int(l), b.nose, a.tail, glow);
                out_.glow(glow);
                const Level& lo = levels_[l];
                const Level& hi = levels_[l + 1];
                // The two sides mirror each other, so their corners are listed in opposite order
                // for both to face outwards.
                out_.quad(at(a, lo, 1), at(a, hi, 1), at(b, hi, 1), at(b, lo, 1), colour);
                out_.quad(at(a, lo, -1), at(b, lo, -1), at(b, hi, -1), at(a, hi, -1), colour);
            }
            out_.glow(kGlowNone);
            const Level& top = levels_.back();
            out_.quad(at(a, top, -1), at(b, top, -1), at(b, top, 1), at(a, top, 1), look_.roof);
        }
    }

    // Closes the flat ends that loft() leaves open, since the first and last stations still have
    // width. The front takes the nose colours, which carries the windscreen across from corner to
    // corner.
    void caps() {
        const Station& front = stations_.back();
        const Station& back = stations_.front();
        for (size_t l = 0; l + 1 < levels_.size(); ++l) {
            const Level& lo = levels_[l];
            const Level& hi = levels_[l + 1];
            float glow = kGlowNone;
            glm::vec4 colour = sideColour(int(l), true, false, glow);
            out_.glow(glow);
            out_.quad(at(front, lo, 1), at(front, hi, 1), at(front, hi, -1), at(front, lo, -1),
                      colour);
            colour = sideColour(int(l), false, true, glow);
            out_.glow(glow);
            out_.quad(at(back, lo, -1), at(back, hi, -1), at(back, hi, 1), at(back, lo, 1), colour);
        }
        out_.glow(kGlowNone);
    }

    // Stretches of the side from `from` to `to` left clear of the doors
    // (on the door side) by a margin.
    std::vector<Span> clearOfDoors(float from, float to, float side, float margin) const {
        // Starts from the whole stretch and cuts out one door after another. From 0 to 10, a door
        // at 4 that is 1.2 wide, with a margin of 0.12, blocks 3.28 to 4.72 and leaves 0 to 3.28
        // and 4.72 to 10.
        std::vector<Span> spans{{from, to}};
        // An exact comparison of floats, so a look's doorSide must be precisely -1 or 1, as the
        // callers' `side` is.
        if (side != look_.doorSide) return spans;
        for (int d = 0; d < look_.doorCount; ++d) {
            const float lo = pose_.doorZ[size_t(d)] - look_.doorWidth * 0.5f - margin;
            const float hi = pose_.doorZ[size_t(d)] + look_.doorWidth * 0.5f + margin;
            std::vector<Span> next;
            for (const Span& s : spans) {
                // A door that misses or just touches a stretch leaves it whole. Otherwise up to
                // two pieces remain, or none if the door covers it all.
                if (hi <= s.from || lo >= s.to) {
                    next.push_back(s);
                    continue;
                }
                if (lo > s.from) next.push_back({s.from, lo});
                if (hi < s.to) next.push_back({hi, s.to});
            }
            spans = next;
        }
        return spans;
    }

    // One window made of two panels at the same distance from the body. They meet at 0.8 of the
    // height without overlapping, so they do not fight for depth.
    void pane(float side, float z, float length) {
        const float bottom = look_.windowBottom + 0.06f, top = look_.windowTop - 0.05f;
        const float height = top - bottom;
        const Vec3 normal{side, 0, 0};
        const float x = side * (hw_ + kPaneOff);
        out_.glow(kGlowAtNight);
        out_.panel({x, bottom + height * 0.4f, z}, normal, length, height * 0.8f, look_.glass);
        // The sky's reflection across the top of the pane.
        out_.panel({x, top - height * 0.1f, z}, normal, length, height * 0.2f,
                   shade(look_.glass, 1.7f));
        out_.glow(kGlowNone);
    }

    void windows() {
        // Panes are flat, so they go only on the straight side, between the last tail station and
        // the first nose station.
        const float from = stations_[size_t(kTailSteps)].z + 0.3f;
        const float to = stations_[size_t(kTailSteps) + 1].z - 0.05f;
        for (const float side : {-1.0f, 1.0f}) {
            for (const Span& s : clearOfDoors(from, to, side, kDoorMargin)) {
                const float length = s.to - s.from;
                // A remnant shorter than half a metre, such as one between a door and a corner,
                // stays without glass.
                if (length < 0.5f) continue;
                // Takes the nearest whole number of panes, then fits their length to the stretch.
                // For 5 m and a paneLength of 1.4 that is 4 panes with three pillars between them,
                // each pane (5 - 0.42) / 4 = 1.145 m long.
                const int n = std::max(1, int(std::lround(length / look_.paneLength)));
                const float pane = (length - kPillar * float(n - 1)) / float(n);
                for (int i = 0; i < n; ++i)
                    this->pane(side, s.from + pane * 0.5f + float(i) * (pane + kPillar), pane);
            }
        }
    }

    // The doorway is painted on the shell, not cut out of it: surround, interior, then step and
    // rail follow at 5 mm intervals, with the leaves in front of them all.
    void doors() {
        const float side = look_.doorSide;
        const Vec3 normal{side, 0, 0};
        const float bottom = yb_ + 0.02f, top = look_.windowTop;
        const float height = top - bottom, mid = (top + bottom) * 0.5f;
        const float width = look_.doorWidth;
        for (int d = 0; d < look_.doorCount; ++d) {
            const float z = pose_.doorZ[size_t(d)];
            const float open = std::clamp(pose_.doorOpen[size_t(d)], 0.0f, 1.0f);
            out_.panel({side * (hw_ + 0.005f), mid, z}, normal, width + 0.12f, height + 0.06f,
                       kBlack);
            out_.glow(kGlowAtNight);
            out_.panel({side * (hw_ + 0.01f), mid, z}, normal, width, height, kInterior);
            out_.glow(kGlowNone);
            out_.panel({side * (hw_ + 0.015f), bottom + 0.04f, z}, normal, width, 0.08f, kStep);
            out_.panel({side * (hw_ + 0.015f), mid + 0.1f, z}, normal, 0.05f, height * 0.8f, kRail);
            // Two leaves that swing out and slide apart along the side.
            const float leaf = width * 0.5f - 0.02f;
            for (const float way : {-1.0f, 1.0f}) {
                // A shut leaf is centred a quarter of the width from the middle, an open one 0.72
                // of it. For a door of 1.2 m that is 0.3 m and 0.864 m, which leaves about 1.15 m
                // clear between the open leaves.
                const float along = z + way * (width * 0.25f + open * width * 0.47f);
                // The swing outwards, 0.1 m, is complete when the door is a third open, while the
                // slide goes on to the end.
                const float x = side * (hw_ + 0.035f + 0.1f * std::min(open * 3.0f, 1.0f));
                out_.box({x, mid, along}, {0.04f, height, leaf}, kDoorFrame);
                out_.panel({x + side * 0.021f, mid + 0.08f, along}, normal, leaf - 0.1f,
                           height - 0.42f, look_.glass);
            }
        }
    }

    float wheelRadius() const { return look_.wheelRadius; }

    // Two upper half discs laid on the flat side, the smaller dark one 1 cm further out so that
    // the larger shows as a rim round it. The wheel's face stands out beyond both.
    void arches() {
        for (const BusWheelPose& w : pose_.wheels) {
            const float side = w.centre.x < 0.0f ? -1.0f : 1.0f;
            const float r = wheelRadius();
            const Vec3 c{side * hw_, w.centre.y, w.centre.z};
            out_.discX(c + Vec3{side * kRimOff, 0, 0}, r + 0.17f, side, 8, look_.skirt, 0.0f, kPi);
            out_.discX(c + Vec3{side * kArchOff, 0, 0}, r + 0.09f, side, 8, kArch, 0.0f, kPi);
        }
    }

    void wheels() {
        for (const BusWheelPose& w : pose_.wheels) {
            const float side = w.centre.x < 0.0f ? -1.0f : 1.0f;
            // Only the sign of the wheel's x counts. The wheel is set by the body's side so that
            // its outer face stands kWheelOff beyond it: with a half width of 1.275 its centre is
            // at 1.275 + 0.035 - 0.16 = 1.15.
            const Vec3 c{side * (hw_ + kWheelOff - kWheelWidth * 0.5f), w.centre.y, w.centre.z};
            // Moved first and turned second, so the steering turns the wheel about its own upright
            // axis and not about the bus's origin.
            glm::mat4 local = glm::translate(glm::mat4(1.0f), c);
            local = glm::rotate(local, w.steer, Vec3{0, 1, 0});
            out_.wheel(local, wheelRadius(), kWheelWidth, w.spin, kTyre, kHub);
        }
    }

    // A flat piece on the front, leaning back with the windscreen.
    void onFront(float x0, float x1, float y0, float y1, float off, const glm::vec4& colour) {
        // Each edge leans back by its own height, which keeps the piece along the raked glass. x0
        // must be the smaller x, or the piece faces into the bus.
        const float z0 = zf_ - rakeAt(y0, 1.0f) + off, z1 = zf_ - rakeAt(y1, 1.0f) + off;
        out_.quad({x1, y0, z0}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z0}, colour);
    }

    // The route number in seven-segment digits, `height` tall from `y`, its
    // left edge at `left` as a reader facing it sees it; `put(x0, x1, y0,
    // y1)` lights one segment, x growing to the reader's right. Returns
    // where the number ends.
    template <class Put>
    float routeNumber(float left, float y, float height, Put put) const {
        const float w = height * 0.55f, t = height * 0.12f, h = height * 0.5f;
        struct Segment {
            float x0, y0, x1, y1;
        };
        const Segment segments[7] = {{0, h * 2 - t, w, h * 2},
                                     {w - t, h, w, h * 2},
                                     {w - t, 0, w, h},
                                     {0, 0, w, t},
                                     {0, 0, t, h},
                                     {0, h, t, h * 2},
                                     {0, h - t * 0.5f, w, h + t * 0.5f}};
        // Keeps the last three digits, so 1042 shows as 42. Zero and negative routes give the
        // dash, so a character below is a digit or the dash and the table index stays within 0 to
        // 9.
        const std::string number = pose_.route > 0 ? std::to_string(pose_.route % 1000) : "-";
        for (const char c : number) {
            const unsigned char lit = c == '-' ? 0x40 : kDigitSegments[c - '0'];
            for (int s = 0; s < 7; ++s)
                if (lit & (1 << s))
                    put(left + segments[s].x0, left + segments[s].x1, y + segments[s].y0,
                        y + segments[s].y1);
            left += w + height * 0.3f;
        }
        // This includes the gap after the last character.
        return left;
    }

    // Facing the front, the bus's +x is on the reader's left: the route
    // number first, then the destination's name as a row of lit blocks.
    void destinationDisplay() {
        // Keeps the board on the flat part of the front, inside the rounded corners.
        const float half = hw_ - rn_ - 0.08f;
        const float y0 = look_.windowTop - 0.34f, y1 = look_.windowTop - 0.04f;
        onFront(-half, half, y0, y1, 0.012f, kBlack);
        out_.glow(kGlowAlways);
        // The digits take 72 percent of the board's height, with 14 percent left free above and
        // below.
        const float height = (y1 - y0) * 0.72f, y = y0 + (y1 - y0) * 0.14f;
        const float end =
            routeNumber(-half + 0.08f, y, height, [&](float x0, float x1, float a, float b) {
                // Negating turns the reader's x into the bus's; the ends change places as well, so
                // that the smaller x still comes first for onFront().
                onFront(-x1, -x0, a, b, 0.02f, kDisplay);
            });
        // Blocks 0.08 m long start every 0.11 m and stop 0.08 m short of the board's end, so a
        // longer number leaves room for fewer.
        for (float x = end + 0.1f; x + 0.08f < half - 0.08f; x += 0.11f)
            onFront(-x - 0.08f, -x, y + height * 0.25f, y + height * 0.75f, 0.02f,
                    shade(kDisplay, 0.85f));
        out_.glow(kGlowNone);
    }

    // Seen from behind, the bus's +x is on the reader's right: the rear
    // window over the engine, the route number at its top.
    void rearWindow() {
        const float capHalf = hw_ - kTailRadius;
        const Vec3 back{0, 0, -1};
        const float bottom = look_.windowBottom + 0.4f, top = look_.windowTop - 0.04f;
        // Frame, glass, board and digits stand 4 mm apart, each at a smaller z, which is nearer to
        // a viewer behind the bus.
        out_.panel({0, (bottom + top) * 0.5f, zr_ - 0.008f}, back, 2.0f * capHalf - 0.25f,
                   top - bottom + 0.06f, kBlack);
        out_.glow(kGlowAtNight);
        out_.panel({0, (bottom + top) * 0.5f, zr_ - 0.012f}, back, 2.0f * capHalf - 0.35f,
                   top - bottom, look_.glass);
        out_.glow(kGlowNone);
        const float y0 = top - 0.3f, y1 = top - 0.03f, half = 0.38f;
        out_.panel({0, (y0 + y1) * 0.5f, zr_ - 0.016f}, back, 2.0f * half, y1 - y0, kBlack);
        out_.glow(kGlowAlways);
        const float height = (y1 - y0) * 0.72f, y = y0 + (y1 - y0) * 0.14f;
        // Must count characters by the same rule as routeNumber(), or the number sits off centre.
        // The width is 0.85 of the height per character less the 0.3 gap after the last: 1.4
        // heights for two digits.
        const int digits = pose_.route > 0 ? int(std::to_string(pose_.route % 1000).size()) : 1;
        const float wide = float(digits) * height * 0.85f - height * 0.3f;
        routeNumber(-wide * 0.5f, y, height, [&](float x0, float x1, float a, float b) {
            out_.panel({(x0 + x1) * 0.5f, (a + b) * 0.5f, zr_ - 0.02f}, back, x1 - x0, b - a,
                       kDisplay);
        });
        out_.glow(kGlowNone);
    }

    void front() {
        const float capHalf = hw_ - rn_;
        const float lightY = yb_ + kSkirtHeight + 0.18f;
        // The bumper ends 9 cm ahead of the body, so the plate at 9.5 cm lies just in front of it.
        // rear() repeats this the other way round.
        out_.box({0, yb_ + 0.14f, zf_ + 0.04f}, {2.0f * (hw_ - rn_ * 0.5f), 0.28f, 0.1f},
                 look_.skirt);
        out_.panel({0, yb_ + 0.14f, zf_ + 0.095f}, {0, 0, 1}, 0.52f, 0.12f, kPlate);
        out_.glow(kGlowAlways);
        for (const float side : {-1.0f, 1.0f}) {
            const float x = side * (capHalf - 0.22f);
            out_.panel({x, lightY, zf_ + 0.01f}, {0, 0, 1}, 0.36f, 0.16f, kHeadlight);
            out_.panel({side * (capHalf - 0.02f), lightY, zf_ + 0.01f}, {0, 0, 1}, 0.08f, 0.12f,
                       kIndicator);
        }
        out_.glow(kGlowNone);
        destinationDisplay();
        // Wipers resting at the foot of the windscreen.
        for (const float x : {-0.45f, 0.25f})
            onFront(x, x + 0.55f, look_.windscreenBottom + 0.04f, look_.windscreenBottom + 0.07f,
                    0.015f, kBlack);
        mirrors();
    }

    void mirrors() {
        const float y = look_.windowTop;
        for (const float side : {-1.0f, 1.0f}) {
            // The root lies 0.6 of the nose radius from the centre of the corner's arc along each
            // axis, 0.85 of it in all, so the arm begins inside the arc and not in the air beside
            // it.
            const Vec3 root{side * (hw_ - rn_ * 0.4f), y - 0.05f,
                            zf_ - rn_ * 0.4f - rakeAt(y, 1.0f)};
            const Vec3 tip{side * (hw_ + 0.28f), y - 0.12f, zf_ + 0.32f};
            out_.rod(root, tip, 0.05f, kBlack);
            out_.box({tip.x, tip.y - 0.24f, tip.z}, {0.08f, 0.44f, 0.16f}, kBlack);
        }
    }

    void rear() {
        const float capHalf = hw_ - kTailRadius;
        const Vec3 back{0, 0, -1};
        // The tail lamps and the high lamp below the roof's edge are lit at all times; braking
        // only changes their colour.
        const glm::vec4 tail = pose_.braking ? kTailBraking : kTailDim;
        out_.box({0, yb_ + 0.14f, zr_ - 0.04f}, {2.0f * (hw_ - 0.1f), 0.28f, 0.1f}, look_.skirt);
        out_.panel({0, yb_ + 0.14f, zr_ - 0.095f}, back, 0.52f, 0.12f, kRearPlate);
        // The engine's grille, in slats.
        for (int slat = 0; slat < 3; ++slat)
            out_.panel({0, yb_ + kSkirtHeight + 0.25f + 0.12f * float(slat), zr_ - 0.01f}, back,
                       2.0f * capHalf - 1.0f, 0.06f, shade(look_.skirt, 0.6f));
        out_.glow(kGlowAlways);
        for (const float side : {-1.0f, 1.0f}) {
            out_.panel({side * (capHalf - 0.15f), yb_ + kSkirtHeight + 0.45f, zr_ - 0.012f}, back,
                       0.24f, 0.7f, tail);
            out_.panel({side * (capHalf - 0.14f), yb_ + kSkirtHeight + 0.05f, zr_ - 0.012f}, back,
                       0.2f, 0.08f, kIndicator);
        }
        out_.panel({0, yt_ - rr_ - 0.1f, zr_ - 0.012f}, back, 0.5f, 0.06f, tail);
        out_.glow(kGlowNone);
        if (look_.rearWindow) rearWindow();
    }

    // Stands on the roof, 0.3 m high, with a dark panel 5 mm above its top. The panel ends 0.3 m
    // short of either end, so `length` must be more than 0.6.
    void pod(float z, float length) {
        out_.box({0, yt_ + 0.15f, z}, {1.7f, 0.3f, length}, kPod);
        out_.panel({0, yt_ + 0.305f, z}, {0, 1, 0}, 1.1f, length - 0.6f, kBlack);
    }

    void hatch(float z) {
        out_.box({0, yt_ + 0.03f, z}, {0.75f, 0.06f, 0.75f}, shade(look_.roof, 0.75f));
    }

    void roof() {
        const float length = zf_ - zr_;
        // Places are taken from an end, from the centre or as a share of the length, so the
        // equipment follows the bus's size. The twin pods' centres are 0.34 of the length apart:
        // 4.08 m on a 12 m bus, which leaves 1.68 m between the pods.
        switch (look_.roofKit) {
            case RoofKit::CoolingPod:
                pod(pose_.centre.z - 0.8f, 2.8f);
                hatch(zf_ - 2.2f);
                hatch(zr_ + 2.0f);
                break;
            case RoofKit::TwinPods:
                pod(pose_.centre.z + length * 0.12f, 2.4f);
                pod(pose_.centre.z - length * 0.22f, 2.4f);
                hatch(zf_ - 2.0f);
                break;
            case RoofKit::RearPod:
                pod(zr_ + 1.7f, 2.0f);
                hatch(zf_ - 2.6f);
                break;
            case RoofKit::Spoiler:
                out_.box({0, yt_ + 0.05f, zr_ + 0.45f}, {2.0f * hw_ - 0.3f, 0.1f, 0.7f},
                         shade(look_.roof, 0.85f));
                hatch(pose_.centre.z + 1.5f);
                hatch(pose_.centre.z - 2.5f);
                break;
        }
    }

    float frontAxle() const {
        // Without wheels the result stays at the body's rear end, and luggageBays() then finds no
        // room and draws nothing.
        float z = zr_;
        for (const BusWheelPose& w : pose_.wheels) z = std::max(z, w.centre.z);
        return z;
    }

    void luggageBays() {
        // Between the front wheels and the first wheels behind them.
        const float r = wheelRadius() + 0.35f;
        const float front = frontAxle();
        // The half metre below keeps the front pair itself from counting as the next wheels back.
        // If there are no others, the body's rear end is the limit.
        float behind = zr_;
        for (const BusWheelPose& w : pose_.wheels)
            if (w.centre.z < front - 0.5f) behind = std::max(behind, w.centre.z);
        const float from = behind + r, to = front - r;
        // Wheels at z = 3.5 and -2.5 with a radius of 0.5 leave -1.65 to 2.65, so 4.3 m for three
        // bays of 1.4 m and two gaps.
        if (to - from < 1.0f) return;
        const float bottom = yb_ + 0.12f, top = look_.windowBottom - 0.3f;
        const int n = 3;
        const float gap = 0.05f, bay = (to - from - gap * float(n - 1)) / float(n);
        for (const float side : {-1.0f, 1.0f}) {
            const Vec3 normal{side, 0, 0};
            out_.panel({side * (hw_ + 0.005f), (bottom + top) * 0.5f, (from + to) * 0.5f}, normal,
                       to - from + 0.05f, top - bottom + 0.05f, kBlack);
            for (int i = 0; i < n; ++i) {
                const float z = from + bay * 0.5f + float(i) * (bay + gap);
                out_.panel({side * (hw_ + 0.011f), (bottom + top) * 0.5f, z}, normal, bay,
                           top - bottom, shade(look_.body, 0.92f));
                out_.panel({side * (hw_ + 0.016f), bottom + 0.12f, z}, normal, 0.3f, 0.05f, kBlack);
            }
        }
    }

    void stripes() {
        const float from = stations_[size_t(kTailSteps)].z,
                    to = stations_[size_t(kTailSteps) + 1].z;
        // The band covers 0.10 to 0.22 m below the windows' foot, above the luggage bays, which
        // end 0.3 m below it.
        const float y = look_.windowBottom - 0.16f;
        for (const float side : {-1.0f, 1.0f})
            for (const Span& s : clearOfDoors(from, to, side, 0.04f))
                out_.panel({side * (hw_ + 0.008f), y, (s.from + s.to) * 0.5f}, {side, 0, 0},
                           s.to - s.from, 0.12f, look_.stripe);
    }

    // On the side away from the doors, behind the windscreen, low enough
    // that the head and shoulders show through it.
    void driver() {
        const float floor = look_.windscreenBottom - 0.6f;
        const Vec3 seat{-look_.doorSide * (hw_ - 0.6f), floor, zf_ - 1.3f};
        // The figure is placed at the seat on top of the bus's own placement. That placement must
        // be back before the steering wheel is drawn, because the wheel's position already
        // includes the seat's and would be shifted twice.
        const glm::mat4 outer = out_.placement();
        out_.place(glm::translate(outer, seat));
        buildFigure(figureLook(kDriverSeed, true), kDriverHeight, FigurePose::Sitting, 0.0f, out_);
        out_.place(outer);
        glm::mat4 wheel = glm::translate(glm::mat4(1.0f), seat + Vec3{0, 0.95f, 0.5f});
        wheel = glm::rotate(wheel, glm::radians(-55.0f), Vec3{1, 0, 0});
        out_.box(wheel, {0.42f, 0.03f, 0.42f}, kBlack);
    }

    // References, not copies: all three must outlive the builder, as they do in buildBus(), which
    // uses it within one statement.
    const BusLook& look_;
    const BusPose& pose_;
    ModelBuilder& out_;
    // Half width, bottom, top, rear end, front end, then the nose and roof radii after their
    // limits are applied.
    float hw_, yb_, yt_, zr_, zf_, rn_, rr_;
    std::vector<Level> levels_;
    std::vector<Station> stations_;
};

}  // namespace

// Each axle gets two wheels, the -x one first. axleCount and doorCount must not exceed kMaxAxles
// and kMaxDoors, the sizes of the arrays. Steer, spin and the doors' opening keep their zeros.
BusPose restingPose(const BusLook& look, Vec3 size, Vec3 centre) {
    BusPose pose;
    pose.size = size;
    pose.centre = centre;
    for (int a = 0; a < look.axleCount; ++a)
        for (const float side : {-1.0f, 1.0f})
            pose.wheels.push_back(
                {{side * size.x * 0.5f, look.wheelCentre, look.axles[size_t(a)]}, 0.0f, 0.0f});
    for (int d = 0; d < look.doorCount; ++d) pose.doorZ[size_t(d)] = look.doors[size_t(d)];
    return pose;
}

// The pose needs doorZ filled in for each door of the look; left at its zeros, it would put all
// the doors at z = 0.
void buildBus(const BusLook& look, const BusPose& pose, ModelBuilder& out) {
    BusBuilder(look, pose, out).build();
}

}  // namespace busline::frontend
