#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "platform/core/Animator.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/RigidBody.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Button.h"
#include "stops/BusDetector.h"

namespace busline::autopilot {

namespace {

// A bus slower than this stands.
constexpr float kStanding = 0.3f;
// Standing this long inside a place shows the autopilot is there.
constexpr double kSettled = 0.5;
// The most it waits at the driver's pick-up for a driver who never comes.
constexpr double kDriverPatience = 60.0;
// A driver not walking to the bus this long after it stopped for them is not coming.
constexpr double kDriverStartPatience = 5.0;
// A button still showing this long after a press is pressed again.
constexpr double kRepressAfter = 1.0;
// Backing up for another try at a missed stop goes this far before it.
constexpr float kBackUpBefore = 25.0f;
constexpr float kReverseSpeed = 2.0f;
constexpr int kMostRetries = 3;
// Gates are driven through at most this fast.
constexpr float kThroughSpeed = 6.0f;
// Into a stop's straight the bus comes at most this fast.
constexpr float kApproachSpeed = 5.0f;
// Room kept to a thing on the road, nose to it.
constexpr float kClearance = 4.0f;
constexpr float kSideClearance = 0.6f;
constexpr float kObstacleSight = 60.0f;
// Where the road is searched for the bus: this far either side of where it was.
constexpr float kTrackReach = 40.0f;
constexpr double kLookAroundEvery = 1.0;

bool driverWalking(const SceneObject& driver) {
    const Animator* walk = driver.get<Animator>();
    return walk && walk->getBool("Walk");
}

bool stopsToStand(PlaceKind kind) {
    return kind == PlaceKind::DriverPick || kind == PlaceKind::Park;
}

bool servedOnEntry(PlaceKind kind) {
    return kind == PlaceKind::Stop || kind == PlaceKind::Station;
}

std::string metres(float m) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f m", double(m));
    return text;
}

float envelope(float speedThere, float distance, float braking) {
    return std::sqrt(speedThere * speedThere + 2.0f * braking * std::max(0.0f, distance));
}

// The countdown as the player reads it, at the moment something happens.
std::string countdownWords(const GameManager& game) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f s left on the countdown", game.leftTime());
    return text;
}

const Button* shownButton(const SceneObject* o) {
    if (!o || !o->activeInHierarchy()) return nullptr;
    const Button* b = o->get<Button>();
    return b && b->interactable ? b : nullptr;
}

}  // namespace

struct Autopilot::Bus {
    GameManager* game = nullptr;
    SceneObject* object = nullptr;
    const RigidBody* body = nullptr;
    BusPose pose;
};

Autopilot::Autopilot(AutopilotOptions options) : options_(std::move(options)) {}

std::vector<std::string> Autopilot::takeNotes() {
    std::vector<std::string> taken;
    taken.swap(notes_);
    return taken;
}

void Autopilot::noteOnce(std::string line) {
    if (line == lastNote_) return;
    lastNote_ = line;
    notes_.push_back(std::move(line));
}

void Autopilot::poll(const Engine& engine, StepInput& out) {
    if (!follow(engine)) return;
    pressShownButtons(engine, out);
    GameManager& game = *GameManager::_Instance;
    Bus bus;
    bus.game = &game;
    bus.object = game.Bus.get();
    if (!bus.object) return;
    bus.body = bus.object->get<RigidBody>();
    if (!bus.body) return;
    bus.pose.position = bus.object->position();
    bus.pose.forward = flat(bus.object->forward());
    bus.pose.speed = glm::dot(bus.body->velocity, bus.pose.forward);
    out.drive = drive(engine, bus);
}

// A new level controller is a new level: the plan is made again from what it shows.
bool Autopilot::follow(const Engine& engine) {
    GameManager* game = GameManager::_Instance.get();
    if (!game || !game->isActiveAndEnabled()) return false;
    if (game == gameManager_ && engine.sceneLoads() == sceneLoads_) return true;
    SceneObject* bus = game->Bus.get();
    if (!game->levels.validIndex(game->levelno) || !bus) return false;
    const SceneObject* level = game->levels[game->levelno].get();
    if (!level) return false;
    gameManager_ = game;
    sceneLoads_ = engine.sceneLoads();
    const RouteLine road = options_.road ? options_.road(game->levelno) : RouteLine{};
    plan_ = planRoute(*level, bus->position(), road);
    next_ = 0;
    lookedAround_ = engine.clock().time();
    announced_ = kNone;
    along_ = 0.0f;
    standing_ = 0.0;
    driverCame_ = false;
    backingUp_ = false;
    retries_ = 0;
    stopsServed_ = 0;
    lastNote_.clear();
    pressed_.clear();

    if (const VehicleController* v = bus->get<VehicleController>()) {
        float front = 0.0f, rear = 0.0f;
        int fronts = 0, rears = 0;
        for (const Vec3& w : v->wheelPositions.items()) {
            if (w.z > 0.0f) {
                front += w.z;
                ++fronts;
            } else {
                rear += w.z;
                ++rears;
            }
        }
        if (fronts > 0 && rears > 0) {
            handling_.rearAxle = rear / float(rears);
            handling_.wheelbase = front / float(fronts) - handling_.rearAxle;
        }
        handling_.maxSteerAngle = v->maxSteerAngle;
        handling_.topSpeed = v->topSpeedKmh / kKmhPerMs;
        const RigidBody* body = bus->get<RigidBody>();
        if (body && v->engineForce > 0.0f)
            handling_.holdingThrottle =
                std::min(1.0f, v->rollingResistance * body->mass * kGravity / v->engineForce);
    }
    if (const Collider* shell = bus->get<Collider>()) {
        busHalfLength_ = 0.5f * shell->size.z;
        busHalfWidth_ = 0.5f * shell->size.x;
    }
    if (const SceneObject* detector = bus->findChild("Detector"))
        if (const Collider* volume = detector->get<Collider>())
            detectorHalfLength_ = 0.5f * volume->size.z;
    if (const SceneObject* door = bus->findChild("DoorRight"))
        doorSide_ = door->localPosition().x < 0.0f ? -1.0f : 1.0f;

    noteOnce("autopilot: level " + std::to_string(game->levelno) + ", a road of " +
             metres(plan_.road.length()) + " with " + std::to_string(plan_.places.size()) +
             " places");
    return true;
}

void Autopilot::pressShownButtons(const Engine& engine, StepInput& out) {
    const GameManager& game = *GameManager::_Instance;
    std::vector<const SceneObject*> buttons{game.Start_btn.get(), game.Seatbelt_btn.get(),
                                            game.OpenDoor_btn.get(), game.EndDoorOpen_btn.get()};
    if (game.Instructionss.validIndex(game.levelno))
        if (const SceneObject* panel = game.Instructionss[game.levelno].get())
            buttons.insert(buttons.begin(), panel->findChild("Continue_btn"));
    const double now = engine.clock().time();
    for (const SceneObject* button : buttons) {
        if (!shownButton(button)) continue;
        const std::string path = button->path();
        const auto last = pressed_.find(path);
        if (last != pressed_.end() && now - last->second < kRepressAfter) continue;
        pressed_[path] = now;
        out.presses.push_back(path);
        notes_.push_back("autopilot: presses " + path);
    }
}

DriveInput Autopilot::drive(const Engine& engine, const Bus& bus) {
    DriveInput stand;
    stand.handbrake = true;
    const GP_UIManager* screens = GP_UIManager::_Instance.get();
    if (screens && (screens->completed() || screens->failed())) return stand;
    along_ = plan_.road.project(bus.pose.position, along_, kTrackReach);
    passDonePlaces(bus);
    if (bus.body->isKinematic) {
        // Only the station stops the countdown; then the line is told once.
        const bool atStation = next_ < plan_.places.size() &&
                               plan_.places[next_].kind == PlaceKind::Station &&
                               !GameManager::m_startTimer;
        noteOnce(atStation ? "autopilot: held at the station, " + countdownWords(*bus.game)
                           : std::string("autopilot: held, waiting"));
        return stand;
    }
    lookAround(engine, bus);
    if (next_ >= plan_.places.size()) {
        noteOnce("autopilot: no place left to drive to");
        return stand;
    }
    seePlace(plan_.places[next_]);
    const RoutePlace& place = plan_.places[next_];
    const float entry = place.along - place.halfLength - detectorHalfLength_;

    if (servedOnEntry(place.kind) && place.volume && place.volume->activeInHierarchy() &&
        along_ > place.along + place.halfLength + detectorHalfLength_ + 1.0f && !backingUp_ &&
        retries_ < kMostRetries) {
        backingUp_ = true;
        ++retries_;
        noteOnce("autopilot: missed " + place.tag + ", backing up to try again");
    }
    if (backingUp_) {
        if (along_ > entry - kBackUpBefore) return reverseControl(bus.pose.speed, kReverseSpeed);
        backingUp_ = false;
    }

    const bool inside = std::abs(along_ - place.along) < place.halfLength;
    if (stopsToStand(place.kind) && inside && std::abs(bus.pose.speed) < kStanding)
        standing_ += engine.options().fixedStep;
    if (stopsToStand(place.kind) && standing_ >= kSettled) {
        noteOnce("autopilot: standing in " + place.tag);
        return stand;
    }
    if (announced_ != next_) {
        announced_ = next_;
        notes_.push_back("autopilot: heading for " + std::string(placeKindName(place.kind)) +
                         " \"" + place.tag + "\", " + metres(std::max(0.0f, place.along - along_)) +
                         " ahead");
    }
    DriveInput in = speedControl(bus.pose.speed, plannedSpeed(bus), handling_);
    in.steer = pursuitSteer(bus.pose, steeringTarget(bus), handling_);
    return in;
}

// Figures and vehicles come and go; the road ahead is looked over again every second.
void Autopilot::lookAround(const Engine& engine, const Bus& bus) {
    const double now = engine.clock().time();
    if (now - lookedAround_ < kLookAroundEvery) return;
    lookedAround_ = now;
    if (bus.game->levels.validIndex(bus.game->levelno))
        if (const SceneObject* level = bus.game->levels[bus.game->levelno].get())
            plan_.obstacles = findObstacles(*level);
}

void Autopilot::passDonePlaces(const Bus& bus) {
    while (next_ < plan_.places.size()) {
        const RoutePlace& place = plan_.places[next_];
        bool done = false;
        switch (place.kind) {
            case PlaceKind::Stop:
                done = !place.volume || !place.volume->activeInHierarchy();
                if (done) {
                    ++stopsServed_;
                    notes_.push_back("autopilot: served by the stop \"" + place.tag + "\", " +
                                     countdownWords(*bus.game));
                }
                break;
            case PlaceKind::DriverPick: {
                const SceneObject* detector = bus.object->findChild("Detector");
                const BusDetector* d = detector ? detector->get<BusDetector>() : nullptr;
                const SceneObject* driver = d ? d->Bus_Driverr.get() : nullptr;
                const bool boarded = !driver || !driver->activeInHierarchy();
                if (driver && !boarded && driverWalking(*driver)) driverCame_ = true;
                if (standing_ >= kSettled && boarded) {
                    done = true;
                    notes_.push_back("autopilot: the driver is aboard");
                } else if (standing_ >= kDriverPatience ||
                           (!driverCame_ && standing_ >= kDriverStartPatience)) {
                    done = true;
                    notes_.push_back("autopilot: the driver does not come; driving on");
                }
                break;
            }
            case PlaceKind::Through:
                done = along_ > place.along + place.halfLength + busHalfLength_;
                break;
            case PlaceKind::Station:
            case PlaceKind::Park:
                break;
        }
        if (!done) return;
        ++next_;
        standing_ = 0.0;
        driverCame_ = false;
        retries_ = 0;
        backingUp_ = false;
    }
}

float Autopilot::plannedSpeed(const Bus& bus) const {
    const float braking = options_.planningBrake;
    float speed = options_.cruiseSpeed;
    // Curves ahead, as far as it takes to slow from cruising speed.
    const float sight = options_.cruiseSpeed * options_.cruiseSpeed / (2.0f * braking) + 10.0f;
    for (float d = 0.0f; d < sight; d += 3.0f) {
        const float curvature = plan_.road.curvatureAt(along_ + d, 6.0f);
        if (curvature < 1e-4f) continue;
        speed = std::min(speed, envelope(std::sqrt(options_.lateralGrip / curvature), d, braking));
    }
    const RoutePlace& place = plan_.places[next_];
    const float entry = place.along - place.halfLength - detectorHalfLength_;
    if (servedOnEntry(place.kind)) {
        speed = std::min(
            speed, envelope(kApproachSpeed, entry - options_.approachLength - along_, braking));
        speed = std::min(speed, envelope(options_.creepSpeed, entry - along_, braking));
    } else if (stopsToStand(place.kind)) {
        speed = std::min(speed, envelope(0.0f, place.along - along_, braking));
    } else {
        speed = std::min(speed, envelope(kThroughSpeed, entry - along_, braking));
    }
    // Something on the road ahead: stop short of it and wait for it to clear.
    const float lateral = plan_.road.offsetAt(bus.pose.position, along_);
    for (const Obstacle& o : plan_.obstacles) {
        const SceneObject* thing = o.object.get();
        if (!thing || !thing->activeInHierarchy()) continue;
        const Vec3 at = thing->position() + thing->rotation() * o.centre;
        const float ahead =
            plan_.road.project(at, along_ + 0.5f * kObstacleSight, 0.5f * kObstacleSight);
        if (ahead <= along_ || ahead - along_ > kObstacleSight) continue;
        // Its footprint measured across and along the road where it stands.
        const Vec3 heading = plan_.road.headingAt(ahead);
        const Vec3 side = lateralOf(heading);
        const Vec3 right = flat(thing->right());
        const Vec3 forward = flat(thing->forward());
        const float halfAcross =
            std::abs(glm::dot(right, side)) * o.halfX + std::abs(glm::dot(forward, side)) * o.halfZ;
        const float halfAlong = std::abs(glm::dot(right, heading)) * o.halfX +
                                std::abs(glm::dot(forward, heading)) * o.halfZ;
        const float across = std::abs(plan_.road.offsetAt(at, ahead) - lateral);
        if (across > busHalfWidth_ + halfAcross + kSideClearance) continue;
        speed = std::min(
            speed,
            envelope(0.0f, ahead - halfAlong - busHalfLength_ - kClearance - along_, braking));
    }
    return std::min(speed, envelope(0.0f, plan_.road.length() - along_, braking));
}

// Between places the bus keeps its lane; into a place it lines up with the
// place's own direction through its centre, well before it gets there.
Vec3 Autopilot::steeringTarget(const Bus& bus) const {
    const float reach = lookahead(bus.pose.speed);
    const float ahead = along_ + reach;
    const Vec3 lane = plan_.road.pointAt(ahead) +
                      lateralOf(plan_.road.headingAt(ahead)) * (doorSide_ * options_.laneOffset);
    const RoutePlace& place = plan_.places[next_];
    if (place.kind == PlaceKind::Through) return lane;
    const float entry = place.along - place.halfLength - detectorHalfLength_;
    const float start = entry - 2.0f * options_.approachLength;
    // After a miss, the whole way back in is lined up with the place.
    const float w =
        retries_ > 0 ? 1.0f : std::clamp((along_ - start) / options_.approachLength, 0.0f, 1.0f);
    const float rel = glm::dot(bus.pose.position - place.centre, place.facing);
    const Vec3 line = place.centre + place.facing * (rel + reach);
    return glm::mix(lane, line, w);
}

}  // namespace busline::autopilot
