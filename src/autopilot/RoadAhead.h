// What a careful driver makes of the things on the road ahead: where each
// one stands along and across the road, whether it moves and how fast, and
// from that which lane to keep and how fast to go. A crate, a person or road
// works in the bus's lane is passed in the next lane over when that lane is
// clear beside it; a vehicle driving on ahead in the lane is followed at its
// own speed; whatever blocks both lanes is waited for, stopped short of it.
// Moving things are judged by where they will be a few seconds on, as
// a driver watching them would.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "autopilot/RouteLine.h"
#include "autopilot/RoutePlan.h"

namespace busline::autopilot {

struct BusShape {
    float halfLength = 6.0f;
    float halfWidth = 1.25f;
};

class RoadAhead {
  public:
    static constexpr float kNothing = std::numeric_limits<float>::infinity();

    // Looks at `things` as `view` shows them, from the bus at `along` on `road`.
    void look(const FrameView& view, const std::vector<Obstacle>& things, const RouteLine& road,
              float along, const BusShape& bus);

    // The lane offset to keep, across the road from the bus's own lane:
    // 0 or `passing` (the next lane over). `current` is the one kept so far.
    float laneToKeep(float current, float passing) const;
    // The fastest speed that still stops `room` metres short of, or
    // follows, whatever is in the way of a bus whose middle is `lateral`
    // across the road.
    float speedLimit(float lateral, float braking, float room) const;

  private:
    // A thing as seen on the road: its stretch along the road, from now to
    // where it will be, and across, and its speed along the road.
    struct Sighting {
        float from, to;  // metres along the road
        float low, high;  // metres across from the driving line
        float speedAlong;
        bool walker;  // a passenger or the driver: waited for, never passed
    };
    struct Track {
        std::uint64_t mark;
        Vec3 at;
    };
    struct Block {
        float start = kNothing;  // where the first thing in the lane begins
        float speedAlong = 0.0f;
    };
    Block firstIn(float lateral) const;

    std::vector<Sighting> sightings_;
    std::vector<Track> tracks_;
    double lastLook_ = -1.0;
    float along_ = 0.0f;
    BusShape bus_;
};

}  // namespace busline::autopilot
