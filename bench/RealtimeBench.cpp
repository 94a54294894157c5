// The autopilot playing level 3 with bus 0 headless, physics on, one core:
//   level_realtime_factor   game seconds played per wall second, higher is better
// The level is the game's own gameplay scene laid on flat solid ground, played
// from its start to the complete screen.
#include <chrono>
#include <filesystem>
#include <memory>

#include "Ratio.h"
#include "autopilot/Autopilot.h"
#include "autopilot/LevelRun.h"
#include "bus_events/BusEventScripts.h"
#include "characters/CharacterScripts.h"
#include "harness/HeadlessRunner.h"
#include "level/LevelScripts.h"
#include "menu/MenuScripts.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Collider.h"
#include "platform/physics/bullet/BulletPhysics.h"
#include "stops/StopScripts.h"

namespace busline::bench {
namespace {

constexpr int kLevel = 3;
constexpr int kRounds = 3;

bool groundedGamePlay(Scene& s, std::vector<std::string>& errors) {
    const auto scene = std::filesystem::path(__FILE__).parent_path().parent_path() / "content" /
                       "scenes" / "GamePlay.json";
    if (!SceneFile::factory(scene)(s, errors)) return false;
    SceneObject& ground = s.createObject("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.add<Collider>().size = {4000, 1, 4000};
    return true;
}

double gameSecondsPerWallSecond() {
    HeadlessRunner run([](ScriptRegistry& r) {
        registerLevelScripts(r);
        registerCharacterScripts(r);
        registerStopScripts(r);
        registerBusEventScripts(r);
        registerMenuScripts(r);
    });
    run.engine().setPhysics(std::make_unique<BulletPhysics>());
    run.setFrameTime(0.02f);
    run.engine().registerScene("GamePlay", groundedGamePlay);
    autopilot::Autopilot pilot;
    run.engine().setInput(&pilot);
    autopilot::openLevel(run.store(), kLevel, 0);
    autopilot::LevelRun level(
        run.engine(),
        [&] {
            run.engine().loadScene("GamePlay");
            run.frames(1);
        },
        [&] { run.frames(1); });
    const auto start = std::chrono::steady_clock::now();
    const autopilot::LevelOutcome outcome = level.play();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome.completed && wall > 0.0 ? outcome.gameTime / wall : 0.0;
}

const bool registered = addRatio("level_realtime_factor", [] {
    double best = 0.0;
    for (int r = 0; r < kRounds; ++r) best = std::max(best, gameSecondsPerWallSecond());
    return best;
});

}  // namespace
}  // namespace busline::bench
