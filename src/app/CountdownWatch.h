// Decides which readings of a level's countdown label are worth telling: it
// changes every second, so the narration gives its first reading, every
// ten-second mark ("0 3 : 4 0"), and the moments it stands still (the station
// stops it) and runs again. Standing still is measured in game time, so a
// paused game is not a stopped countdown.
#pragma once

#include <optional>
#include <string>

namespace busline::app {

class CountdownWatch {
  public:
    // A label that has not changed for this long has stopped.
    static constexpr double kStillSeconds = 1.5;

    // Called once per frame with the label's text at game time `time`;
    // returns the line to tell, if any.
    std::optional<std::string> observe(double time, const std::string& text);
    // Forgets everything (a new scene, a new countdown).
    void reset() { *this = CountdownWatch(); }

  private:
    bool seen_ = false;
    bool stopped_ = false;
    std::string last_;
    double changedAt_ = 0.0;
};

}  // namespace busline::app
