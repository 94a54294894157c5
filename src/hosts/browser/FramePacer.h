// The page calls for a frame whenever its display refreshes (60, 90, 120 Hz
// or, in a menu, 30); the game runs frames of one length, 1/60 s, so rules
// that count frames behave alike on every display and a recorded run replays
// as it was played. The pacer turns the page's real seconds into the number
// of game frames due: none on a fast display's in-between calls, two or more
// when the page draws slower. A stall (a hidden tab, a long garbage
// collection) counts as at most a tenth of a second, as in the window.
#pragma once

namespace busline::browser {

class FramePacer {
  public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr double kLongestCall = 0.1;

    // The game frames due once `realSeconds` more have passed (a time that
    // is negative or no number counts as none).
    int framesDue(double realSeconds);

  private:
    double owed_ = 0.0;  // real seconds not yet played, under one frame after each call
};

}  // namespace busline::browser
