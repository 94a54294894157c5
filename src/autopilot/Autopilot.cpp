#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"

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
// Where the road is searched for the bus: this far either side of where it was.
constexpr float kTrackReach = 40.0f;
constexpr double kLookAroundEvery = 1.0;
// Room kept to a thing in the way, nose to it; while moving over to pass it,
// the bus may come closer.
constexpr float kRoomBehind = 4.0f;
constexpr float kRoomMovingOver = 1.0f;
// Backed off this far, the bus has room to turn out past a thing.
constexpr float kBackOff = 8.0f;
// This close to a lane's middle, the bus is in that lane.
constexpr float kInLane = 0.5f;
// Back in its own lane this long before a place's straight approach.
constexpr float kLiningUp = 15.0f;

// The buttons it presses as they show, in this order: the level's
// instructions first (their path ends so), then the driving screen's.
constexpr std::string_view kInstructionsButton = "/Instructions/Continue_btn";
constexpr std::string_view kScreenButtons[] = {"Canvas/Start_btn", "Canvas/Seatbelt_btn",
                                               "Canvas/OpenDoor_btn", "Canvas/EndDoorOpen_btn"};
constexpr const char* kDriver = "DriverAI";

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool shownButton(const WidgetView& w) {
    return w.kind == WidgetKind::Button && w.interactable;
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
std::string countdownWords(const FrameView& view) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f s left on the countdown", view.value("countdown"));
    return text;
}

bool levelEnded(const FrameView& view) {
    return view.value("complete") != 0.0 || view.value("failed") != 0.0;
}

}  // namespace

Autopilot::Autopilot(AutopilotOptions options) : options_(std::move(options)) {
    eyes_.markTags = markedTags();
    eyes_.markScripts = markedThings();
    eyes_.eyesOnly = true;
}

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
    eyes_.build(engine, view_);
    if (!follow()) return;
    pressShownButtons(out);
    BusPose bus;
    bus.position = view_.busPosition;
    bus.forward = flat(view_.busRotation * kForward);
    bus.speed = glm::dot(view_.busVelocity, bus.forward);
    out.drive = drive(engine, bus);
}

// A new scene load or level is a new level: the plan is made again from what it shows.
bool Autopilot::follow() {
    if (view_.values.find("level") == view_.values.end() || !view_.hasBus) return false;
    const int level = int(view_.value("level"));
    if (view_.sceneLoad == sceneLoad_ && level == level_) return true;
    sceneLoad_ = view_.sceneLoad;
    level_ = level;
    const RouteLine road = options_.road ? options_.road(level) : RouteLine{};
    plan_ = planRoute(view_, view_.busPosition, road);
    next_ = 0;
    lookedAround_ = view_.gameTime;
    announced_ = kNone;
    along_ = 0.0f;
    standing_ = 0.0;
    driverCame_ = false;
    backingUp_ = false;
    retries_ = 0;
    stopsServed_ = 0;
    roadAhead_ = RoadAhead();
    laneShift_ = 0.0f;
    roomToTurnOut_ = kNoRoom;
    lastNote_.clear();
    pressed_.clear();
    learnBus();
    noteOnce("autopilot: level " + std::to_string(level) + ", a road of " +
             metres(plan_.road.length()) + " with " + std::to_string(plan_.places.size()) +
             " places");
    return true;
}

// How the bus handles and where its doors and stop detector sit, as its build shows.
void Autopilot::learnBus() {
    const BusBuildView& build = view_.busBuild;
    if (!build.wheels.empty()) {
        float front = 0.0f, rear = 0.0f;
        int fronts = 0, rears = 0;
        for (const Vec3& w : build.wheels) {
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
        handling_.maxSteerAngle = build.maxSteerAngle;
        handling_.topSpeed = build.topSpeedKmh / kKmhPerMs;
        if (build.engineForce > 0.0f)
            handling_.holdingThrottle =
                std::min(1.0f, build.rollingResistance * build.mass * kGravity / build.engineForce);
    }
    if (build.size != Vec3{0.0f}) {
        busHalfLength_ = 0.5f * build.size.z;
        busHalfWidth_ = 0.5f * build.size.x;
    }
    for (const BusPartView& part : build.parts) {
        if (part.name == "Detector" && part.size != Vec3{0.0f})
            detectorHalfLength_ = 0.5f * part.size.z;
        if (part.name == "DoorRight") doorSide_ = part.localPosition.x < 0.0f ? -1.0f : 1.0f;
    }
}

void Autopilot::pressShownButtons(StepInput& out) {
    std::vector<const WidgetView*> buttons;
    for (const WidgetView& w : view_.widgets)
        if (endsWith(w.path, kInstructionsButton)) buttons.push_back(&w);
    for (std::string_view path : kScreenButtons)
        for (const WidgetView& w : view_.widgets)
            if (w.path == path) buttons.push_back(&w);
    const double now = view_.gameTime;
    for (const WidgetView* button : buttons) {
        if (!shownButton(*button)) continue;
        const std::string& path = button->path;
        const auto last = pressed_.find(path);
        if (last != pressed_.end() && now - last->second < kRepressAfter) continue;
        pressed_[path] = now;
        out.presses.push_back(path);
        notes_.push_back("autopilot: presses " + path);
    }
}

DriveInput Autopilot::drive(const Engine& engine, const BusPose& bus) {
    DriveInput stand;
    stand.handbrake = true;
    if (levelEnded(view_)) return stand;
    along_ = plan_.road.project(bus.position, along_, kTrackReach);
    passDonePlaces();
    if (view_.busHeld) {
        // Only the station stops the countdown; then the line is told once.
        const bool atStation = next_ < plan_.places.size() &&
                               plan_.places[next_].kind == PlaceKind::Station &&
                               view_.value("countdownRunning") == 0.0;
        noteOnce(atStation ? "autopilot: held at the station, " + countdownWords(view_)
                           : std::string("autopilot: held, waiting"));
        return stand;
    }
    lookAround();
    if (next_ >= plan_.places.size()) {
        noteOnce("autopilot: no place left to drive to");
        return stand;
    }
    const MarkView* volume = markOf(view_, plan_.places[next_].mark);
    if (volume) seePlace(plan_.places[next_], *volume);
    const RoutePlace& place = plan_.places[next_];
    const float entry = place.along - place.halfLength - detectorHalfLength_;

    if (servedOnEntry(place.kind) && volume &&
        along_ > place.along + place.halfLength + detectorHalfLength_ + 1.0f && !backingUp_ &&
        retries_ < kMostRetries) {
        backingUp_ = true;
        ++retries_;
        noteOnce("autopilot: missed " + place.tag + ", backing up to try again");
    }
    if (backingUp_) {
        if (along_ > entry - kBackUpBefore) return reverseControl(bus.speed, kReverseSpeed);
        backingUp_ = false;
    }

    const bool inside = std::abs(along_ - place.along) < place.halfLength;
    if (stopsToStand(place.kind) && inside && std::abs(bus.speed) < kStanding)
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
    chooseLane();
    // Too close behind a thing to turn out past it: back off a little first.
    const float speed = plannedSpeed(bus);
    if (roomToTurnOut_ == kNoRoom && speed < kStanding && std::abs(bus.speed) < kStanding &&
        std::abs(plan_.road.offsetAt(bus.position, along_) - laneShift_) > kInLane) {
        roomToTurnOut_ = along_ - kBackOff;
        noteOnce("autopilot: backs off to pass");
    }
    if (roomToTurnOut_ != kNoRoom) {
        if (along_ > roomToTurnOut_) return reverseControl(bus.speed, kReverseSpeed);
        roomToTurnOut_ = kNoRoom;
    }
    DriveInput in = speedControl(bus.speed, speed, handling_);
    in.steer = pursuitSteer(bus, steeringTarget(bus), handling_);
    return in;
}

// Figures and vehicles come and go, and places show further on (a pick-up
// shows the rest of the route): the road is looked over again every second.
void Autopilot::lookAround() {
    const double now = view_.gameTime;
    if (now - lookedAround_ < kLookAroundEvery) return;
    lookedAround_ = now;
    RoutePlan seen = planRoute(view_, view_.busPosition, plan_.road);
    plan_.obstacles = std::move(seen.obstacles);
    bool added = false;
    for (RoutePlace& place : seen.places) {
        const bool known =
            std::any_of(plan_.places.begin(), plan_.places.end(),
                        [&](const RoutePlace& p) { return p.mark == place.mark; });
        if (known || place.along < along_) continue;
        plan_.places.push_back(std::move(place));
        added = true;
    }
    if (added)
        std::stable_sort(plan_.places.begin() + long(next_), plan_.places.end(),
                         [](const RoutePlace& a, const RoutePlace& b) { return a.along < b.along; });
}

// Into a place the bus keeps its own lane; between places it passes what
// stands in it in the next lane over.
void Autopilot::chooseLane() {
    if (options_.blind) return;
    roadAhead_.look(view_, plan_.obstacles, plan_.road, along_, {busHalfLength_, busHalfWidth_});
    const RoutePlace& place = plan_.places[next_];
    const float entry = place.along - place.halfLength - detectorHalfLength_;
    const bool lining = place.kind != PlaceKind::Through &&
                        along_ > entry - options_.approachLength - kLiningUp;
    const float passing = -doorSide_ * options_.passingLane;
    const float lane = lining ? 0.0f : roadAhead_.laneToKeep(laneShift_, passing);
    if (lane != laneShift_)
        noteOnce(lane == 0.0f ? "autopilot: back in its lane"
                              : "autopilot: passes in the next lane what stands in its own");
    laneShift_ = lane;
}

void Autopilot::passDonePlaces() {
    while (next_ < plan_.places.size()) {
        const RoutePlace& place = plan_.places[next_];
        bool done = false;
        switch (place.kind) {
            case PlaceKind::Stop:
                done = !markOf(view_, place.mark);
                if (done) {
                    ++stopsServed_;
                    notes_.push_back("autopilot: served by the stop \"" + place.tag + "\", " +
                                     countdownWords(view_));
                }
                break;
            case PlaceKind::DriverPick: {
                // The driver walks to the bus and is gone from the road once aboard.
                bool boarded = true;
                for (const MarkView& m : view_.marks) boarded = boarded && m.script != kDriver;
                if (!boarded && view_.value("driverWalking") != 0.0) driverCame_ = true;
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

float Autopilot::plannedSpeed(const BusPose& bus) const {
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
    // Something in the way: stop short of it, or follow it. While it moves
    // over to pass, it may come closer: it is turning away.
    if (!options_.blind) {
        const float lateral = plan_.road.offsetAt(bus.position, along_);
        const bool movingOver = std::abs(lateral - laneShift_) > kInLane;
        speed = std::min(speed, roadAhead_.speedLimit(lateral, braking,
                                                      movingOver ? kRoomMovingOver : kRoomBehind));
        if (movingOver)
            speed = std::min(speed, roadAhead_.speedLimit(laneShift_, braking, kRoomBehind));
    }
    return std::min(speed, envelope(0.0f, plan_.road.length() - along_, braking));
}

// Between places the bus keeps its lane; into a place it lines up with the
// place's own direction through its centre, well before it gets there.
Vec3 Autopilot::steeringTarget(const BusPose& bus) const {
    const float reach = lookahead(bus.speed);
    const float ahead = along_ + reach;
    const Vec3 lane =
        plan_.road.pointAt(ahead) +
        lateralOf(plan_.road.headingAt(ahead)) * (doorSide_ * options_.laneOffset + laneShift_);
    const RoutePlace& place = plan_.places[next_];
    if (place.kind == PlaceKind::Through) return lane;
    const float entry = place.along - place.halfLength - detectorHalfLength_;
    const float start = entry - 2.0f * options_.approachLength;
    // After a miss, the whole way back in is lined up with the place.
    const float w =
        retries_ > 0 ? 1.0f : std::clamp((along_ - start) / options_.approachLength, 0.0f, 1.0f);
    const float rel = glm::dot(bus.position - place.centre, place.facing);
    const Vec3 line = place.centre + place.facing * (rel + reach);
    return glm::mix(lane, line, w);
}

}  // namespace busline::autopilot
