// What each kind of place along a route is: the tag its volume bears, the
// volume's size, whether the checkpoint chain passes it, and whether the bus
// must enter it facing along the road. One row per kind; the description
// names kinds by `name`, and everything else follows from the row.
#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace busline::world {

struct PlaceKind {
    const char* name;    // as written in a level description
    const char* tag;     // the volume's tag; empty: the description gives it
    Vec3 size;           // the trigger volume, across x up x along
    bool checkpoint;     // the checkpoint chain passes it, in description order
    bool aligned;        // the bus must enter it facing along the road
    bool onPavement;     // stands beside the road by default, not on the bus's lane
    const char* colour;  // map colour, "#rrggbb"
};

// Every kind, in the order the map's legend lists them.
const PlaceKind* placeKinds(size_t& count);
const PlaceKind* findPlaceKind(std::string_view name);

}  // namespace busline::world
