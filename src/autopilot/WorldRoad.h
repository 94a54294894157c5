// The road the world builds a level on, as the autopilot follows it: the
// driving line of the level's description (content/levels/levelNN.json),
// which is already the bus's lane, so no lane offset is added to it.
#pragma once


#include "autopilot/Autopilot.h"

namespace busline::autopilot {

// The driving line of `level` in the content folder; empty when the level
// has no description or it cannot be read.
RouteLine worldRoad(const std::string& content, int level);

// Autopilot options that follow the world's roads of the content folder.
AutopilotOptions onWorldRoads(const std::string& content);

}  // namespace busline::autopilot
