#include "frontend/BusLooks.h"

#include <iterator>

namespace busline::frontend {

namespace {

const glm::vec4 kGlass{0.17f, 0.25f, 0.33f, 1.0f};
const glm::vec4 kTinted{0.10f, 0.14f, 0.19f, 1.0f};
const glm::vec4 kSkirt{0.16f, 0.16f, 0.17f, 1.0f};
const glm::vec4 kWhite{0.93f, 0.93f, 0.91f, 1.0f};
const glm::vec4 kBlack{0.08f, 0.08f, 0.09f, 1.0f};

// A red city bus with a white roof band; a yellow midibus with a black
// window band and a round nose; a blue three-axle bus, long and white-roofed;
// a tall green coach with a white stripe, tinted glazing, a raked
// windscreen and luggage bays between its axles.
const BusLook kLooks[] = {
    {"CityBus",
     {0.86f, 0.16f, 0.12f, 1},
     kWhite,
     {0.88f, 0.88f, 0.86f, 1},
     kSkirt,
     {0.86f, 0.16f, 0.12f, 1},
     kGlass,
     kWhite,
     false,
     1.05f,
     1.35f,
     2.75f,
     0.45f,
     0.12f,
     0.28f,
     1.45f,
     RoofKit::CoolingPod,
     false,
     true,
     {3.6f, -2.6f, 0.0f},
     2,
     0.35f,
     0.5f,
     {4.85f, 0.0f, 0.0f},
     2,
     1.2f,
     -1.0f},
    {"ShortBus",
     {0.96f, 0.74f, 0.10f, 1},
     {0.96f, 0.74f, 0.10f, 1},
     {0.30f, 0.30f, 0.32f, 1},
     kSkirt,
     kBlack,
     kGlass,
     kBlack,
     false,
     1.0f,
     1.35f,
     2.75f,
     0.7f,
     0.3f,
     0.35f,
     1.25f,
     RoofKit::RearPod,
     false,
     true,
     {3.2f, -2.2f, 0.0f},
     2,
     0.35f,
     0.5f,
     {1.9f, -0.9f, 0.0f},
     2,
     1.1f,
     -1.0f},
    {"LongBus",
     {0.12f, 0.36f, 0.82f, 1},
     kWhite,
     {0.88f, 0.90f, 0.92f, 1},
     kSkirt,
     {0.12f, 0.36f, 0.82f, 1},
     kGlass,
     kWhite,
     true,
     1.05f,
     1.35f,
     2.75f,
     0.45f,
     0.12f,
     0.28f,
     1.45f,
     RoofKit::TwinPods,
     false,
     true,
     {4.4f, -3.4f, -4.75f},
     3,
     0.35f,
     0.5f,
     {5.9f, 0.5f, -6.1f},
     3,
     1.2f,
     -1.0f},
    {"Coach",
     {0.10f, 0.52f, 0.30f, 1},
     {0.10f, 0.52f, 0.30f, 1},
     {0.92f, 0.93f, 0.92f, 1},
     kSkirt,
     kBlack,
     kTinted,
     kWhite,
     true,
     1.2f,
     1.6f,
     3.05f,
     0.55f,
     0.4f,
     0.4f,
     1.7f,
     RoofKit::Spoiler,
     true,
     true,
     {4.1f, -2.9f, 0.0f},
     2,
     0.35f,
     0.5f,
     {5.35f, -4.2f, 0.0f},
     2,
     1.0f,
     -1.0f},
};

}  // namespace

const BusLook* busLook(std::string_view model) {
    for (const BusLook& look : kLooks)
        if (model == look.model) return &look;
    return nullptr;
}

const BusLook* busLooks(int& count) {
    count = int(std::size(kLooks));
    return kLooks;
}

}  // namespace busline::frontend
