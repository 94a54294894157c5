/*
 * Turns a level's JSON into a LevelDescription, or into a list of problems. Reading goes on past
 * most mistakes with a default or a corrected value, so that one pass reports as many as it can;
 * at the end a single new problem is enough to withhold the level. The road is read before the
 * places, because a place on the pavement takes its default position from the level, and a road
 * that cannot be built ends the reading. Figure numbers and name counters run through the places
 * in file order, so generated names depend on that order.
 */
#include "world/LevelDescription.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "platform/content/FieldJson.h"
#include "platform/content/JsonFile.h"

namespace busline::world {

using nlohmann::json;

namespace {

// Spelled exactly so, in lower case. The message in readLevelDescription lists the same names and
// has to follow a change here.
const std::set<std::string> kSettings = {"city", "countryside", "airport", "harbour"};
// A key that the readers look up must also stand in these sets, or unknownKeys reports it and the
// file is refused.
const std::set<std::string> kTopKeys = {"level",  "setting",      "road",     "start",
                                        "places", "instructions", "particles"};
const std::set<std::string> kRoadKeys = {"lanes",   "laneWidth", "pavement", "start",
                                         "heading", "pieces",    "points"};
const std::set<std::string> kPlaceKeys = {"kind", "name", "tag",     "at",     "side", "offset",
                                          "turn", "size", "waiting", "riders", "path"};

// Collects problems under one heading: "file: level 3, place \"StayThree\"".
class Reporter {
  public:
    // Keeps a reference to the caller's list, and at() passes the same list on, so nested
    // reporters differ only in their heading and the problems stay in reading order.
    Reporter(std::vector<std::string>& problems, std::string where)
        : problems_(problems), where_(std::move(where)) {}
    void operator()(const std::string& text) const { problems_.push_back(where_ + ": " + text); }
    Reporter at(const std::string& more) const { return {problems_, where_ + ", " + more}; }
    size_t count() const { return problems_.size(); }

  private:
    std::vector<std::string>& problems_;
    std::string where_;
};

void unknownKeys(const json& object, const std::set<std::string>& allowed, const Reporter& report) {
    for (auto& [key, value] : object.items())
        if (!allowed.count(key)) report("unknown key \"" + key + "\"");
}

// Missing and malformed both give nullopt, but only malformed is reported. Callers can therefore
// fall back with value_or: a missing key means the default, while a wrong value still refuses the
// file in the end.
std::optional<float> number(const json& object, const char* key, const Reporter& report) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    const std::optional<float> value = FieldJson::finiteFloat(*it);
    if (!value)
        report("\"" + std::string(key) + "\" must be a number, got " + FieldJson::show(*it));
    return value;
}

// The text under `key`, `otherwise` when there is none; any other value is reported.
std::string text(const json& object, const char* key, const std::string& otherwise,
                 const Reporter& report) {
    auto it = object.find(key);
    if (it == object.end()) return otherwise;
    if (it->is_string()) return it->get<std::string>();
    report("\"" + std::string(key) + "\" must be a text, got " + FieldJson::show(*it));
    return otherwise;
}

std::string text(const json& object, const char* key, const Reporter& report) {
    auto it = object.find(key);
    if (it == object.end()) return {};
    if (!it->is_string()) {
        report("\"" + std::string(key) + "\" must be a text, got " + it->dump());
        return {};
    }
    return it->get<std::string>();
}

// The `count` numbers of an array, each finite as a float; nullopt when the
// value is anything else.
std::optional<std::vector<float>> numbers(const json& value, size_t count) {
    if (!value.is_array() || value.size() != count) return std::nullopt;
    std::vector<float> out;
    for (const json& item : value) {
        const std::optional<float> n = FieldJson::finiteFloat(item);
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}

// The pair lies on the ground: [12, -4] becomes x 12, y 0, z -4.
std::optional<Vec3> groundPoint(const json& value, const Reporter& report,
                                const std::string& what) {
    const auto xz = numbers(value, 2);
    if (!xz) {
        report(what + " must be a point [x, z], got " + FieldJson::show(value));
        return std::nullopt;
    }
    return Vec3{(*xz)[0], 0.0f, (*xz)[1]};
}

// Far past any level (the countdown allows under 2 km), and small enough
// that the samples of a road stay few: a larger file is refused.
constexpr float kLongestRoad = 20000.0f;  // metres, all pieces together
// Two full turns.
constexpr float kWidestArc = 720.0f;      // degrees
// A smooth road passes a point every few metres at most; more points than
// this would only make a road longer than the longest.
constexpr size_t kMostRoadPoints = 4096;

// An arc's length is its angle in radians times its radius, 31.4 metres for 90 degrees at radius
// 20. The sign of the turn is dropped, as it does not alter the length.
float lengthOf(const RoadPiece& piece) {
    return piece.kind == RoadPiece::Kind::Straight
               ? piece.length
               : std::abs(piece.turn) / 180.0f * 3.14159265f * piece.radius;
}

std::vector<RoadPiece> readPieces(const json& pieces, const Reporter& report) {
    std::vector<RoadPiece> out;
    float total = 0.0f;
    if (!pieces.is_array()) {
        report(
            "\"pieces\" must be a list of {\"straight\": metres} or {\"arc\": degrees, \"radius\": "
            "metres}");
        return out;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        const json& p = pieces[i];
        const Reporter here = report.at("road piece " + std::to_string(i));
        if (!p.is_object()) {
            here("must be an object, got " + p.dump());
            continue;
        }
        // A "straight" is looked for first and wins when a piece gives both.
        if (auto straight = number(p, "straight", here)) {
            if (*straight <= 0.0f) here("a straight must be longer than 0 metres");
            out.push_back({RoadPiece::Kind::Straight, *straight, 0.0f, 0.0f});
        } else if (auto arc = number(p, "arc", here)) {
            const float radius = number(p, "radius", here).value_or(0.0f);
            if (radius < 10.5f)
                here("an arc needs a \"radius\" of at least 10.5 metres, the bus's turning radius");
            if (std::abs(*arc) > kWidestArc)
                here("an arc turns at most " + std::to_string(int(kWidestArc)) + " degrees");
            // A faulty arc is reported and still added, with its values forced into range, so that
            // the later pieces are read and the total stays meaningful: 900 degrees at radius 5
            // goes on as 720 at 10.5, about 132 metres.
            out.push_back({RoadPiece::Kind::Arc, 0.0f, std::clamp(*arc, -kWidestArc, kWidestArc),
                           std::max(radius, 10.5f)});
        } else {
            here("must give \"straight\" or \"arc\"");
            continue;
        }
        total += lengthOf(out.back());
        // Checked after each piece, and the list is emptied so that readRoad stops before
        // Road::fromPieces has to lay out an overlong road.
        if (total > kLongestRoad) {
            here("takes the road past " + std::to_string(int(kLongestRoad)) + " metres");
            out.clear();
            return out;
        }
    }
    return out;
}

// False means that there is no road to work with. Other faults are reported while reading goes on,
// and they still refuse the file at the end.
bool readRoad(const json& road, LevelDescription& level, const Reporter& report) {
    if (!road.is_object()) {
        report("\"road\" must be an object with \"pieces\" or \"points\"");
        return false;
    }
    unknownKeys(road, kRoadKeys, report);
    // Clamped as a float first: a huge number would not fit an int.
    level.lanes = int(std::clamp(number(road, "lanes", report).value_or(2.0f), 0.0f, 5.0f));
    level.laneWidth = number(road, "laneWidth", report).value_or(3.5f);
    level.pavement = number(road, "pavement", report).value_or(3.0f);
    // The clamp above reaches one past the limits on both sides, so a value out of range is still
    // seen here: -3 arrives as 0 and 1000 as 5.
    if (level.lanes < 1 || level.lanes > 4) report("\"lanes\" must be 1 to 4");
    if (level.laneWidth < 3.0f || level.laneWidth > 5.0f)
        report("\"laneWidth\" must be 3 to 5 metres");
    level.lanes = std::clamp(level.lanes, 1, 4);
    // "points" win over "pieces"; "start" and "heading" are then not read.
    if (road.contains("points")) {
        std::vector<Vec3> points;
        const json& list = road["points"];
        // The size is judged before any point is converted, so an enormous list costs one message
        // instead of one for each bad entry.
        if (list.is_array() && list.size() > kMostRoadPoints) {
            report("\"points\" lists " + std::to_string(list.size()) + " points, more than the " +
                   std::to_string(kMostRoadPoints) + " a road may have");
            return false;
        }
        if (list.is_array())
            for (const json& p : list)
                if (auto point = groundPoint(p, report, "a road point")) points.push_back(*point);
        if (points.size() < 2) {
            report("\"points\" must list at least two points [x, z]");
            return false;
        }
        float chords = 0.0f;
        // A curve through the points is at least as long as the straight lines between them, so a
        // sum past the limit rules the road out before the curve is built.
        for (size_t i = 1; i < points.size(); ++i) chords += glm::length(points[i] - points[i - 1]);
        if (chords > kLongestRoad) {
            report("\"points\" take the road past " + std::to_string(int(kLongestRoad)) +
                   " metres");
            return false;
        }
        level.road = Road::throughPoints(points);
        return true;
    }
    Vec3 start{0.0f};
    if (road.contains("start"))
        start = groundPoint(road["start"], report, "the road's \"start\"").value_or(start);
    const float heading = number(road, "heading", report).value_or(0.0f);
    if (!road.contains("pieces")) {
        report("\"road\" must give \"pieces\" or \"points\"");
        return false;
    }
    std::vector<RoadPiece> pieces = readPieces(road["pieces"], report);
    if (pieces.empty()) return false;
    level.road = Road::fromPieces(start, heading, pieces);
    return true;
}

// Stations share one fixed name, so two unnamed ones collide and are reported as duplicates. The
// first place of a tag takes the bare tag and later ones a number: StayTwo, StayTwo1. Untagged
// places use the kind with a capital and count from 0, so a kind "crash" would give Crash0,
// Crash1.
std::string defaultName(const PlaceKind& kind, const std::string& tag,
                        std::map<std::string, int>& counts) {
    if (std::string_view(kind.name) == "station") return "Station";
    if (tag != "Untagged") {
        const int n = counts[tag]++;
        return n == 0 ? tag : tag + std::to_string(n);
    }
    std::string name = kind.name;
    name[0] = char(std::toupper(name[0]));
    return name + std::to_string(counts[kind.name]++);
}

void readFigures(const json& place, Place& out, int level, int& nextFigure,
                 const Reporter& report) {
    auto waiting = place.find("waiting");
    if (waiting == place.end()) return;
    const std::string prefix = "L" + std::to_string(level) + "_";
    if (waiting->is_number_integer() && waiting->get<int>() >= 0 && waiting->get<int>() <= 12) {
        // The numbers run on through the level: if the first stop of level 3 asks for 2 figures it
        // gets W0 and W1 with riders L3_R0 and L3_R1, and the next stop begins at W2.
        for (int i = 0; i < waiting->get<int>(); ++i, ++nextFigure) {
            out.waiting.push_back("W" + std::to_string(nextFigure));
            out.riders.push_back(prefix + "R" + std::to_string(nextFigure));
        }
    } else if (waiting->is_array()) {
        for (const json& name : *waiting) {
            if (!name.is_string() || name.get<std::string>().empty() ||
                name.get<std::string>().find('/') != std::string::npos) {
                report("\"waiting\" names must be texts without '/', got " + name.dump());
                // A rejected name is left out of both lists, which keeps them equally long.
                continue;
            }
            out.waiting.push_back(name.get<std::string>());
            out.riders.push_back(prefix + name.get<std::string>());
        }
    } else {
        report("\"waiting\" must be a count from 0 to 12 or a list of names, got " +
               waiting->dump());
    }
    // Given names replace the generated ones one for one. The length is compared with the figures
    // accepted above, so a rejected waiting name also makes a matching "riders" list too long.
    if (auto riders = place.find("riders"); riders != place.end()) {
        if (!riders->is_array() || riders->size() != out.waiting.size()) {
            report("\"riders\" must list one name per waiting figure");
            return;
        }
        for (size_t i = 0; i < riders->size(); ++i)
            if ((*riders)[i].is_string()) out.riders[i] = (*riders)[i].get<std::string>();
    }
}

// Gives nullopt only for an entry that is no object or has an unknown kind. With any other fault
// the place is still returned, so the later check for duplicate names includes it.
std::optional<Place> readPlace(const json& place, size_t index, LevelDescription& level,
                               int& nextFigure, std::map<std::string, int>& counts,
                               const Reporter& base) {
    if (!place.is_object()) {
        base.at("place " + std::to_string(index))("must be an object, got " + place.dump());
        return std::nullopt;
    }
    const std::string kindName = text(place, "kind", "", base.at("place " + std::to_string(index)));
    const PlaceKind* kind = findPlaceKind(kindName);
    const std::string shownName =
        place.contains("name") && place["name"].is_string() ? place["name"].get<std::string>()
        : place.contains("tag") && place["tag"].is_string() ? place["tag"].get<std::string>()
                                                            : kindName;
    const Reporter report = base.at("place \"" + shownName + "\"");
    if (!kind) {
        report("unknown kind \"" + kindName + "\"");
        return std::nullopt;
    }
    unknownKeys(place, kPlaceKeys, report);
    Place out;
    out.kind = kind;
    out.tag = kind->tag;
    // A kind that has a tag of its own accepts no other, except a stop, whose tag tells which stop
    // it is. A kind with an empty tag takes any.
    if (auto tag = place.find("tag"); tag != place.end()) {
        if (!tag->is_string() || tag->get<std::string>().empty())
            report("\"tag\" must be a text");
        else if (*kind->tag && std::string_view(kind->name) != "stop" &&
                 tag->get<std::string>() != kind->tag)
            report("a " + kindName + " bears the tag \"" + kind->tag + "\", not " + tag->dump());
        else
            out.tag = tag->get<std::string>();
    }
    if (std::string_view(kind->name) == "stop" && out.tag.rfind("Stay", 0) != 0)
        report("a stop needs a \"tag\" of its stop, \"Stay\" to \"StayFourteen\"");
    out.name = place.contains("name") && place["name"].is_string()
                   ? place["name"].get<std::string>()
                   : defaultName(*kind, out.tag, counts);
    if (out.name.empty() || out.name.find('/') != std::string::npos)
        report("\"name\" must be a text without '/'");
    auto at = number(place, "at", report);
    if (!at) report("needs \"at\", its distance along the road in metres");
    out.at = at.value_or(0.0f);
    out.across = kind->onPavement ? level.kerbsideWalk() : 0.0f;
    const std::string side = text(place, "side", "left", report);
    if (side != "left" && side != "right") report("\"side\" must be \"left\" or \"right\"");
    // An offset is a distance to the named side: 6 gives -6 on the left and 6 on the right.
    // Without one, "right" mirrors the default position.
    if (auto offset = number(place, "offset", report))
        out.across = side == "right" ? *offset : -*offset;
    else if (place.contains("side") && side == "right")
        out.across = -out.across;
    out.turn = number(place, "turn", report).value_or(0.0f);
    out.size = kind->size;
    if (auto size = place.find("size"); size != place.end()) {
        const auto extents = numbers(*size, 3);
        if (extents && (*extents)[0] > 0 && (*extents)[1] > 0 && (*extents)[2] > 0)
            out.size = {(*extents)[0], (*extents)[1], (*extents)[2]};
        else
            report("\"size\" must be [across, up, along], each a positive number of metres, got " +
                   FieldJson::show(*size));
    }
    readFigures(place, out, level.level, nextFigure, report);
    // groundPoint is reused for the pair, so x holds the distance along the road and z the
    // distance across it.
    if (auto path = place.find("path"); path != place.end()) {
        if (!path->is_array())
            report("\"path\" must list points [along, across]");
        else
            for (const json& p : *path)
                if (auto point = groundPoint(p, report, "a path point"))
                    out.path.emplace_back(point->x, point->z);
    }
    return out;
}

}  // namespace

bool knownSetting(const std::string& setting) {
    return kSettings.count(setting) > 0;
}

// Null when no place bears the name. The pointer leads into places and may stop being valid when
// that list grows.
const Place* LevelDescription::find(const std::string& name) const {
    for (const Place& p : places)
        if (p.name == name) return &p;
    return nullptr;
}

std::optional<LevelDescription> readLevelDescription(const std::string& file,
                                                     std::vector<std::string>& problems) {
    json root;
    if (!JsonFile::read(file, root, problems)) return std::nullopt;
    // The caller's list may already hold problems from elsewhere; only those added from here on
    // refuse this file.
    const size_t before = problems.size();
    LevelDescription level;
    level.file = file;
    // A level number written as 3.0 is refused too: only a JSON integer counts. The headings of
    // later problems need the number, so reading ends here without it.
    if (!root.is_object() || !root.contains("level") || !root["level"].is_number_integer()) {
        problems.push_back(level.file + ": a level description must give \"level\", 0 to 39");
        return std::nullopt;
    }
    level.level = root["level"].get<int>();
    const Reporter report(problems, level.file + ": level " + std::to_string(level.level));
    if (level.level < 0 || level.level > 39) report("\"level\" must be 0 to 39");
    unknownKeys(root, kTopKeys, report);
    level.setting = text(root, "setting", "city", report);
    if (!knownSetting(level.setting))
        report("unknown setting \"" + level.setting +
               "\"; it must be \"city\", \"countryside\", \"airport\" or \"harbour\"");
    if (!root.contains("road") || !readRoad(root["road"], level, report)) {
        if (!root.contains("road")) report("needs a \"road\"");
        return std::nullopt;
    }
    level.startAt = number(root, "start", report).value_or(0.0f);
    level.instructions = text(root, "instructions", report);
    level.particles = text(root, "particles", report);
    int nextFigure = 0;
    std::map<std::string, int> counts;
    if (auto places = root.find("places"); places != root.end()) {
        if (!places->is_array())
            report("\"places\" must be a list");
        else
            for (size_t i = 0; i < places->size(); ++i)
                if (auto place = readPlace((*places)[i], i, level, nextFigure, counts, report))
                    level.places.push_back(std::move(*place));
    }
    std::set<std::string> names;
    // insert fails for a name already seen, so the later place is reported. This also catches a
    // given name that equals a generated one.
    for (const Place& p : level.places)
        if (!names.insert(p.name).second)
            report.at("place \"" + p.name + "\"")("the name is used by another place of the level");
    if (problems.size() != before) return std::nullopt;
    return level;
}

}  // namespace busline::world
