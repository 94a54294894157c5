// The road `busline play` drives: the game's launch, then the road of one
// level from the menu to the next level, as the content's scenes lay it out
// (content/scenes): "Play", the garage's owned bus 0, mode 1, level 3, the
// driver, the stops "StayThree" and "StayTwoOne", the station, the complete
// screen and "Next" on into level 4. The same road is checked step by step
// by tests/scenarios/game/level3_road.json.
#pragma once

#include <vector>

#include "app/RoadStep.h"

namespace busline::app {

std::vector<RoadStep> levelThreeRoad();

}  // namespace busline::app
