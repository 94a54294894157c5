// The four garage buses' looks as data: colours and the shape parameters
// the one bus builder (BusModel) reads. A look is named by the `model` of
// a bus's Visual; the Visual's size and centre give the body's extents
// (the bus's collider), so the model is drawn to the bus's physical size.
//
// Axles and doors are where the bus's build puts them (its VehicleController's
// wheels and its door objects): in play the builder reads them from the
// frame view, and the garage, whose buses carry no build, reads them here.
// A test holds the two equal.
#pragma once

#include <array>
#include <string_view>

#include "platform/core/Math.h"

namespace busline::frontend {

inline constexpr int kMaxAxles = 3;
inline constexpr int kMaxDoors = 3;

enum class RoofKit { CoolingPod, TwinPods, RearPod, Spoiler };

struct BusLook {
    const char* model;  // the Visual's `model`
    glm::vec4 body, upper, roof, skirt, pillar, glass, stripe;
    bool hasStripe;
    // Heights in the bus's space (its origin at the physics' chassis origin).
    float windscreenBottom, windowBottom, windowTop;
    float noseRadius;  // the front corners' rounding seen from above, metres
    float rake;        // how far the windscreen's top leans back, metres
    float roofRadius;  // the roof edge's rounding across the bus
    float paneLength;  // a side window between two pillars
    RoofKit roofKit;
    bool luggageBays;
    bool rearWindow;
    // Where the garage puts the wheels: axles along z (the first steered,
    // a third one trailing the driven axle for the long bus), the wheels'
    // centre height and radius.
    std::array<float, kMaxAxles> axles;
    int axleCount;
    float wheelCentre, wheelRadius;
    // Door centres along z on the door side, the first the front door.
    std::array<float, kMaxDoors> doors;
    int doorCount;
    float doorWidth;
    float doorSide;  // -1: the doors are on the bus's -x side
};

// The look a model names; nullptr for a name that is not a bus.
const BusLook* busLook(std::string_view model);

// Every look, for tests that check them all.
const BusLook* busLooks(int& count);

}  // namespace busline::frontend
