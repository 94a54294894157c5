// The one routine that builds every bus from its look (BusLooks): a body
// lofted from rings along its length, with the front corners rounded and
// the windscreen wrapped round them and raked back, a lit destination
// display showing the route number, side windows between pillars, doors
// on the door side that slide open, wheel arches with wheels that roll and
// steer, head and tail lights, mirrors, roof equipment, and for the coach a
// stripe and luggage bays; a driver in uniform at the wheel when one drives. Flat shaded, colours per vertex, about a
// thousand triangles.
#pragma once

#include <vector>

#include "frontend/BusLooks.h"
#include "frontend/ModelParts.h"

namespace busline::frontend {

struct BusWheelPose {
    Vec3 centre{0.0f};   // in the bus's space; x gives the side
    float steer = 0.0f;  // radians, right positive
    float spin = 0.0f;   // radians rolled
};

// What a bus shows this frame besides its look.
struct BusPose {
    Vec3 size{2.55f, 2.9f, 12.0f};  // the body's extents
    Vec3 centre{0.0f, 1.85f, 0.0f};
    std::vector<BusWheelPose> wheels;
    std::array<float, kMaxDoors> doorOpen{};  // 0 shut .. 1 open, per door of the look
    std::array<float, kMaxDoors> doorZ{};     // where each door of the look stands
    bool braking = false;
    int route = 0;  // shown on the destination display; 0 shows a dash
    bool driverAboard = false;  // a driver at the wheel, seen through the windscreen
};

// The garage's pose of a look: its wheels where the look puts them, straight
// and still, its doors shut.
BusPose restingPose(const BusLook& look, Vec3 size, Vec3 centre);

void buildBus(const BusLook& look, const BusPose& pose, ModelBuilder& out);

}  // namespace busline::frontend
