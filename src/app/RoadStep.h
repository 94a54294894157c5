// One step of the autopilot's road: what the player does (or, for the
// launch, the game itself, and for the driver's walk, the contact that
// physics would make), and how long to wait for the game to answer.
#pragma once

#include <string>

namespace busline::app {

struct RoadStep {
    enum class Action {
        LoadPosition,  // open the scene at `position` of the scene list
        Press,         // press the button at `path`
        Move,          // put the object at `path` on the position and rotation of `other`
        BeginOverlap,  // hold an overlap between the volumes of `path` and `other`
        EndOverlap,    // end it
        Wait,          // let `seconds` of game time pass
        WaitShown,     // wait until the object at `path` is active, at most `seconds`
        WaitHidden,    // wait until it is inactive, at most `seconds`
        WaitScene,     // wait until the scene named `path` is loaded, at most `seconds`
    };

    Action action;
    std::string path;
    std::string other;
    double seconds = 0.0;
    int position = 0;
    std::string says;  // told when the step runs; empty: the step is not told
};

}  // namespace busline::app
