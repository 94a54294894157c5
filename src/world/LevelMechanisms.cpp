#include "world/LevelMechanisms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "world/LevelScenery.h"
#include "world/SceneJson.h"

namespace busline::world {

using nlohmann::json;

namespace {

constexpr int kFirstAeroplaneLevel = 15;
constexpr int kAeroplaneLevels = 10;
constexpr int kFirstParticleLevel = 20;
constexpr int kParticleLevels = 10;
constexpr int kSprays = 18;
constexpr int kBrushes = 4;

// The aeroplane waits on the apron beside the gate that starts it, then climbs
// away ahead of the bus at take-off speed until it is out of sight.
// It waits at the runway's threshold (the runway the stand's dressing lays
// beyond the apron), far enough back that, once started, it climbs past
// behind the bus in the closing view.
constexpr float kPlaneBehind = 230.0f;
constexpr float kPlaneBeside = 120.0f;
constexpr float kPlaneRun = 700.0f;
constexpr float kPlaneClimb = 160.0f;
constexpr float kPlaneSpeed = 45.0f;
constexpr float kPlaneArrival = 10.0f;
// The closing view: this far along the road past the fly-by's gate, this
// far out from the road's left edge (inside the open ground the scenery
// keeps there), this high.
constexpr float kClosingViewAhead = 55.0f;
constexpr float kClosingViewBeside = 22.0f;
constexpr float kClosingViewHeight = 6.0f;

// Traffic drives at town speed; its wheels turn with it.
constexpr float kTrafficSpeed = 7.0f;
constexpr float kWheelSpin = 8.0f;
// Metres between the points of a car's path along the road.
constexpr float kPathSpacing = 8.0f;

// One kind of weather or sparkle per particle level: what each drop looks
// like, how high the drops hang and how densely they fill the route.
struct ParticleStyle {
    const char* name;
    const char* shape;
    Vec3 size;
    Color colour;
    bool emissive;
    float low, high;  // metres above the road
    float spacing;    // metres along the route between rows
};

constexpr ParticleStyle kParticleStyles[] = {
    {"rain", "Box", {0.04f, 0.9f, 0.04f}, {0.60f, 0.70f, 0.85f}, false, 1.0f, 14.0f, 8.0f},
    {"snow", "Sphere", {0.25f, 0.25f, 0.25f}, {0.97f, 0.97f, 1.00f}, false, 0.5f, 12.0f, 8.0f},
    {"leaves", "Box", {0.30f, 0.04f, 0.20f}, {0.80f, 0.45f, 0.10f}, false, 0.3f, 8.0f, 10.0f},
    {"fireflies", "Sphere", {0.15f, 0.15f, 0.15f}, {0.80f, 1.00f, 0.30f}, true, 0.5f, 4.0f, 10.0f},
    {"sparks", "Box", {0.12f, 0.12f, 0.12f}, {1.00f, 0.60f, 0.10f}, true, 2.0f, 9.0f, 12.0f},
    {"bubbles", "Sphere", {0.50f, 0.50f, 0.50f}, {0.60f, 0.90f, 1.00f}, false, 0.5f, 6.0f, 12.0f},
    {"confetti", "Box", {0.25f, 0.02f, 0.15f}, {0.95f, 0.20f, 0.65f}, false, 1.0f, 10.0f, 9.0f},
    {"dust", "Sphere", {0.70f, 0.50f, 0.70f}, {0.80f, 0.70f, 0.50f}, false, 0.2f, 2.5f, 10.0f},
    {"petals", "Box", {0.18f, 0.02f, 0.18f}, {1.00f, 0.70f, 0.80f}, false, 0.5f, 7.0f, 10.0f},
    {"embers", "Sphere", {0.20f, 0.20f, 0.20f}, {1.00f, 0.25f, 0.05f}, true, 0.5f, 8.0f, 12.0f},
};

const ParticleStyle* particleStyle(const std::string& name) {
    for (const ParticleStyle& s : kParticleStyles)
        if (name == s.name) return &s;
    return nullptr;
}

// Deterministic scatter: the same level gives the same drops everywhere.
float scatter(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
}

json visualComponent(const char* shape, Vec3 size, Color c, bool emissive = false) {
    json fields = {{"shape", shape}, {"size", vec(size)}, {"color", colour(c)}};
    if (emissive) fields["emissive"] = true;
    return {{"type", "Visual"}, {"fields", std::move(fields)}};
}

json part(const std::string& name, Vec3 at, json visual) {
    return {
        {"name", name}, {"position", vec(at)}, {"components", json::array({std::move(visual)})}};
}

// A camera facing from `from` toward `to`, tilted by `pitch` (negative looks up).
json cameraAt(const std::string& name, Vec3 from, Vec3 to, float pitch, double depth) {
    const float yaw = Road::headingOf(to - from);
    return {
        {"name", name},
        {"active", false},
        {"position", vec(from)},
        {"rotation", json::array({pitch, std::round(double(yaw) * 100.0) / 100.0, 0})},
        {"components",
         json::array({{{"type", "Camera"},
                       {"fields", {{"fieldOfView", 55}, {"farClip", 1500}, {"depth", depth}}}}})}};
}

// Added beside the components the object has from its template.
void addComponent(json& object, json component) {
    json& components = object["components"];
    if (!components.is_array()) components = json::array();
    components.push_back(std::move(component));
}

// Sets entry `index` of a list field, padding the list with empty entries.
void setListEntry(json& fields, const char* list, int index, const std::string& path) {
    json& l = fields[list];
    if (!l.is_array()) l = json::array();
    while (int(l.size()) < kAeroplaneLevels) l.push_back(nullptr);
    l[size_t(index)] = path;
}

class Mechanisms {
  public:
    explicit Mechanisms(const MechanismContext& c)
        : c_(c), level_(c.level), levelPath_("Levels/" + c.level.levelName()) {}

    void run() {
        instructions();
        particles();
        for (const Place& place : level_.places) {
            const std::string_view kind = place.kind->name;
            if (kind == "aeroplane") aeroplane(place);
            if (kind == "wash") wash(place);
            if (kind == "wingsOpen") wings(place);
            if (kind == "balloonUp") balloon(place);
        }
    }

  private:
    void problem(const std::string& text) const { c_.problems.push_back(c_.where + ": " + text); }

    json* sceneObject(const std::string& path) const {
        json* o = nullptr;
        json* list = &c_.objects;
        size_t from = 0;
        while (from <= path.size()) {
            const size_t slash = path.find('/', from);
            const std::string name =
                path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            o = nullptr;
            if (list && list->is_array())
                for (json& child : *list)
                    if (child.is_object() && child.value("name", "") == name) o = &child;
            if (!o) {
                problem("the scene has no \"" + path + "\" for " + level_.levelName());
                return nullptr;
            }
            if (slash == std::string::npos) break;
            list = o->contains("children") ? &(*o)["children"] : nullptr;
            from = slash + 1;
        }
        return o;
    }

    // The wash, the wings and the balloon are one object each in the scene:
    // the first level to place one owns it.
    bool claim(json& object, const char* what) const {
        if (object.contains("position")) {
            problem(std::string(what) +
                    " already stands in another level; the scene has one, for one level");
            return false;
        }
        return true;
    }

    void instructions() {
        if (level_.instructions.empty()) return;
        json& panel = childNamed(c_.entry, "Instructions");
        componentOf(panel, "UiRect")["fields"]["caption"] = level_.instructions;
    }

    void particles() {
        const bool inRange = level_.level >= kFirstParticleLevel &&
                             level_.level < kFirstParticleLevel + kParticleLevels;
        if (level_.particles.empty()) {
            if (inRange)
                problem(level_.levelName() + " shows a particle effect: give \"particles\"");
            return;
        }
        if (!inRange) {
            problem("only levels 20 to 29 show a particle effect, not " + level_.levelName());
            return;
        }
        const ParticleStyle* style = particleStyle(level_.particles);
        if (!style) {
            std::string names;
            for (const ParticleStyle& s : kParticleStyles)
                names += std::string(names.empty() ? "" : ", ") + s.name;
            problem("unknown particles \"" + level_.particles + "\"; one of " + names);
            return;
        }
        json* effect = sceneObject("Particles/Effect" + std::to_string(level_.level));
        if (!effect) return;
        json& drops = (*effect)["children"];
        drops = json::array();
        uint32_t state = uint32_t(level_.level) * 2654435761u;
        const float left = level_.leftEdge() - level_.pavement;
        const float right = level_.rightEdge() + level_.pavement;
        int n = 0;
        for (float at = 0.0f; at < level_.road.length(); at += style->spacing)
            for (int k = 0; k < 3; ++k) {
                const float across = left + (right - left) * scatter(state);
                const float up = style->low + (style->high - style->low) * scatter(state);
                const float along = at + style->spacing * scatter(state);
                drops.push_back(part(
                    "Drop" + std::to_string(n++),
                    level_.road.pointBeside(along, across) + Vec3{0, up, 0},
                    visualComponent(style->shape, style->size, style->colour, style->emissive)));
            }
    }

    void aeroplane(const Place& place) {
        const int index = level_.level - kFirstAeroplaneLevel;
        if (index < 0 || index >= kAeroplaneLevels) {
            problem("an aeroplane flies only in levels 15 to 24, not in " + level_.levelName());
            return;
        }
        const float heading = level_.road.headingAt(place.at);
        const Vec3 ahead = Road::directionOf(heading);
        const Vec3 start = level_.road.pointBeside(place.at, level_.rightEdge() + kPlaneBeside) -
                           ahead * kPlaneBehind;
        const Vec3 target = start + ahead * kPlaneRun + Vec3{0, kPlaneClimb, 0};
        const std::string props = levelPath_ + "/Props";
        json& group = childNamed(c_.entry, "Props");
        ensureChildren(group, {"Aeroplane", "AeroplaneTarget", "EndingCam"});
        json& plane = childNamed(group, "Aeroplane");
        plane["position"] = vec(start);
        plane["rotation"] = yawRotation(heading);
        plane["components"] = json::array({{{"type", "AeroplaneAI"},
                                            {"fields",
                                             {{"MoveToPoint", props + "/AeroplaneTarget"},
                                              {"Speed", kPlaneSpeed},
                                              {"BusDistance", kPlaneArrival},
                                              {"Aeroplane", props + "/Aeroplane"}}}}});
        // The renderer builds the airliner in code, its fin in the colour given.
        json airliner = visualComponent("Box", {36.0f, 11.0f, 40.0f}, {1.0f, 0.45f, 0.0f});
        airliner["fields"]["model"] = "Aeroplane";
        plane["children"] = json::array({part("Airliner", {0, 3.0f, 0}, std::move(airliner))});
        childNamed(group, "AeroplaneTarget")["position"] = vec(target);
        // The closing view stands on open ground left of the road, half way
        // from the gate to the finish, and turns (and zooms) with the bus as
        // it drives past, the aeroplane taking off beyond the road.
        const std::string planePath = props + "/Aeroplane";
        const Vec3 eye =
            level_.road.pointBeside(place.at + kClosingViewAhead,
                                    level_.leftEdge() - kClosingViewBeside) +
            Vec3{0, kClosingViewHeight, 0};
        json camera = cameraAt("EndingCam", eye, level_.road.pointAt(place.at), -8.0f, 30);
        camera["components"].push_back(
            {{"type", "TrackingCamera"}, {"fields", {{"alsoFrame", planePath}}}});
        for (auto& [key, value] : camera.items()) childNamed(group, "EndingCam")[key] = value;

        if (json* game = sceneObject("Managers/GameManager"))
            setListEntry(componentOf(*game, "GameManager")["fields"], "Ending_Cam", index,
                         props + "/EndingCam");
        json* buses = sceneObject("Buses");
        if (!buses || !buses->contains("children")) return;
        for (json& bus : (*buses)["children"]) {
            if (!bus.is_object()) continue;
            for (const char* script : {"Bus_Controller", "BusCollision"})
                setListEntry(componentOf(bus, script)["fields"], "Aeroplne", index, planePath);
        }
    }

    // The sprays stand in rows along both walls of the hall, at three
    // heights; the four brushes stand at its corners, turning about up.
    void wash(const Place& place) {
        json* hall = sceneObject("Wash");
        if (!hall || !claim(*hall, "the wash")) return;
        (*hall)["position"] = vec(placePosition(level_, place));
        (*hall)["rotation"] = yawRotation(placeHeading(level_, place));
        ensureChildren(*hall, {"Water_Prticles", "Garage_Wash_Object"});
        json& sprays = childNamed(*hall, "Water_Prticles");
        for (int k = 0; k < kSprays; ++k) {
            const float side = k < kSprays / 2 ? -1.0f : 1.0f;
            const int row = k % (kSprays / 2);
            json& s = childNamed(sprays, "Spray" + std::to_string(k));
            s["position"] =
                vec({side * 2.4f, 1.0f + float(row % 3) * 1.4f, -6.0f + float(row) * 1.5f});
            const Color water{0.55f + 0.05f * float(row % 3), 0.80f, 1.0f};
            addComponent(s, visualComponent("Cone", {0.5f, 1.2f, 0.5f}, water, row % 2 == 0));
        }
        json& brushes = childNamed(*hall, "Garage_Wash_Object");
        for (int k = 0; k < kBrushes; ++k) {
            json& b = childNamed(brushes, "Brush" + std::to_string(k));
            b["position"] =
                vec({(k % 2 ? 1.0f : -1.0f) * 1.9f, 1.6f, (k < 2 ? -1.0f : 1.0f) * 3.0f});
            const Color bristle = k % 2 ? Color{0.15f, 0.35f, 0.85f} : Color{0.95f, 0.35f, 0.10f};
            addComponent(b, visualComponent("Box", {0.9f, 3.2f, 0.3f}, bristle));
        }
    }

    // The wings open over the road on a gantry, two panels either side.
    void wings(const Place& place) {
        json* wings = sceneObject("Props/Wings");
        if (!wings || !claim(*wings, "the wings")) return;
        const float middle = (level_.leftEdge() + level_.rightEdge()) * 0.5f;
        (*wings)["position"] = vec(level_.road.pointBeside(place.at + 20.0f, middle));
        (*wings)["rotation"] = yawRotation(level_.road.headingAt(place.at + 20.0f));
        const float half = level_.roadWidth() * 0.5f + 1.0f;
        const Color feather{0.92f, 0.90f, 0.80f};
        (*wings)["children"] = json::array(
            {part("WingLeft", {-half - 4.0f, 6.0f, 0},
                  visualComponent("Box", {8.0f, 0.4f, 3.0f}, feather)),
             part("WingRight", {half + 4.0f, 6.0f, 0},
                  visualComponent("Box", {8.0f, 0.4f, 3.0f}, feather)),
             part("Beam", {0, 6.0f, 0},
                  visualComponent("Box", {2.0f * half, 0.5f, 0.5f}, {0.55f, 0.10f, 0.75f}))});
    }

    void balloon(const Place& place) {
        json* balloon = sceneObject("Props/Ballon");
        json* camera = sceneObject("Cameras/CamBallon");
        if (!balloon || !camera || !claim(*balloon, "the balloon")) return;
        const Vec3 at = level_.road.pointBeside(place.at + 20.0f, level_.rightEdge() + 15.0f);
        (*balloon)["position"] = vec(at);
        (*balloon)["children"] = json::array(
            {part("Envelope", {0, 18.0f, 0},
                  visualComponent("Sphere", {12.0f, 14.0f, 12.0f}, {0.95f, 0.30f, 0.25f})),
             part("Basket", {0, 9.5f, 0},
                  visualComponent("Box", {1.6f, 1.2f, 1.6f}, {0.55f, 0.38f, 0.20f}))});
        const Vec3 eye =
            level_.road.pointBeside(place.at, level_.leftEdge() - 8.0f) + Vec3{0, 2.0f, 0};
        json view = cameraAt("CamBallon", eye, at, -28.0f, 20);
        (*camera)["position"] = view["position"];
        (*camera)["rotation"] = view["rotation"];
    }

    const MechanismContext& c_;
    const LevelDescription& level_;
    const std::string levelPath_;
};

void dressBarrier(const Place& place, json& object) {
    object["components"].push_back({{"type", "Animator"}});
    object["components"].push_back({{"type", "Terminal_Barrier_Manager"}});
    object["components"].push_back({{"type", "Collider"},
                                    {"fields",
                                     {{"isTrigger", true},
                                      {"size", vec({place.size.x, 3.0f, 12.0f})},
                                      {"center", vec({0, 0.9f, 0})}}}});
}

void dressTraffic(const LevelDescription& level, const Place& place, const std::string& hazardsPath,
                  json& object, json& siblings) {
    if (place.path.empty()) return;
    const std::string carPath = hazardsPath + "/" + place.name;
    const std::string pathName = place.name + "_Path";
    json path = {{"name", pathName},
                 {"components", json::array({{{"type", "PathContainer"}}})},
                 {"children", json::array()}};
    // Points every few metres along the road between the given ones, so the
    // car follows the road's bends instead of cutting across them.
    int n = 0;
    auto point = [&](float along, float across) {
        path["children"].push_back(
            {{"name", "P" + std::to_string(n++)},
             {"position", vec(level.road.pointBeside(place.at + along, place.across + across))}});
    };
    point(place.path[0].first, place.path[0].second);
    for (size_t i = 1; i < place.path.size(); ++i) {
        const auto [fromAlong, fromAcross] = place.path[i - 1];
        const auto [along, across] = place.path[i];
        const int steps = std::max(1, int(std::ceil(std::abs(along - fromAlong) / kPathSpacing)));
        for (int k = 1; k <= steps; ++k) {
            const float t = float(k) / float(steps);
            point(fromAlong + (along - fromAlong) * t, fromAcross + (across - fromAcross) * t);
        }
    }
    siblings.push_back(std::move(path));
    // A path that comes back to its start is driven round and round; any
    // other is driven once, and the car parks at its end.
    const bool round = place.path.size() > 2 && place.path.front() == place.path.back();
    json wheels = json::array();
    json wheelList = json::array();
    for (int k = 0; k < 4; ++k) {
        const std::string name = "Wheel" + std::to_string(k);
        const float x = (k % 2 ? 1.0f : -1.0f) * (place.size.x * 0.5f);
        const float z = (k < 2 ? 1.0f : -1.0f) * (place.size.z * 0.32f);
        wheels.push_back(
            {{"name", name},
             {"position", vec({x, -place.size.y * 0.5f + 0.35f, z})},
             {"components",
              json::array({visualComponent("Box", {0.25f, 0.7f, 0.7f}, {0.1f, 0.1f, 0.1f}),
                           {{"type", "RotateCheckpoint"},
                            {"fields", {{"rotateX", true}, {"rotateSpeed", kWheelSpin}}}}})}});
        wheelList.push_back(carPath + "/" + name);
    }
    object["children"] = std::move(wheels);
    object["components"].push_back(
        {{"type", "RigidBody"},
         {"fields", {{"mass", 1400}, {"isKinematic", true}, {"useGravity", false}}}});
    object["components"].push_back({{"type", "PathMover"},
                                    {"fields",
                                     {{"path", hazardsPath + "/" + pathName},
                                      {"speed", kTrafficSpeed},
                                      {"loop", round},
                                      {"startOnEnable", true}}}});
    object["components"].push_back(
        {{"type", "AI"}, {"fields", {{"Wheelss", std::move(wheelList)}}}});
}

}  // namespace

void addMechanisms(const MechanismContext& context) {
    Mechanisms(context).run();
}

void dressVolume(const Place& place, json& object) {
    if (std::string_view(place.kind->name) != "marker") return;
    // Yellow until the bus stands on it, as the scripts colour it on leaving.
    const Color yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f};
    object["components"].push_back({{"type", "Sprite"}, {"fields", {{"color", colour(yellow)}}}});
    object["components"].push_back(
        visualComponent("Plane", {place.size.x, 0.02f, place.size.z}, yellow, true));
}

void dressHazard(const LevelDescription& level, const Place& place, const std::string& hazardsPath,
                 json& object, json& siblings) {
    const std::string_view kind = place.kind->name;
    if (kind == "barrier") dressBarrier(place, object);
    if (kind == "traffic") dressTraffic(level, place, hazardsPath, object, siblings);
}

}  // namespace busline::world
