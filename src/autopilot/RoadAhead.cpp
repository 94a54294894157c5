#include "autopilot/RoadAhead.h"

#include <algorithm>
#include <cmath>


namespace busline::autopilot {

namespace {

// How far ahead and behind the bus's middle things are looked at.
constexpr float kSight = 70.0f;
constexpr float kBehind = 25.0f;
// Moving things are judged by where they will be this many seconds on.
constexpr double kForesight = 3.0;
// Slower than this, a thing stands.
constexpr float kStill = 0.3f;
// A vehicle driving on ahead this fast is followed, not passed.
constexpr float kFollowSpeed = 1.0f;
// Room kept beside a thing.
constexpr float kSideRoom = 0.4f;
constexpr float kHeadway = 3.0f;  // seconds
// Past a thing by this much, the bus's tail is clear of it.
constexpr float kPassedBy = 3.0f;
// The next lane must stay clear this much further than the bus's own lane,
// so the bus gets past and back in.
constexpr float kRoomToPass = 20.0f;

float envelope(float speedThere, float distance, float braking) {
    return std::sqrt(speedThere * speedThere + 2.0f * braking * std::max(0.0f, distance));
}

}  // namespace

void RoadAhead::look(const FrameView& view, const std::vector<Obstacle>& things,
                     const RouteLine& road, float along, const BusShape& bus) {
    const double now = view.gameTime;
    const double dt = lastLook_ < 0.0 ? 0.0 : now - lastLook_;
    lastLook_ = now;
    along_ = along;
    bus_ = bus;
    sightings_.clear();
    std::vector<Track> tracks;
    for (const Obstacle& o : things) {
        const MarkView* thing = markOf(view, o.mark);
        if (!thing) continue;
        const Vec3 at = thing->position + thing->rotation * o.centre;
        Vec3 velocity{0.0f};
        for (const Track& t : tracks_)
            if (t.mark == o.mark && dt > 0.0) velocity = (at - t.at) / float(dt);
        tracks.push_back({o.mark, at});
        const float ahead =
            road.project(at, along + 0.5f * (kSight - kBehind), 0.5f * (kSight + kBehind));
        if (ahead < along - kBehind || ahead > along + kSight) continue;
        // Its footprint measured across and along the road where it stands.
        const Vec3 heading = road.headingAt(ahead);
        const Vec3 side = lateralOf(heading);
        const Vec3 right = flat(thing->rotation * Vec3{1.0f, 0.0f, 0.0f});
        const Vec3 forward = flat(thing->rotation * kForward);
        const float halfAcross =
            std::abs(glm::dot(right, side)) * o.halfX + std::abs(glm::dot(forward, side)) * o.halfZ;
        const float halfAlong = std::abs(glm::dot(right, heading)) * o.halfX +
                                std::abs(glm::dot(forward, heading)) * o.halfZ;
        const float across = road.offsetAt(at, ahead);
        velocity.y = 0.0f;
        const bool moving = glm::length(velocity) > kStill;
        const float va = moving ? glm::dot(velocity, heading) : 0.0f;
        const float vx = moving ? glm::dot(velocity, side) : 0.0f;
        const float t = float(kForesight);
        sightings_.push_back({ahead - halfAlong + std::min(0.0f, va * t),
                              ahead + halfAlong + std::max(0.0f, va * t),
                              across - halfAcross + std::min(0.0f, vx * t),
                              across + halfAcross + std::max(0.0f, vx * t), va, o.walker});
    }
    tracks_ = std::move(tracks);
}

RoadAhead::Block RoadAhead::firstIn(float lateral) const {
    const float low = lateral - bus_.halfWidth - kSideRoom;
    const float high = lateral + bus_.halfWidth + kSideRoom;
    Block first;
    for (const Sighting& s : sightings_) {
        if (s.high <= low || s.low >= high) continue;
        if (s.to < along_ - bus_.halfLength - kPassedBy) continue;
        // Passengers and the driver walk up to the bus: they are not passed.
        if (s.walker) continue;
        if (s.from < first.start) first = {s.from, s.speedAlong};
    }
    return first;
}

float RoadAhead::laneToKeep(float current, float passing) const {
    const Block own = firstIn(0.0f);
    if (own.start == kNothing) return 0.0f;
    // A vehicle driving on in the lane is followed.
    if (own.speedAlong > kFollowSpeed) return 0.0f;
    const Block next = firstIn(passing);
    if (next.start == kNothing || next.start > own.start + 2.0f * bus_.halfLength + kRoomToPass)
        return passing;
    return current == passing && next.start >= own.start ? passing : 0.0f;
}

float RoadAhead::speedLimit(float lateral, float braking, float room) const {
    const float low = lateral - bus_.halfWidth - kSideRoom;
    const float high = lateral + bus_.halfWidth + kSideRoom;
    const float nose = along_ + bus_.halfLength;
    float limit = kNothing;
    for (const Sighting& s : sightings_) {
        if (s.high <= low || s.low >= high || s.from < nose - 0.5f) continue;
        // A vehicle driving on is followed three seconds behind: it may stop at once.
        const float speed = std::max(0.0f, s.speedAlong);
        limit = std::min(limit,
                         envelope(speed, s.from - nose - room - kHeadway * speed, braking));
    }
    return limit;
}

}  // namespace busline::autopilot
