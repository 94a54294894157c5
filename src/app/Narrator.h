// Tells what happens in a headless run of the game, second by second of game
// time: scene loads and what each scene's start-up changed, objects shown,
// hidden and removed, doors, walkers, held buses, the camera's stop view,
// sounds, the countdown, ad calls, stored settings, new debug-log lines and
// links opened. It only watches: after each frame it compares the engine's
// state with what it saw last and tells the differences. It changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "app/Chronicle.h"
#include "app/CountdownWatch.h"
#include "app/SceneWatch.h"
#include "platform/core/Engine.h"

namespace busline::app {

class Narrator {
  public:
    // Tells to `out` (nullptr: tells nothing). `countdownLabel` is the path
    // of the countdown's label in the scenes that have one.
    Narrator(Engine& engine, std::ostream* out, std::string countdownLabel);

    // Called by the scene factories with the scene as its file built it,
    // before it starts, so its start-up can be told as changes.
    void sceneBuilt(const Scene& scene);
    // Called after every frame.
    void poll();
    // A line of the driver's own (a step of the road), told at once.
    void note(const std::string& text);
    // Tells what is still gathered.
    void finish();

    int linesTold() const { return chronicle_.linesTold(); }

  private:
    double now() const { return engine_.clock().time(); }
    std::string sceneName() const;
    void tell(std::string text);
    void pollScene();
    void pollCountdown();
    void pollAds();
    void pollLog();
    void pollStore();
    void pollSwitches();

    Engine& engine_;
    Chronicle chronicle_;
    std::string countdownPath_;
    std::unique_ptr<SceneWatch> built_;  // the scene last built, until it is loaded
    std::unique_ptr<SceneWatch> watch_;  // the loaded scene
    int sceneLoads_ = 0;
    CountdownWatch countdown_;
    Ref<TextLabel> countdownLabel_;
    size_t adCalls_ = 0;
    size_t logWritten_ = 0;
    size_t linksOpened_ = 0;
    std::map<std::string, int32_t, std::less<>> stored_;
    float clockSpeed_ = 1.0f;
    bool audioPaused_ = false;
    int steeringMode_ = 0;
    bool quit_ = false;
};

}  // namespace busline::app
