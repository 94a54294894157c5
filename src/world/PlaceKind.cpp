#include "world/PlaceKind.h"

#include <iterator>

namespace busline::world {

namespace {

// Stops are long enough for a 12 m bus to stop inside, narrow enough that
// only the bus's lane enters them; zones across the road span its width.
// The parking bay is painted on the ground: only the bus's detector, which
// reaches below the body, stands in it, so the gauge fills while the bus
// waits there instead of the body's own script ending the level at once.
constexpr PlaceKind kKinds[] = {
    {"stop", "", {4.0f, 3.0f, 16.0f}, true, true, false, "#2f7de1"},
    {"station", "Finish", {4.0f, 3.0f, 16.0f}, true, true, false, "#d62828"},
    {"firstFinish", "L1Finish", {8.0f, 3.0f, 6.0f}, true, false, false, "#9d0208"},
    {"parking", "FinishPark", {4.0f, 0.3f, 14.0f}, true, false, false, "#6a4c93"},
    {"stuntFinish", "FinishStunt", {8.0f, 3.0f, 6.0f}, true, false, false, "#c1121f"},
    {"driverPick", "DriverPick", {6.0f, 3.0f, 10.0f}, true, false, false, "#f77f00"},
    {"driverPoint", "DriverPoint", {4.0f, 3.0f, 12.0f}, true, false, true, "#fcbf49"},
    {"pickPassengers", "Pick_Passengers", {8.0f, 3.0f, 6.0f}, false, false, false, "#43aa8b"},
    {"dropPassengers", "Drop_Passengers", {8.0f, 3.0f, 6.0f}, false, false, false, "#90be6d"},
    {"wash", "Wash_Point", {8.0f, 3.0f, 6.0f}, false, false, false, "#4cc9f0"},
    {"garage", "Garage_Point", {8.0f, 3.0f, 6.0f}, false, false, false, "#577590"},
    {"push", "Force", {8.0f, 3.0f, 4.0f}, false, false, false, "#ff006e"},
    {"wingsOpen", "Wingsopen", {8.0f, 3.0f, 4.0f}, false, false, false, "#8338ec"},
    {"wingsClose", "Wingsclose", {8.0f, 3.0f, 4.0f}, false, false, false, "#3a0ca3"},
    {"balloonUp", "BOpen", {8.0f, 3.0f, 4.0f}, false, false, false, "#ffbe0b"},
    {"balloonDown", "Down", {8.0f, 3.0f, 4.0f}, false, false, false, "#fb5607"},
    {"aeroplane", "Aeroplane_M", {8.0f, 3.0f, 4.0f}, false, false, false, "#adb5bd"},
    {"countdown", "Change", {8.0f, 3.0f, 4.0f}, false, false, false, "#06d6a0"},
    {"crash", "Crash", {8.0f, 3.0f, 4.0f}, false, false, false, "#e63946"},
    {"water", "Water", {8.0f, 3.0f, 8.0f}, false, false, false, "#0077b6"},
    {"fail", "FAIL", {8.0f, 3.0f, 4.0f}, false, false, false, "#780000"},
    {"marker", "ChangeClr", {4.0f, 3.0f, 4.0f}, false, false, false, "#ffd60a"},
    {"pedestrian", "Human", {0.6f, 1.8f, 0.6f}, false, false, false, "#ffafcc"},
    {"obstacle", "B", {2.0f, 1.2f, 2.0f}, false, false, false, "#7f5539"},
    {"barrier", "Untagged", {8.0f, 1.2f, 0.3f}, false, false, false, "#f4a261"},
    {"traffic", "Untagged", {1.9f, 1.5f, 4.4f}, false, false, false, "#e9c46a"},
};

}  // namespace

const PlaceKind* placeKinds(size_t& count) {
    count = std::size(kKinds);
    return kKinds;
}

const PlaceKind* findPlaceKind(std::string_view name) {
    for (const PlaceKind& kind : kKinds)
        if (name == kind.name) return &kind;
    return nullptr;
}

}  // namespace busline::world
