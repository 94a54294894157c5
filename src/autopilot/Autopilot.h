// A player made of code: an input source that plays the level in the
// gameplay scene by what a player sees. It presses the buttons on screen as
// they show (start, seat belt, the instructions, the door buttons), follows
// the road with the bus's own vehicle, slows for curves, creeps into each stop
// centred and straight so the stop serves it, stands at the driver's pick-up
// until the driver has boarded and in the parking bay until the gauge fills,
// waits while a stop holds the bus, and backs up to try a stop again when it
// missed it. Things on the road it passes in the next lane, follows or
// waits for (RoadAhead.h), unless it drives blind.
// It sees only the frame view (the widgets, the bus, the marks on the road,
// what the screen tells) and the level's road, and never touches the game:
// everything it does is in the StepInput it fills. Given the same game it
// gives the same input.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "autopilot/PathFollower.h"
#include "autopilot/RoadAhead.h"
#include "autopilot/RoutePlan.h"
#include "platform/core/InputSource.h"
#include "platform/view/FrameView.h"
#include "platform/view/FrameViewBuilder.h"

namespace busline::autopilot {

struct AutopilotOptions {
    // The centreline of a level's road, when the level describes one; an
    // empty line lets the autopilot draw it through the level's places.
    std::function<RouteLine(int level)> road;
    float cruiseSpeed = 11.0f;     // metres per second between places
    float creepSpeed = 1.0f;       // into a stop
    float planningBrake = 1.2f;    // metres per second squared the speed plan brakes at
    float lateralGrip = 1.5f;      // metres per second squared allowed in curves
    float laneOffset = 1.75f;      // from the centreline toward the doors' side
    float approachLength = 30.0f;  // of straight, centred driving into a stop
    float passingLane = 3.5f;      // from the bus's lane to the next one over
    // Drives the line at the planned speeds and never looks at what is on
    // the road: what a careless player meets.
    bool blind = false;
};

class Autopilot : public InputSource {
  public:
    explicit Autopilot(AutopilotOptions options = {});

    void poll(const Engine& engine, StepInput& out) override;

    // What it did since the last call, one line each, for a narrator.
    std::vector<std::string> takeNotes();
    // Stops (not the driver's pick-up, not the station) that served the bus so far in this level.
    int stopsServed() const { return stopsServed_; }
    const RoutePlan& plan() const { return plan_; }

  private:
    bool follow();
    void learnBus();
    void pressShownButtons(StepInput& out);
    DriveInput drive(const Engine& engine, const BusPose& bus);
    void passDonePlaces();
    void lookAround();
    void chooseLane();
    float plannedSpeed(const BusPose& bus) const;
    Vec3 steeringTarget(const BusPose& bus) const;
    void noteOnce(std::string line);

    AutopilotOptions options_;
    FrameViewBuilder eyes_;
    FrameView view_;
    // The scene load and level the plan was made for: a restart loads the scene again.
    int sceneLoad_ = -1;
    int level_ = -1;
    RoutePlan plan_;
    BusHandling handling_;
    float doorSide_ = -1.0f;  // the sign of the doors' side along the bus's right
    float busHalfLength_ = 5.5f;
    float detectorHalfLength_ = 5.5f;
    float busHalfWidth_ = 1.25f;
    RoadAhead roadAhead_;
    float laneShift_ = 0.0f;  // across from the bus's lane, toward the passing lane
    static constexpr float kNoRoom = -1e9f;
    float roomToTurnOut_ = kNoRoom;  // backing off to here, to turn out past a thing
    static constexpr size_t kNone = size_t(-1);
    size_t next_ = 0;            // the first place not yet done
    size_t announced_ = kNone;   // the place last told as the one driven to
    float along_ = 0.0f;         // where the bus is on the road
    double standing_ = 0.0;      // game seconds stood inside the current place
    double lookedAround_ = 0.0;  // game time the obstacles were last looked for
    bool driverCame_ = false;    // the driver was seen walking to the bus
    bool backingUp_ = false;
    int retries_ = 0;
    int stopsServed_ = 0;
    std::map<std::string, double> pressed_;  // game time each button was last pressed
    std::vector<std::string> notes_;
    std::string lastNote_;
};

}  // namespace busline::autopilot
