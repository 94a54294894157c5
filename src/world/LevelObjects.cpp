#include "world/LevelObjects.h"

#include <cmath>
#include <map>

#include "world/LevelMechanisms.h"
#include "world/LevelScenery.h"
#include "world/SceneJson.h"

namespace busline::world {

using nlohmann::json;

namespace {

// The detector's lists for each stop tag: its waiting figures and their
// riders. "StayTwoOne" has a single passenger, so its fields are references.
// Each stop's passengers wear a coat of their own, in the bus as at the stop.
struct StopFields {
    const char* tag;
    const char* waiting;
    const char* riders;
    bool single;
    Color coat;
};

constexpr StopFields kStopFields[] = {
    {"Stay", "People", "People2", false, {0.75, 0.35, 0.30}},
    {"StayTwo", "PickTwoWorker", "PickTwoWorker2", false, {0.20, 0.45, 0.75}},
    {"StayTwoOne", "OfficeGirlTwo", "OfficeGirlTwo_Bus", true, {0.85, 0.45, 0.70}},
    {"StayThree", "Level3Person", "Level3Person_Bus", false, {0.30, 0.60, 0.35}},
    {"StayFour", "Level4Person", "Level4Person_Bus", false, {0.90, 0.65, 0.20}},
    {"StayFive", "Level5Person", "Level5Person_Bus", false, {0.55, 0.35, 0.70}},
    {"StaySix", "Level6Person", "Level6Person_Bus", false, {0.25, 0.65, 0.70}},
    {"StaySeven", "Level7Person", "Level7Person_Bus", false, {0.80, 0.25, 0.25}},
    {"StayEight", "Level8Person", "Level8Person_Bus", false, {0.45, 0.45, 0.50}},
    {"StayNine", "PickNineWorker", "PickNineWorker9", false, {0.60, 0.50, 0.30}},
    {"StayTen", "Level10Person", "Level10Person_Bus", false, {0.35, 0.30, 0.65}},
    {"StayEleven", "Level11Person", "Level11Person_Bus", false, {0.85, 0.55, 0.45}},
    {"StayTwelve", "Level12Person", "Level12Person_Bus", false, {0.20, 0.50, 0.50}},
    {"StayThirteen", "Level13Person", "Level13Person_Bus", false, {0.70, 0.70, 0.30}},
    {"StayFourteen", "Level14Person", "Level14Person_Bus", false, {0.50, 0.25, 0.40}},
};

// The bus's origin stands this high over the road when it rests on the
// wheels and suspension VehicleController gives it by default, so a bus put
// at the start neither drops nor rises.
constexpr float kBusRestHeight = 0.15f;
// Metres before a stop's volume where the door of a held bus stands: half a
// bus (the garage's run from 10 to 14.5 m) less the door's 3 m ahead of the
// bus's middle.
constexpr float kWaitBeforeStop = 3.3f;
// Path passengers wait this far before their volume's middle, by the kerb
// end of the walking path of a bus that the volume has stopped.
constexpr float kPathKerbBehind = 5.0f;

// A walker's lists, in the order of the buses (PassengerAI pairs them out
// of name order).
constexpr const char* kWalkLists[] = {"MoveToPoint_1", "MoveToPoint_4", "MoveToPoint_3",
                                      "MoveToPoint_2"};

const StopFields* stopFields(const std::string& tag) {
    for (const StopFields& f : kStopFields)
        if (tag == f.tag) return &f;
    return nullptr;
}

json coatOf(const StopFields& stop) {
    return {{"type", "Visual"}, {"fields", {{"color", colour(stop.coat)}}}};
}

class Generator {
  public:
    Generator(const LevelDescription& level, json& entry, json& objects, const std::string& where,
              std::vector<std::string>& problems)
        : level_(level),
          entry_(entry),
          objects_(objects),
          where_(where),
          problems_(problems),
          levelPath_("Levels/" + level.levelName()) {}

    void run() {
        if (entry_.value("name", "") != level_.levelName())
            problem("describes " + level_.levelName() + " (" + level_.file + ")");
        buses_ = busPaths();
        ensureChildren(entry_, {"Road", "WashRoad", "PathPassengers", "Props", "PickScene",
                                "Instructions", "Start"});
        json& road = childNamed(entry_, "Road");
        json& props = childNamed(entry_, "Props");
        ensureChildren(props, {"Waiting", "Points", "Hazards", "Scenery"});
        json& afterWash = childNamed(entry_, "PathPassengers");
        // The path passengers' pick-up hides child 0 for good and shows
        // child 1: the route's volumes beyond it stand there, and the pick-up
        // scene (child 4) carries the way on.
        const Place* pickUp = firstOfKind("pickPassengers");
        json& afterPickUp = childNamed(entry_, "WashRoad");
        if (pickUp)
            childNamed(entry_, "PickScene")["components"] = json::array({{{"type", "RideOn"}}});
        for (const Place& place : level_.places) {
            if (isHazard(place)) {
                json& hazards = childNamed(props, "Hazards")["children"];
                json o = hazard(place);
                dressHazard(level_, place, levelPath_ + "/Props/Hazards", o, hazards);
                hazards.push_back(std::move(o));
            } else {
                // The wash hides child 0 for good and shows child 2: the
                // garage after it stands there.
                json& parent = std::string_view(place.kind->name) == "garage" ? afterWash
                               : pickUp && place.at > pickUp->at                ? afterPickUp
                                                                                : road;
                json o = volume(place);
                dressVolume(place, o);
                parent["children"].push_back(std::move(o));
            }
            figures(place, props);
        }
        addMechanisms({level_, entry_, objects_, problems_, where_});
        dropPoint(props);
        scenery(props);
        start();
        checkpoints();
        riders();
    }

  private:
    void problem(const std::string& text) { problems_.push_back(where_ + ": " + text); }

    const Place* firstOfKind(std::string_view kind) const {
        for (const Place& p : level_.places)
            if (kind == p.kind->name) return &p;
        return nullptr;
    }

    static bool isHazard(const Place& p) {
        const std::string k = p.kind->name;
        return k == "pedestrian" || k == "obstacle" || k == "barrier" || k == "traffic";
    }

    std::vector<std::string> busPaths() {
        std::vector<std::string> out;
        json* buses = rootNamed(objects_, "Buses");
        if (!buses || !buses->contains("children")) return out;
        for (json& bus : (*buses)["children"])
            if (bus.is_object() && bus.contains("name"))
                out.push_back("Buses/" + bus["name"].get<std::string>());
        return out;
    }

    json volume(const Place& place) {
        const Vec3 at = placePosition(level_, place);
        json o = {
            {"name", place.name},
            {"template", "Volume"},
            {"tag", place.tag},
            {"position", vec(at)},
            {"rotation", yawRotation(placeHeading(level_, place))},
            {"components", json::array({{{"type", "Collider"},
                                         {"fields",
                                          {{"size", vec(place.size)},
                                           {"center", vec({0.0f, place.size.y / 2, 0.0f})}}}}})}};
        if (std::string_view(place.kind->name) == "marker") paintMarker(o, place);
        return o;
    }

    // A colour marker is a square painted on the road whose sprite the bus
    // turns green while it stands on it and yellow when it leaves.
    static void paintMarker(json& o, const Place& place) {
        const json yellow = json::array({1.0, 0.922, 0.016, 1.0});
        o["components"].push_back({{"type", "Sprite"}, {"fields", {{"color", yellow}}}});
        o["components"].push_back({{"type", "Visual"},
                                   {"fields",
                                    {{"shape", "Box"},
                                     {"size", vec({place.size.x, 0.02f, place.size.z})},
                                     {"center", vec({0.0f, 0.02f, 0.0f})},
                                     {"color", json::array({1.0, 0.922, 0.016})},
                                     {"emissive", true}}}});
    }

    json hazard(const Place& place) {
        const std::string kind = place.kind->name;
        const Vec3 at = placePosition(level_, place);
        ScenePiece look;
        look.name = place.name;
        look.size = place.size;
        look.position = at + Vec3{0, place.size.y / 2, 0};
        look.yaw = placeHeading(level_, place);
        look.colour = kind == "pedestrian" ? Color{0.85f, 0.35f, 0.45f}
                      : kind == "traffic"  ? Color{0.90f, 0.75f, 0.20f}
                                           : Color{0.95f, 0.55f, 0.15f};
        look.shape = kind == "pedestrian" ? "Capsule" : "Box";
        look.solid = kind != "barrier";
        json o = pieceObject(look);
        o["tag"] = place.tag;
        // A barrier lifts for the bus: it senses it, it does not stop it.
        if (kind == "barrier")
            o["components"].push_back(
                {{"type", "Collider"},
                 {"fields", {{"size", vec(place.size)}, {"isTrigger", true}}}});
        if (kind == "pedestrian")
            o["components"][1]["fields"] = {{"shape", "Capsule"},
                                            {"size", vec({place.size.x / 2, place.size.y, 0})}};
        return o;
    }

    // Waiting figures stand in a row on the pavement beside their stop,
    // facing the road; each walks to the boarding point of the bus in play.
    // A stop holds the bus as its detector's nose enters the stop, so the
    // bus stands with its middle about half a stop and half a bus before
    // the stop's middle and its door a little ahead of that: the row waits
    // there, so every figure reaches the door of every bus within the hold.
    // Path passengers wait beside their volume.
    void figures(const Place& place, json& props) {
        if (place.waiting.empty()) return;
        const std::string_view kind = place.kind->name;
        const bool pathWalkers = kind == "pickPassengers" || kind == "dropPassengers";
        // Passengers who leave at a drop-off ride in the bus from the start:
        // they wait out of sight until the drop-off seats them at the end of
        // the bus's walking path, from where they walk out.
        const float height = kind == "dropPassengers" ? -3.0f : 0.15f;
        json& group =
            pathWalkers ? childNamed(entry_, "PathPassengers") : childNamed(props, "Waiting");
        const float n = float(place.waiting.size());
        const float door = pathWalkers ? -kPathKerbBehind : -place.size.z / 2 - kWaitBeforeStop;
        for (size_t i = 0; i < place.waiting.size(); ++i) {
            const float along = door + (float(i) - (n - 1) / 2) * 1.2f;
            const Vec3 at = level_.road.pointBeside(place.at + along, level_.kerbsideWalk()) +
                            Vec3{0, height, 0};
            json figure = {{"name", place.waiting[i]},
                           {"template", pathWalkers ? "PathWalker" : "Boarder"},
                           {"position", vec(at)},
                           {"rotation", yawRotation(level_.road.headingAt(place.at) + 90.0f)}};
            if (!pathWalkers) {
                json fields = json::object();
                for (size_t b = 0; b < std::size(kWalkLists); ++b)
                    fields[kWalkLists[b]] =
                        b < buses_.size() ? json::array({buses_[b] + "/Boarding"}) : json::array();
                figure["components"] = json::array({{{"type", "PassengerAI"}, {"fields", fields}}});
                if (const StopFields* stop = stopFields(place.tag))
                    figure["components"].push_back(coatOf(*stop));
                stops_.push_back(&place);
            }
            group["children"].push_back(std::move(figure));
        }
    }

    // Where riders walk off at the end of the route: beside the station, or
    // the level's last place where the ride ends.
    void dropPoint(json& props) {
        const Place* end = nullptr;
        for (const Place& p : level_.places) {
            const std::string k = p.kind->name;
            if (k == "station" || k == "firstFinish" || k == "parking" || k == "garage") end = &p;
        }
        const float at = end ? end->at + 4.0f : level_.road.length();
        const float across = level_.leftEdge() - 6.25f;
        childNamed(childNamed(props, "Points"), "Kerb")["position"] =
            vec(level_.road.pointBeside(at, across));
    }

    void scenery(json& props) {
        const LevelScenery scenery = buildScenery(level_);
        json& root = childNamed(props, "Scenery");
        for (const ScenePiece& p : scenery.pieces) childNamed(root, p.group);
        std::map<std::string, json*> groups;
        for (const ScenePiece& p : scenery.pieces) {
            json*& group = groups[p.group];
            if (!group) group = &childNamed(root, p.group);
            (*group)["children"].push_back(pieceObject(p));
        }
    }

    void start() {
        json& s = childNamed(entry_, "Start");
        s["position"] = vec(level_.road.pointAt(level_.startAt) + Vec3{0, kBusRestHeight, 0});
        s["rotation"] = yawRotation(level_.road.headingAt(level_.startAt));
    }

    void checkpoints() {
        json* root = rootNamed(objects_, "Checkpoints");
        if (!root) {
            problem("the scene has no \"Checkpoints\" object for the level's checkpoint group");
            return;
        }
        json& group = childNamed(*root, level_.levelName());
        group["children"] = json::array();
        int n = 0;
        for (const Place& place : level_.places) {
            if (!place.kind->checkpoint) continue;
            group["children"].push_back({{"name", "CP" + std::to_string(n++)},
                                         {"template", "Checkpoint"},
                                         {"position", vec(placePosition(level_, place))}});
        }
    }

    static Vec3 seat(size_t k) {
        return {-0.6f + 0.6f * float(k % 3), 0.8f, 1.0f - 1.5f * float(k / 3)};
    }

    // Every bus carries the level's riders and its detector names them.
    void riders() {
        json* buses = rootNamed(objects_, "Buses");
        if (!buses) {
            if (!stops_.empty()) problem("the scene has no \"Buses\" to carry the level's riders");
            return;
        }
        const std::string kerb = levelPath_ + "/Props/Points/Kerb";
        auto list = buses->find("children");
        if (list == buses->end() || !list->is_array()) return;
        for (json& bus : *list) {
            if (!bus.is_object() || !bus.contains("name")) continue;
            const std::string busPath = "Buses/" + bus["name"].get<std::string>();
            ensureChildren(bus, {"Riders", "Detector"});
            json& riders = childNamed(bus, "Riders");
            json& detector = componentOf(childNamed(bus, "Detector"), "BusDetector")["fields"];
            size_t k = 0;
            const Place* last = nullptr;
            for (const Place* place : stops_) {
                if (place == last) continue;
                last = place;
                const StopFields* fields = stopFields(place->tag);
                json waiting = json::array();
                json riding = json::array();
                for (size_t i = 0; i < place->waiting.size(); ++i, ++k) {
                    json walk = json::object();
                    for (const char* list : kWalkLists) walk[list] = json::array({kerb});
                    json components = json::array({{{"type", "PassengerAI"}, {"fields", walk}}});
                    if (fields) components.push_back(coatOf(*fields));
                    riders["children"].push_back({{"name", place->riders[i]},
                                                  {"template", "Rider"},
                                                  {"position", vec(seat(k))},
                                                  {"components", std::move(components)}});
                    waiting.push_back(levelPath_ + "/Props/Waiting/" + place->waiting[i]);
                    riding.push_back(busPath + "/Riders/" + place->riders[i]);
                }
                if (!fields) continue;
                if (fields->single) {
                    detector[fields->waiting] = waiting.empty() ? json() : waiting[0];
                    detector[fields->riders] = riding.empty() ? json() : riding[0];
                } else {
                    detector[fields->waiting] = waiting;
                    detector[fields->riders] = riding;
                }
            }
        }
    }

    const LevelDescription& level_;
    json& entry_;
    json& objects_;
    const std::string& where_;
    std::vector<std::string>& problems_;
    const std::string levelPath_;
    std::vector<std::string> buses_;
    std::vector<const Place*> stops_;
};

}  // namespace

void generateLevel(const LevelDescription& level, json& entry, json& objects,
                   const std::string& where, std::vector<std::string>& problems) {
    Generator(level, entry, objects, where, problems).run();
}

}  // namespace busline::world
