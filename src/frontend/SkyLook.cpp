/*
 * Looks up a scene's colours in a fixed table by the exact, case-sensitive name of its sky
 * material.
 */
#include "frontend/SkyLook.h"

namespace busline::frontend {

namespace {

struct NamedSky {
    std::string_view material;
    SkyLook look;
};

// Values match SkyLook's fields by position, so a field moved there must move in each row. Day
// stays first: skyLook falls back to row 0.
const NamedSky kSkies[] = {
    {"Sky_Day",
     {{0.24f, 0.48f, 0.86f},
      {0.74f, 0.85f, 0.96f},
      {0.38f, 0.52f, 0.30f},
      {0.90f, 0.86f, 0.76f},
      {0.56f, 0.60f, 0.68f},
      {0.38f, 0.35f, 0.30f},
      0.0f}},
    {"Sky_Night",
     {{0.01f, 0.01f, 0.05f},
      {0.06f, 0.09f, 0.24f},
      {0.05f, 0.07f, 0.07f},
      {0.09f, 0.11f, 0.20f},
      {0.10f, 0.12f, 0.20f},
      {0.04f, 0.04f, 0.06f},
      1.0f}},
    {"Sky_Garage",
     {{0.16f, 0.17f, 0.22f},
      {0.46f, 0.47f, 0.52f},
      {0.34f, 0.34f, 0.37f},
      {0.80f, 0.80f, 0.78f},
      {0.48f, 0.48f, 0.52f},
      {0.30f, 0.30f, 0.32f},
      0.0f}},
};

}  // namespace

// The reference points into the static table, so callers may keep it.
const SkyLook& skyLook(std::string_view material) {
    for (const NamedSky& s : kSkies)
        if (s.material == material) return s.look;
    return kSkies[0].look;
}

}  // namespace busline::frontend
