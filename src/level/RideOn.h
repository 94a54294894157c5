// The way on after the path passengers' pick-up and drop-off, which freeze
// the bus, stop its engine and hide the driving camera, the controls and the
// minimap for good. It sits on the level's pick-up scene (child 4), which the
// pick-up shows. While the bus stands frozen with its engine off, it waits
// until every path passenger has walked its whole path (into the bus, or out
// of it at the drop-off); then it seats the boarded passengers in the bus, so
// they ride with it, closes the doors and gives the bus back: body released,
// engine running, the driving camera, the controls and the minimap shown.
#pragma once

#include <vector>

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;
class GameManager;

class RideOn : public Script<RideOn> {
  public:
    static void describe(ScriptType<RideOn>& t);

    void update() override;

  private:
    // Whether every passenger has been seen walking and has now finished.
    bool everyoneThere(const GameManager& game);
    void seatPassengers(GameManager& game);
    void giveTheBusBack(GameManager& game);

    bool holding_ = false;       // the bus stands frozen with its engine off
    std::vector<bool> walked_;   // each passenger was seen walking during this hold
};

}  // namespace busline
