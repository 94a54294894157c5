#include "world/LevelScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>

namespace busline::world {

namespace {

constexpr float kRoadThickness = 0.3f;
constexpr float kKerbHeight = 0.15f;
constexpr float kKerbWidth = 0.3f;
constexpr float kStretchDegrees =
    8.0f;  // a box per this much bend: its chord strays 0.1 m on a 35 m curve
constexpr float kDashEvery = 9.0f;
constexpr float kDashLength = 3.0f;
constexpr float kWorldMargin = 120.0f;   // walls this far beyond the route's extent
constexpr float kGroundMargin = 200.0f;  // the ground reaches further still
constexpr float kClearance = 1.0f;       // between a building and the pavement
constexpr float kRunOff = 15.0f;  // road beyond both ends, so a bus at the start stands on it
// The flat layers stand on heights of their own, a few centimetres apart,
// so the depth buffer tells them apart out to the fog at every distance
// (no flicker between grass, road, markings and kerb): the ground's top
// below the road's, the markings and the kerb's cap above what they lie on.
constexpr float kGroundTop = -0.06f;
constexpr float kMarkingTop = 0.03f;
constexpr float kBayLineTop = 0.04f;
constexpr float kKerbCapTop = kKerbHeight + 0.03f;
// Beside every stop and the station, on the door side, nothing solid stands
// this far out from the road's edge or this far along either way: the side
// view the camera swings to there (and the player's farther setting of it)
// sees the doors and the waiting passengers.
constexpr float kViewDepth = 24.0f;
constexpr float kViewHalfLength = 22.0f;
constexpr float kHallDepth = 16.0f;
// The station's roof over its bays: high above a bus, longer than one.
constexpr float kStationEaves = 6.5f;
constexpr float kStationRoofLength = 36.0f;
// Beside the fly-by the apron stays open on both sides: on the far side where
// the aeroplane rolls and climbs, on the near side where the closing view
// stands, so it sees the bus and the aeroplane.
constexpr float kApronDepth = 90.0f;
constexpr float kApronLength = 200.0f;
constexpr float kViewGroundDepth = 40.0f;
constexpr float kApronPiece = 20.0f;

struct Palette {
    const char* setting;
    Color ground;
    Color pavement;
    std::vector<Color> buildings;
    int minStoreys, maxStoreys;
    float buildingShare;  // how many plots carry a building; the rest trees
};

const Palette kPalettes[] = {
    {"city",
     {0.42f, 0.47f, 0.36f},
     {0.66f, 0.63f, 0.58f},
     {{0.70f, 0.36f, 0.28f},
      {0.84f, 0.76f, 0.62f},
      {0.60f, 0.30f, 0.24f},
      {0.92f, 0.86f, 0.74f},
      {0.55f, 0.52f, 0.50f},
      {0.78f, 0.55f, 0.40f}},
     2,
     8,
     0.85f},
    {"countryside",
     {0.36f, 0.56f, 0.26f},
     {0.62f, 0.58f, 0.50f},
     {{0.86f, 0.80f, 0.66f}, {0.62f, 0.42f, 0.28f}, {0.76f, 0.70f, 0.56f}},
     1,
     2,
     0.25f},
    {"airport",
     {0.52f, 0.54f, 0.52f},
     {0.70f, 0.70f, 0.68f},
     {{0.62f, 0.64f, 0.66f}, {0.93f, 0.48f, 0.12f}, {0.80f, 0.82f, 0.84f}},
     2,
     4,
     0.6f},
    {"harbour",
     {0.55f, 0.55f, 0.52f},
     {0.68f, 0.66f, 0.62f},
     {{0.30f, 0.42f, 0.56f}, {0.70f, 0.24f, 0.20f}, {0.56f, 0.58f, 0.52f}, {0.84f, 0.70f, 0.30f}},
     2,
     4,
     0.7f},
};

const Color kAsphalt{0.21f, 0.21f, 0.23f};
const Color kMarking{0.95f, 0.95f, 0.92f};
const Color kKerb{0.80f, 0.80f, 0.78f};
const Color kWall{0.45f, 0.42f, 0.40f};
const Color kTrunk{0.40f, 0.28f, 0.18f};
const Color kLamp{0.30f, 0.32f, 0.34f};
const Color kLight{1.0f, 0.93f, 0.70f};
const Color kGlass{0.55f, 0.70f, 0.80f};
const Color kSignBlue{0.12f, 0.35f, 0.75f};
const Color kSafetyOrange{0.98f, 0.45f, 0.05f};
const Color kWhiteStripe{0.95f, 0.95f, 0.92f};

constexpr float kCrossingAhead = 14.0f;  // metres beyond a stop's middle

const Color kCrops[] = {{0.78f, 0.68f, 0.30f}, {0.45f, 0.62f, 0.25f}, {0.52f, 0.38f, 0.24f}};

struct TreeKind {
    const char* shape;
    float crownAt, width, tall;  // of the tree's height
    Color leaves;
};
const TreeKind kTreeKinds[] = {
    {"Sphere", 0.72f, 0.55f, 0.55f, {0.22f, 0.47f, 0.20f}},
    {"Cone", 0.62f, 0.45f, 0.75f, {0.12f, 0.32f, 0.16f}},
    {"Sphere", 0.70f, 0.28f, 0.75f, {0.34f, 0.52f, 0.22f}},
};

const Palette& paletteOf(const std::string& setting) {
    for (const Palette& p : kPalettes)
        if (setting == p.setting) return p;
    return kPalettes[0];
}

// A small deterministic generator (xorshift), seeded by the level number, so
// a level looks the same on every load and every machine.
class Plots {
  public:
    explicit Plots(int level) : state_(0x9E3779B9u ^ (uint32_t(level + 1) * 2654435761u)) {}
    float uniform(float low, float high) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return low + (high - low) * float(state_ % 100000u) / 100000.0f;
    }
    int pick(int count) { return std::min(count - 1, int(uniform(0.0f, float(count)))); }

  private:
    uint32_t state_;
};

class Builder {
  public:
    explicit Builder(const LevelDescription& level)
        : level_(level),
          road_(level.road),
          palette_(paletteOf(level.setting)),
          plots_(level.level) {}

    LevelScenery build() {
        extent();
        ground();
        roadSurface();
        markings();
        pavements();
        lamps();
        for (const Place& place : level_.places) keepViewClear(place);
        for (const Place& place : level_.places) placeLooks(place);
        plotsAlong(-1.0f);
        plotsAlong(1.0f);
        return std::move(out_);
    }

  private:
    ScenePiece& add(const std::string& group, std::string name, Vec3 position, float yaw, Vec3 size,
                    Color colour, bool solid = false) {
        ScenePiece p;
        p.group = group;
        p.name = std::move(name);
        p.position = position;
        p.yaw = yaw;
        p.size = size;
        p.colour = colour;
        p.solid = solid;
        out_.pieces.push_back(std::move(p));
        return out_.pieces.back();
    }
    std::string numbered(const char* stem) { return stem + std::to_string(counts_[stem]++); }

    void extent() {
        Vec3 low = road_.samples().front();
        Vec3 high = low;
        for (const Vec3& p : road_.samples()) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        out_.low = low - Vec3{kWorldMargin, 0.0f, kWorldMargin};
        out_.high = high + Vec3{kWorldMargin, 0.0f, kWorldMargin};
    }

    void ground() {
        const Vec3 centre = (out_.low + out_.high) * 0.5f;
        const Vec3 span = out_.high - out_.low;
        ScenePiece& g = add("Ground", "Ground", {centre.x, kGroundTop - 0.5f, centre.z}, 0.0f,
                            {span.x + 2 * kGroundMargin, 1.0f, span.z + 2 * kGroundMargin},
                            palette_.ground, true);
        // Grass between the city's and the country's roads; the apron's and
        // the quays' concrete elsewhere.
        const bool green = level_.setting == "countryside" || level_.setting == "city";
        g.texture = green ? "grass" : "concrete";
        // Walls at the world's edge: nothing drives out of the world.
        const float h = 3.0f;
        add("Ground", "WallNorth", {centre.x, h / 2, out_.high.z}, 0.0f, {span.x + 2, h, 1}, kWall,
            true);
        add("Ground", "WallSouth", {centre.x, h / 2, out_.low.z}, 0.0f, {span.x + 2, h, 1}, kWall,
            true);
        add("Ground", "WallEast", {out_.high.x, h / 2, centre.z}, 0.0f, {1, h, span.z + 2}, kWall,
            true);
        add("Ground", "WallWest", {out_.low.x, h / 2, centre.z}, 0.0f, {1, h, span.z + 2}, kWall,
            true);
    }

    // How much longer a box must be to close the wedge between it and the
    // next on a bend, `reach` metres out from the driving line.
    static float closing(float reach) {
        return 0.6f + 2.0f * reach * std::tan(kStretchDegrees * 1.5f / 57.2958f / 2.0f);
    }

    // One box per stretch of road that is straight to within a few degrees,
    // lengthened a little so that boxes on a curve close their gaps; the
    // first and last run on past the route's ends.
    template <class F>
    void alongStretches(F&& each) {
        for (auto [from, to] : road_.stretches(kStretchDegrees)) {
            Vec3 a = road_.pointAt(from);
            Vec3 b = road_.pointAt(to);
            if (from <= 0.0f) a -= road_.directionAt(0.0f) * kRunOff;
            if (to >= road_.length()) b += road_.directionAt(to) * kRunOff;
            const float yaw = Road::headingOf(b - a);
            const Vec3 right = glm::cross(kWorldUp, Road::directionOf(yaw));
            each((a + b) * 0.5f, right, yaw, glm::length(b - a));
        }
    }

    void roadSurface() {
        const float across = (level_.leftEdge() + level_.rightEdge()) * 0.5f;
        const float width = level_.roadWidth();
        alongStretches([&](Vec3 mid, Vec3 right, float yaw, float length) {
            ScenePiece& p = add(
                "Road", numbered("Surface"), mid + right * across + Vec3{0, -kRoadThickness / 2, 0},
                yaw, {width, kRoadThickness, length + closing(level_.rightEdge())}, kAsphalt, true);
            p.texture = "road";
        });
    }

    void markings() {
        for (int lane = 1; lane < level_.lanes; ++lane) {
            const float across = level_.leftEdge() + level_.laneWidth * float(lane);
            for (float d = kDashLength; d + kDashLength < road_.length(); d += kDashEvery)
                add("Markings", numbered("Dash"),
                    road_.pointBeside(d, across) + Vec3{0, kMarkingTop / 2, 0},
                    road_.headingAt(d), {0.15f, kMarkingTop, kDashLength}, kMarking);
        }
        for (float edge : {level_.leftEdge() + 0.25f, level_.rightEdge() - 0.25f})
            alongStretches([&](Vec3 mid, Vec3 right, float yaw, float length) {
                add("Markings", numbered("Edge"), mid + right * edge + Vec3{0, kMarkingTop / 2, 0},
                    yaw, {0.12f, kMarkingTop, length}, kMarking);
            });
    }

    // Pavements with their kerb on both sides: one solid box per stretch each.
    void pavements() {
        const float width = level_.pavement + kKerbWidth;
        for (float side : {-1.0f, 1.0f}) {
            const float edge = side < 0 ? level_.leftEdge() : level_.rightEdge();
            const float across = edge + side * width / 2;
            alongStretches([&](Vec3 mid, Vec3 right, float yaw, float length) {
                add("Pavements", numbered("Pavement"),
                    mid + right * across + Vec3{0, kKerbHeight / 2, 0}, yaw,
                    {width, kKerbHeight, length + closing(std::abs(edge) + width)},
                    palette_.pavement, true)
                    .texture = "paving";
                add("Pavements", numbered("Kerb"),
                    mid + right * (edge + side * kKerbWidth / 2) +
                        Vec3{0, (kKerbHeight + kKerbCapTop) / 2, 0},
                    yaw, {kKerbWidth, kKerbCapTop - kKerbHeight, length}, kKerb)
                    .texture = "kerb";
            });
        }
    }

    void lamps() {
        const float across = level_.leftEdge() - kKerbWidth - 0.5f;
        for (float d = 15.0f; d < road_.length(); d += 32.0f) {
            const Vec3 foot = road_.pointBeside(d, across);
            ScenePiece& pole = add("Lamps", numbered("Lamp"), foot + Vec3{0, 4.5f, 0},
                                   road_.headingAt(d), {0.18f, 9.0f, 0.18f}, kLamp);
            pole.shape = "Cylinder";
            ScenePiece& light = add("Lamps", numbered("Light"), foot + Vec3{0, 9.0f, 0},
                                    road_.headingAt(d), {0.6f, 0.3f, 0.6f}, kLight);
            light.shape = "Sphere";
            light.emissive = true;
        }
    }

    Vec3 beside(const Place& place, float along, float across) const {
        return road_.pointBeside(place.at + along, across);
    }

    static bool hasSideView(const Place& place) {
        const std::string kind = place.kind->name;
        return kind == "stop" || kind == "station";
    }

    void keepViewClear(const Place& place) {
        const float yaw = road_.headingAt(place.at);
        if (place.kind->name == std::string("aeroplane")) {
            // In short pieces that follow the road round its bends.
            for (float d = 0.0f; d < kApronLength; d += kApronPiece) {
                const float along = std::min(place.at + d, road_.length());
                const float heading = road_.headingAt(along);
                const Vec3 far = road_.pointBeside(along, level_.rightEdge() + kApronDepth / 2);
                const Vec3 near =
                    road_.pointBeside(along, level_.leftEdge() - kViewGroundDepth / 2);
                const Vec3 piece{0.0f, 1.0f, kApronPiece + 4.0f};
                views_.push_back(footprintOf(far, heading, piece + Vec3{kApronDepth, 0, 0}));
                views_.push_back(footprintOf(near, heading, piece + Vec3{kViewGroundDepth, 0, 0}));
            }
            return;
        }
        if (!hasSideView(place)) return;
        const Vec3 centre = beside(place, 0, level_.leftEdge() - kViewDepth / 2);
        views_.push_back(footprintOf(centre, yaw, {kViewDepth, 1.0f, 2 * kViewHalfLength}));
    }

    void placeLooks(const Place& place) {
        const std::string kind = place.kind->name;
        const float yaw = road_.headingAt(place.at);
        const float behind = level_.leftEdge() - kKerbWidth - level_.pavement;
        if (kind == "stop") {
            add("Stops", place.name + "_Shelter",
                beside(place, 0, behind + 0.9f) + Vec3{0, 1.4f, 0}, yaw, {1.5f, 2.5f, 3.0f},
                kGlass)
                .texture = "shelter";
            crossing(place);
            ScenePiece& pole = add("Stops", place.name + "_Pole",
                                   beside(place, 6.0f, level_.leftEdge() - 0.6f) + Vec3{0, 1.6f, 0},
                                   yaw, {0.08f, 3.0f, 0.08f}, kLamp);
            pole.shape = "Cylinder";
            add("Stops", place.name + "_Sign",
                beside(place, 6.0f, level_.leftEdge() - 0.6f) + Vec3{0, 3.0f, 0}, yaw,
                {0.05f, 0.6f, 0.6f}, kSignBlue);
        } else if (kind == "station") {
            const float front = level_.leftEdge() - kViewDepth;
            ScenePiece& hall = add("Buildings", "StationHall",
                                   beside(place, 0, front - kHallDepth / 2) + Vec3{0, 4.0f, 0},
                                   yaw, {kHallDepth, 8.0f, 30.0f}, {0.82f, 0.78f, 0.70f}, true);
            hall.blocksRoad = true;
            hall.texture = "station";
            // The roof over the bays spans the road and both pavements; the
            // renderer builds it on its columns with its signs.
            const float far = level_.rightEdge() + kKerbWidth + level_.pavement;
            add("Stops", "StationRoof",
                beside(place, 0, (behind + far) / 2) + Vec3{0, kStationEaves / 2, 0}, yaw,
                {far - behind, kStationEaves, kStationRoofLength}, {0.55f, 0.60f, 0.64f})
                .texture = "stationRoof";
        } else if (kind == "wash") {
            for (float side : {-1.0f, 1.0f}) {
                const float edge = side < 0 ? level_.leftEdge() - 1.0f : level_.rightEdge() + 1.0f;
                add("Buildings", numbered("WashWall"), beside(place, 0, edge) + Vec3{0, 2.5f, 0},
                    yaw, {0.4f, 5.0f, 14.0f}, {0.85f, 0.88f, 0.92f}, true);
            }
            add("Buildings", "WashRoof",
                beside(place, 0, level_.laneWidth * (level_.lanes - 1) * 0.5f) + Vec3{0, 5.2f, 0},
                yaw, {level_.roadWidth() + 3.0f, 0.4f, 14.0f}, {0.20f, 0.45f, 0.75f})
                .texture = "wash";
        } else if (kind == "garage") {
            ScenePiece& g =
                add("Buildings", "Garage",
                    beside(place, 12.0f, level_.laneWidth * 0.5f) + Vec3{0, 3.5f, 0}, yaw,
                    {level_.roadWidth() + 6.0f, 7.0f, 14.0f}, {0.55f, 0.58f, 0.62f});
            g.texture = "garage";
        } else if (kind == "parking") {
            for (float side : {-1.0f, 1.0f})
                add("Markings", numbered("BayLine"),
                    beside(place, 0, place.across + side * place.size.x / 2) +
                        Vec3{0, kBayLineTop / 2, 0},
                    yaw, {0.15f, kBayLineTop, place.size.z}, kMarking);
            add("Markings", numbered("BayLine"),
                beside(place, place.size.z / 2, place.across) + Vec3{0, kBayLineTop / 2, 0}, yaw,
                {place.size.x, kBayLineTop, 0.15f}, kMarking);
        } else if (kind == "barrier") {
            add("Props", place.name + "_Bar", beside(place, 0, place.across) + Vec3{0, 1.0f, 0},
                yaw + place.turn, {place.size.x, 0.15f, 0.15f}, {0.95f, 0.2f, 0.15f});
        } else if (kind == "aeroplane") {
            const Vec3 at = beside(place, 30.0f, level_.rightEdge() + 30.0f) + Vec3{0, 3.0f, 0};
            // The renderer dresses it as an airliner on its stand, with the
            // apron, a taxiway and a runway beyond.
            add("Props", place.name + "_Fuselage", at, yaw, {4.0f, 6.0f, 34.0f},
                {0.92f, 0.93f, 0.95f})
                .texture = "aeroplane";
        } else if (kind == "crash" || kind == "fail") {
            roadWorks(place, yaw);
        } else if (kind == "water") {
            ScenePiece& w = add("Props", place.name + "_Water",
                                beside(place, 0, place.across) + Vec3{0, 0.02f, 0}, yaw,
                                {place.size.x, 0.02f, place.size.z}, {0.15f, 0.40f, 0.70f});
            w.shape = "Plane";
            w.texture = "water";
        }
    }

    // Road works: a cone at each corner of the zone and a striped board
    // across its near end, so a driver sees the zone from afar.
    void roadWorks(const Place& place, float yaw) {
        const float halfAcross = place.size.x / 2;
        const float halfAlong = place.size.z / 2;
        int cones = 0;
        for (float u : {-1.0f, 1.0f})
            for (float v : {-1.0f, 1.0f}) {
                ScenePiece& cone = add("Props", place.name + "_Cone" + std::to_string(cones++),
                                       beside(place, v * halfAlong, place.across + u * halfAcross) +
                                           Vec3{0, 0.4f, 0},
                                       yaw, {0.45f, 0.8f, 0.45f}, kSafetyOrange);
                cone.shape = "Cone";
            }
        for (int k = 0; k < 3; ++k)
            add("Props", place.name + "_Board" + std::to_string(k),
                beside(place, -halfAlong, place.across) + Vec3{0, 0.5f + 0.3f * float(k), 0}, yaw,
                {place.size.x, 0.28f, 0.08f}, k % 2 ? kWhiteStripe : kSafetyOrange);
    }

    // True when a footprint stands clear of the road and its pavements.
    bool clearOfRoad(Vec3 centre, float yaw, Vec3 size) const {
        const Vec3 f = Road::directionOf(yaw);
        const Vec3 r = glm::cross(kWorldUp, f);
        const float left = level_.leftEdge() - kKerbWidth - level_.pavement - kClearance;
        const float right = level_.rightEdge() + kKerbWidth + level_.pavement + kClearance;
        for (float u : {-0.5f, 0.0f, 0.5f})
            for (float v : {-0.5f, 0.0f, 0.5f}) {
                const Vec3 p = centre + r * (u * size.x) + f * (v * size.z);
                const Road::Nearest n = road_.nearest(p);
                if (n.across > left && n.across < right) return false;
            }
        return true;
    }

    bool clearOfOthers(Vec3 centre, float yaw, Vec3 size) const {
        const Footprint mine = footprintOf(centre, yaw, size);
        for (const Footprint& view : views_)
            if (footprintsOverlap(mine, view)) return false;
        for (const ScenePiece& p : out_.pieces)
            if (p.blocksRoad && footprintsOverlap(mine, footprintOf(p.position, p.yaw, p.size)))
                return false;
        return true;
    }

    void plotsAlong(float side) {
        const float edge = side < 0 ? level_.leftEdge() - kKerbWidth - level_.pavement
                                    : level_.rightEdge() + kKerbWidth + level_.pavement;
        for (float d = 0.0f; d < road_.length();) {
            const float width = plots_.uniform(10.0f, 26.0f);
            const float depth = plots_.uniform(10.0f, 18.0f);
            const bool building = plots_.uniform(0.0f, 1.0f) < palette_.buildingShare;
            const float mid = std::min(d + width / 2, road_.length());
            const float yaw = road_.headingAt(mid);
            if (building) {
                const int storeys = palette_.minStoreys +
                                    plots_.pick(palette_.maxStoreys - palette_.minStoreys + 1);
                const float height = 3.0f * float(storeys);
                const Color colour =
                    palette_.buildings[size_t(plots_.pick(int(palette_.buildings.size())))];
                const Vec3 size{depth, height, width - 2.0f};
                const Vec3 at =
                    road_.pointBeside(mid, edge + side * (kClearance + depth / 2 + 1.0f));
                if (clearOfRoad(at, yaw, size) && clearOfOthers(at, yaw, size)) {
                    ScenePiece& b = add("Buildings", numbered("Building"),
                                        at + Vec3{0, height / 2, 0}, yaw, size, colour, true);
                    b.texture = facadeOf(level_.setting, at);
                    b.blocksRoad = true;
                }
            } else {
                tree(road_.pointBeside(mid, edge + side * (kClearance + 3.0f)), yaw);
                if (level_.setting == "countryside")
                    field(road_.pointBeside(mid, edge + side * (kClearance + 8.0f + depth)), yaw,
                          {depth * 2.0f, 0.04f, width - 1.0f});
            }
            d += width;
        }
    }

    // A zebra crossing over the road just ahead of a stop.
    void crossing(const Place& place) {
        const float along = place.at + kCrossingAhead;
        if (along >= road_.length()) return;
        for (float x = level_.leftEdge() + 0.6f; x < level_.rightEdge() - 0.4f; x += 1.0f)
            add("Markings", numbered("Crossing"),
                road_.pointBeside(along, x + 0.25f) + Vec3{0, 0.012f, 0}, road_.headingAt(along),
                {0.5f, 0.02f, 3.0f}, kMarking);
    }

    // Which facade a building shows: brick or plaster in town and country,
    // glass curtain walls at the airport, by where it stands, so the draw
    // of plots stays the same.
    static std::string facadeOf(const std::string& setting, Vec3 at) {
        const int pick = int(std::fabs(at.x * 7.0f + at.z * 13.0f)) % 3;
        if (setting == "airport") return pick == 0 ? "plaster" : "glass";
        return pick == 0 ? "plaster" : "brick";
    }

    // A field beyond the trees: the renderer furrows it and fences it.
    void field(Vec3 centre, float yaw, Vec3 size) {
        if (!clearOfRoad(centre, yaw, size) || !clearOfOthers(centre, yaw, size)) return;
        const int crop = int(std::fabs(centre.x + centre.z)) % int(std::size(kCrops));
        add("Fields", numbered("Field"), centre + Vec3{0, size.y / 2, 0}, yaw, size, kCrops[crop])
            .texture = "field";
    }

    // Three kinds of tree, by where it stands: a round broadleaf, a fir,
    // a slim poplar.
    void tree(Vec3 foot, float yaw) {
        const Vec3 widest{4.0f, 1.0f, 4.0f};
        if (!clearOfRoad(foot, yaw, {1.0f, 1.0f, 1.0f}) || !clearOfOthers(foot, yaw, widest))
            return;
        const float height = plots_.uniform(4.0f, 8.0f);
        const TreeKind& kind = kTreeKinds[size_t(std::fabs(foot.x * 3.0f + foot.z * 5.0f)) %
                                          std::size(kTreeKinds)];
        ScenePiece& trunk = add("Trees", numbered("Trunk"), foot + Vec3{0, height * 0.3f, 0}, yaw,
                                {0.4f, height * 0.6f, 0.4f}, kTrunk, true);
        trunk.shape = "Cylinder";
        trunk.blocksRoad = true;
        ScenePiece& crown = add("Trees", numbered("Crown"),
                                foot + Vec3{0, height * kind.crownAt, 0}, yaw,
                                {height * kind.width, height * kind.tall, height * kind.width},
                                kind.leaves, true);
        crown.shape = kind.shape;
    }

    const LevelDescription& level_;
    const Road& road_;
    const Palette& palette_;
    Plots plots_;
    LevelScenery out_;
    std::vector<Footprint> views_;  // the side views' corridors, kept clear
    std::map<std::string, int> counts_;
};

}  // namespace

Vec3 placePosition(const LevelDescription& level, const Place& place) {
    return level.road.pointBeside(place.at, place.across);
}

float placeHeading(const LevelDescription& level, const Place& place) {
    return level.road.headingAt(place.at) + place.turn;
}

LevelScenery buildScenery(const LevelDescription& level) {
    return Builder(level).build();
}

Footprint footprintOf(Vec3 centre, float yaw, Vec3 size) {
    const Vec3 along = Road::directionOf(yaw);
    return {centre, glm::cross(kWorldUp, along), along, size.x / 2, size.z / 2};
}

bool footprintsOverlap(const Footprint& a, const Footprint& b) {
    auto reach = [](const Footprint& f, Vec3 axis) {
        return f.halfAcross * std::abs(glm::dot(f.across, axis)) +
               f.halfAlong * std::abs(glm::dot(f.along, axis));
    };
    const Vec3 d = b.centre - a.centre;
    for (const Vec3& axis : {a.across, a.along, b.across, b.along})
        if (std::abs(glm::dot(d, axis)) >= reach(a, axis) + reach(b, axis)) return false;
    return true;
}

}  // namespace busline::world
