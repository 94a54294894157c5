// What the scripts tell the player beyond the widgets: values the screen
// shows (the countdown, the level played, whether a level ended) and what
// the speakers play: one-shots that start this frame (a door's chime) and
// loops that sound in it (the murmur of walkers, the wash). Scripts write
// it, the frame view copies it, and nothing in the game reads it back, so
// a player made of code sees exactly what a person would and changes nothing.
//
// Values and held loops stay until a script changes them or a scene loads;
// one-shots and a frame's loops are listed by the frame they are raised in.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace busline {

class Published {
  public:
    void set(std::string_view name, double value);
    // The value of `name`, or `fallback` when no script has set it.
    double value(std::string_view name, double fallback = 0.0) const;
    const std::map<std::string, double, std::less<>>& values() const { return values_; }

    // A sound that starts now ("door_chime").
    void startSound(std::string_view clip);
    // A loop that sounds this frame ("passengers"); many callers are one loop.
    void cue(std::string_view clip);
    // A loop that sounds from now until it is switched off ("wash").
    void holdCue(std::string_view clip, bool on);
    const std::vector<std::string>& soundsStarted() const { return started_; }
    // This frame's loops and the held ones, once each.
    std::vector<std::string> cues() const;

    // The engine's: sounds are counted afresh each frame, everything each scene.
    void beginFrame();
    void clear();

  private:
    std::map<std::string, double, std::less<>> values_;
    std::vector<std::string> started_;
    std::vector<std::string> cues_;
    std::vector<std::string> held_;
};

}  // namespace busline
