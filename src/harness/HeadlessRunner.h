// Runs the game without a window: a registry, an engine with an in-memory
// (or given) store, and a fixed frame time. Tests and the scenario runner
// step frames, read objects and fields, press buttons and start overlaps
// through it, so every script is testable headless and deterministically.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace busline {

class HeadlessRunner {
  public:
    using Registration = std::function<void(ScriptRegistry&)>;

    explicit HeadlessRunner(const Registration& registerScripts = {},
                            SettingsStore store = SettingsStore::inMemory(),
                            EngineOptions options = {});
    // Runs an engine wired elsewhere (the Game's); it must outlive the runner.
    explicit HeadlessRunner(Engine& engine) : engine_(&engine) {}

    Engine& engine() { return *engine_; }
    const ScriptRegistry& registry() const { return engine_->registry(); }
    SettingsStore& store() { return engine_->store(); }
    DebugLog& log() { return engine_->log(); }
    GameClock& clock() { return engine_->clock(); }

    double frameTime() const { return frameTime_; }
    void setFrameTime(double seconds) { frameTime_ = seconds; }

    // Registers a scene built in code and loads it: after this call the scene
    // is live and started (one frame has run).
    void loadScene(const std::string& name, std::function<void(Scene&)> build);

    void frames(int count = 1);
    // Frames until `seconds` of game time have passed (real frames if paused).
    void seconds(double seconds);
    // Frames of exactly one physics step of game time each.
    void physicsSteps(int count);

    // The object at `path` in the current scene; a missing one fails loudly.
    SceneObject& object(std::string_view path) const;
    template <class T>
    T& component(std::string_view path) const {
        return object(path).require<T>(typeid(T).name());
    }
    // Presses the button on the object at `path`; false if it was refused.
    bool press(std::string_view path);
    // Holds an overlap between the first volumes of two objects until ended.
    void beginOverlap(std::string_view a, std::string_view b);
    void endOverlap(std::string_view a, std::string_view b);

  private:
    ScriptRegistry registry_;
    std::unique_ptr<Engine> owned_;
    Engine* engine_ = nullptr;
    double frameTime_ = 1.0 / 60.0;
};

}  // namespace busline
