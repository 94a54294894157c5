/*
 * Tests a parsed level against its own road geometry and gives back the faults as readable texts;
 * an empty list means none was found. A Checker lives for one call of checkLevel: run makes the
 * per-place tests first, then those that compare places or look at the whole level, and they all
 * add to one shared list. No test depends on another's result, so a place can turn up in several.
 * checkLevelFile puts the reading in front and goes on to the tests only when the reader returned
 * a level.
 */
#include "world/LevelCheck.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/content/JsonFile.h"
#include "world/LevelScenery.h"

namespace busline::world {

namespace {

constexpr float kDetectorHalfLength = 5.75f;  // how far ahead of the bus's middle it first touches

std::string metres(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f m", double(v));
    return text;
}

// Keeps one decimal because the limit is a few degrees: a gap of 4.3 would otherwise read as 4,
// the accepted value.
std::string degrees(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f degrees", double(v));
    return text;
}

// The smaller angle between two headings, from 0 to 180, so that the wrap at 360 does not count:
// 350 and 10 differ by 340, which is above 180 and becomes 20. The fmod folds differences of more
// than one turn.
float headingGap(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

bool isKind(const Place& p, std::string_view kind) {
    return kind == p.kind->name;
}

// The spline passengers board or leave at the station itself: the bus body
// meets their volume just after the detector has entered the station.
bool sharesStation(const Place& a, const Place& b) {
    for (const auto& [x, y] : {std::pair{&a, &b}, std::pair{&b, &a}})
        if (isKind(*x, "station") && (isKind(*y, "pickPassengers") || isKind(*y, "dropPassengers")))
            return true;
    return false;
}

// Holds the level by reference, so the level must outlive the checker. Good for one run only, as
// run moves the collected list out.
class Checker {
  public:
    explicit Checker(const LevelDescription& level)
        : level_(level), where_(level.file + ": level " + std::to_string(level.level)) {}

    std::vector<std::string> run() {
        for (const Place& p : level_.places) {
            onTheRoad(p);
            enterable(p);
        }
        overlaps();
        routeOrder();
        scenery();
        endsSomewhere();
        countdown();
        return std::move(problems_);
    }

  private:
    void fault(const Place& p, const std::string& text) {
        problems_.push_back(where_ + ", place \"" + p.name + "\": " + text);
    }
    void fault(const std::string& text) { problems_.push_back(where_ + ": " + text); }

    void onTheRoad(const Place& p) {
        const float length = level_.road.length();
        if (p.at < 0.0f || p.at > length) {
            fault(p, "is at " + metres(p.at) + ", " +
                         (p.at < 0 ? "before the start" : "past the end") + " of the road (0 to " +
                         metres(length) + ")");
            return;
        }
        // Kinds on the pavement may stand up to 8 metres behind it: with a pavement of 3 metres
        // that is 11 past either road edge. Others must stay between the edges.
        const float reach = p.kind->onPavement ? level_.pavement + 8.0f : 0.0f;
        const float left = level_.leftEdge() - reach;
        const float right = level_.rightEdge() + reach;
        if (p.across < left || p.across > right)
            fault(p, "stands " + metres(std::abs(p.across)) +
                         " across from the bus's lane, off the " +
                         std::string(p.kind->onPavement ? "pavement" : "road"));
    }

    // The bus enters a volume facing the way the road runs where it first
    // touches it; stops and stations accept it only within 4 degrees.
    void enterable(const Place& p) {
        if (!p.kind->aligned) return;
        // The point along the road where the detector first touches the volume: a place at 100
        // with a depth of 10 is entered at 100 - 5 - 5.75 = 89.25. On a bend the road's heading
        // there can differ from the one at the place itself. Near the start the point is held at
        // 0.
        const float entry = std::max(0.0f, p.at - p.size.z / 2 - kDetectorHalfLength);
        const float gap = headingGap(placeHeading(level_, p), level_.road.headingAt(entry));
        if (gap > kAlignmentDegrees)
            fault(p, "faces " + degrees(gap) + " off the road where the bus enters it, so it can " +
                         "never be served (a stop accepts a bus within " +
                         degrees(kAlignmentDegrees) + ")");
    }

    void overlaps() {
        const auto& places = level_.places;
        // Each pair is tested once, and the fault is charged to the later of the two.
        for (size_t i = 0; i < places.size(); ++i)
            for (size_t j = i + 1; j < places.size(); ++j) {
                const Place& a = places[i];
                const Place& b = places[j];
                if (sharesStation(a, b)) continue;
                if (footprintsOverlap(
                        footprintOf(placePosition(level_, a), placeHeading(level_, a), a.size),
                        footprintOf(placePosition(level_, b), placeHeading(level_, b), b.size)))
                    fault(b, "overlaps place \"" + a.name + "\"");
            }
    }

    void routeOrder() {
        const Place* last = nullptr;
        for (const Place& p : level_.places) {
            if (!p.kind->checkpoint) continue;
            if (last && p.at < last->at)
                fault(p, "is a checkpoint at " + metres(p.at) + ", listed after \"" + last->name +
                             "\" at " + metres(last->at) +
                             ": the chain would lead back along the road");
            // Moves on even after a fault, so each checkpoint is measured against the one listed
            // just before it: 100, 50, 70 reports only the 50. Equal distances pass.
            last = &p;
        }
    }

    // Null when the level has no places; of two equally near, the one listed first wins.
    const Place* nearestPlace(float at) const {
        const Place* best = nullptr;
        for (const Place& p : level_.places)
            if (!best || std::abs(p.at - at) < std::abs(best->at - at)) best = &p;
        return best;
    }

    void scenery() {
        const LevelScenery scenery = buildScenery(level_);
        for (const ScenePiece& piece : scenery.pieces) {
            if (!piece.blocksRoad) continue;
            const Footprint f = footprintOf(piece.position, piece.yaw, piece.size);
            for (float u : {-1.0f, 0.0f, 1.0f})
                for (float v : {-1.0f, 0.0f, 1.0f}) {
                    const Vec3 corner =
                        f.centre + f.across * (u * f.halfAcross) + f.along * (v * f.halfAlong);
                    const Road::Nearest n = level_.road.nearest(corner);
                    // A point exactly on an edge, or beyond either end of the road, does not count
                    // as on it.
                    if (n.across <= level_.leftEdge() || n.across >= level_.rightEdge() ||
                        n.distance <= 0.0f || n.distance >= level_.road.length())
                        continue;
                    const Place* near = nearestPlace(n.distance);
                    fault("\"" + piece.name + "\" stands on the road at " + metres(n.distance) +
                          (near ? ", near place \"" + near->name + "\"" : std::string()));
                    u = v = 2.0f;  // one report per piece
                }
        }
    }

    void endsSomewhere() {
        for (const Place& p : level_.places) {
            const std::string k = p.kind->name;
            if (k == "station" || k == "firstFinish" || k == "parking" || k == "garage" ||
                k == "stuntFinish" || k == "crash")
                return;
        }
        fault(
            "has no place that ends the level (a station, first finish, parking bay, stunt finish "
            "or garage)");
    }

    void countdown() {
        float end = 0.0f;
        int stops = 0;
        for (const Place& p : level_.places) {
            end = std::max(end, p.at);
            const std::string k = p.kind->name;
            if (k == "stop" || k == "station" || k == "driverPick") ++stops;
        }
        // Driving time plus time at the stops: 1200 metres at 25 km/h take about 173 s, and seven
        // stops of 10 s bring that to 243, over the 240 allowed; six would fit.
        const float seconds =
            (end - level_.startAt) / (kPlausibleSpeedKmh / kKmhPerMs) + kStopSeconds * float(stops);
        if (seconds > kCountdownSeconds)
            fault("the route needs about " + std::to_string(int(seconds)) + " s at " +
                  std::to_string(int(kPlausibleSpeedKmh)) + " km/h with " + std::to_string(stops) +
                  " stops of " + std::to_string(int(kStopSeconds)) +
                  " s, more than the countdown's " + std::to_string(int(kCountdownSeconds)) + " s");
    }

    const LevelDescription& level_;
    const std::string where_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> checkLevel(const LevelDescription& level) {
    return Checker(level).run();
}

std::vector<std::string> checkLevelFile(const std::string& file) {
    std::vector<std::string> problems;
    // The reader returns nothing as soon as it has a single problem, so a file gives either parse
    // problems or level faults, not both.
    if (std::optional<LevelDescription> level = readLevelDescription(file, problems))
        return checkLevel(*level);
    return problems;
}

bool isLevelDescription(const std::string& file) {
    nlohmann::json root;
    std::vector<std::string> unreadable;  // reported by whichever loader reads it next
    if (!JsonFile::read(file, root, unreadable)) return false;
    // Only the presence of the keys counts: a "level" of the wrong type still passes here and is
    // reported by readLevelDescription.
    return root.is_object() && root.contains("level") && !root.contains("scene");
}

}  // namespace busline::world
