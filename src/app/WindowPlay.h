// `busline play` in a window: the game from its launch scene, drawn and
// heard, played with the keyboard, a game controller or the mouse on the
// on-screen controls; or straight into one level with --level, driven by the
// autopilot for the player to watch. With --screenshot it runs to a game
// time, writes that frame and ends. With --profile it prints the profiler's
// table of the whole run at the end.
#pragma once

#include <string>

#include "platform/services/SettingsStore.h"

namespace busline::app {

struct WindowPlayOptions {
    std::string content;
    int level = -1;  // -1: from the launch scene, played by the player
    int bus = 0;
    long long monkey = -1;  // with a level: a seed for random input instead of the autopilot
    bool yourself = false;  // with a level: the player drives
    bool fullscreen = false;
    int width = 1280, height = 720;  // the window's size, as --size gives it
    std::string screenshot;          // a PNG to write at `at` seconds of game time, then end
    double at = 0.0;
    bool profile = false;  // print where the time went at the end, as headless play does
    std::string quality;   // "low" or "high": sets and keeps the picture tier; empty: as stored
};

// Plays in a window on `store`. Returns false, with `problem` saying why,
// when no window could be opened; else sets `status`.
bool playInWindow(const WindowPlayOptions& options, SettingsStore store, int& status,
                  std::string& problem);

}  // namespace busline::app
