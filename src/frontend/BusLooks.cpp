/*
 * Holds the fixed table of bus appearances and gives read access to it, either by model name or as
 * a whole. Each row describes one bus through its colours, window heights, nose and roof shape,
 * axles and doors. The axle and door lists have three slots with a count beside them, and a
 * two-axle or two-door row fills the third slot with 0, so readers must go by the count. The table
 * is constant and lives as long as the program, so callers may keep the pointers and must not free
 * them.
 */
#include "frontend/BusLooks.h"

#include <iterator>

namespace busline::frontend {

namespace {

// The shared colours stand above the table because its rows use them; changing one changes every
// row that names it. This glass serves the first three buses.
const glm::vec4 kGlass{0.17f, 0.25f, 0.33f, 1.0f};
// Used by the coach alone.
const glm::vec4 kTinted{0.10f, 0.14f, 0.19f, 1.0f};
// The same on all four buses.
const glm::vec4 kSkirt{0.16f, 0.16f, 0.17f, 1.0f};
const glm::vec4 kWhite{0.93f, 0.93f, 0.91f, 1.0f};
// Pillars in this colour give the midibus and the coach a dark window band, while the other two
// have pillars in their body colour.
const glm::vec4 kBlack{0.08f, 0.08f, 0.09f, 1.0f};

// A city bus red all over, a colour that stands out in every setting; a
// yellow midibus with a black window band and a round nose; a blue
// three-axle bus, long and white-roofed; a tall green coach with a white
// stripe, tinted glazing, a raked windscreen and luggage bays between its
// axles.
const BusLook kLooks[] = {
    {.model = "CityBus",
     .body = {0.86f, 0.16f, 0.12f, 1},
     .upper = {0.86f, 0.16f, 0.12f, 1},
     .roof = {0.80f, 0.15f, 0.11f, 1},
     .skirt = kSkirt,
     .pillar = {0.86f, 0.16f, 0.12f, 1},
     .glass = kGlass,
     .stripe = kWhite,
     .hasStripe = false,
     .windscreenBottom = 1.05f,
     .windowBottom = 1.35f,
     .windowTop = 2.75f,
     .noseRadius = 0.45f,
     .rake = 0.12f,
     .roofRadius = 0.28f,
     .paneLength = 1.45f,
     .roofKit = RoofKit::CoolingPod,
     .luggageBays = false,
     .rearWindow = true,
     .axles = {3.6f, -2.6f, 0.0f},
     .axleCount = 2,
     .wheelCentre = 0.35f,
     .wheelRadius = 0.5f,
     .doors = {4.85f, 0.0f, 0.0f},
     .doorCount = 2,
     .doorWidth = 1.2f,
     .doorSide = -1.0f},
    {.model = "ShortBus",
     .body = {0.96f, 0.74f, 0.10f, 1},
     .upper = {0.96f, 0.74f, 0.10f, 1},
     .roof = {0.30f, 0.30f, 0.32f, 1},
     .skirt = kSkirt,
     .pillar = kBlack,
     .glass = kGlass,
     .stripe = kBlack,
     .hasStripe = false,
     .windscreenBottom = 1.0f,
     .windowBottom = 1.35f,
     .windowTop = 2.75f,
     .noseRadius = 0.7f,
     .rake = 0.3f,
     .roofRadius = 0.35f,
     .paneLength = 1.25f,
     .roofKit = RoofKit::RearPod,
     .luggageBays = false,
     .rearWindow = true,
     .axles = {3.2f, -2.2f, 0.0f},
     .axleCount = 2,
     .wheelCentre = 0.35f,
     .wheelRadius = 0.5f,
     .doors = {1.9f, -0.9f, 0.0f},
     .doorCount = 2,
     .doorWidth = 1.1f,
     .doorSide = -1.0f},
    {.model = "LongBus",
     .body = {0.12f, 0.36f, 0.82f, 1},
     .upper = kWhite,
     .roof = {0.88f, 0.90f, 0.92f, 1},
     .skirt = kSkirt,
     .pillar = {0.12f, 0.36f, 0.82f, 1},
     .glass = kGlass,
     .stripe = kWhite,
     .hasStripe = true,
     .windscreenBottom = 1.05f,
     .windowBottom = 1.35f,
     .windowTop = 2.75f,
     .noseRadius = 0.45f,
     .rake = 0.12f,
     .roofRadius = 0.28f,
     .paneLength = 1.45f,
     .roofKit = RoofKit::TwinPods,
     .luggageBays = false,
     .rearWindow = true,
     .axles = {4.4f, -3.4f, -4.75f},
     .axleCount = 3,
     .wheelCentre = 0.35f,
     .wheelRadius = 0.5f,
     .doors = {5.9f, 0.5f, -6.1f},
     .doorCount = 3,
     .doorWidth = 1.2f,
     .doorSide = -1.0f},
    {.model = "Coach",
     .body = {0.10f, 0.52f, 0.30f, 1},
     .upper = {0.10f, 0.52f, 0.30f, 1},
     .roof = {0.92f, 0.93f, 0.92f, 1},
     .skirt = kSkirt,
     .pillar = kBlack,
     .glass = kTinted,
     .stripe = kWhite,
     .hasStripe = true,
     .windscreenBottom = 1.2f,
     .windowBottom = 1.6f,
     .windowTop = 3.05f,
     .noseRadius = 0.55f,
     .rake = 0.4f,
     .roofRadius = 0.4f,
     .paneLength = 1.7f,
     .roofKit = RoofKit::Spoiler,
     .luggageBays = true,
     .rearWindow = true,
     .axles = {4.1f, -2.9f, 0.0f},
     .axleCount = 2,
     .wheelCentre = 0.35f,
     .wheelRadius = 0.5f,
     .doors = {5.35f, -4.2f, 0.0f},
     .doorCount = 2,
     .doorWidth = 1.0f,
     .doorSide = -1.0f},
};

}  // namespace

// Compares the whole text, case included: "Coach" passes three rows and returns the fourth, while
// "coach" matches none. If two rows shared a name, the first would win.
const BusLook* busLook(std::string_view model) {
    for (const BusLook& look : kLooks)
        if (model == look.model) return &look;
    // An unknown model is a normal result here, so callers must test for null before using the
    // look.
    return nullptr;
}

// Returns the first row and writes the number of rows to count, which is 4 with the present table.
// Valid indexes run from 0 to count - 1, in table order.
const BusLook* busLooks(int& count) {
    // Taken from the array itself, so a row added to the table is counted without a change here.
    count = int(std::size(kLooks));
    return kLooks;
}

}  // namespace busline::frontend
