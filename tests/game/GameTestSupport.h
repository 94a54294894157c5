// Scenes built in code for the narrator and autopilot tests, loaded the way
// `busline play` loads the game's scenes: the narrator sees each scene as it
// was built, before it starts.
#pragma once

#include <functional>
#include <string>

#include "app/Narrator.h"
#include "harness/HeadlessRunner.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptRegistry.h"

namespace busline::test {

// Stands for a scene's start-up: when the scene starts it hides the object
// it sits on's first child and shows its second.
class SwapOnStart : public Script<SwapOnStart> {
  public:
    static void describe(ScriptType<SwapOnStart>&) {}
    void onStart() override {
        object().child(0).setActive(false);
        object().child(1).setActive(true);
    }
};

inline void registerGameTestScripts(ScriptRegistry& r) {
    r.add<SwapOnStart>("SwapOnStart");
}

// Registers a scene built by `build` and loads it (one frame), letting the
// narrator see it as built.
inline void loadWatched(HeadlessRunner& run, app::Narrator& narrator, const std::string& name,
                        std::function<void(Scene&)> build) {
    run.engine().registerScene(name, [&narrator, build](Scene& s, std::vector<std::string>&) {
        build(s);
        narrator.sceneBuilt(s);
        return true;
    });
    run.engine().loadScene(name);
    run.frames(1);
    narrator.poll();
}

}  // namespace busline::test
