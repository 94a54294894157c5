// The gameplay fixture of the bus events (tests/fixtures/bus_events/
// gameplay.json) loaded headless: 25 levels, bus 0 carrying Bus_Controller and
// bus 1 carrying BusCollision, and one trigger volume of every tag under
// "Volumes". Tests pick the level and the bus through the stored settings, as
// the menu does, and drive the bus into volumes by holding overlaps.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "bus_events/BusEventScripts.h"
#include "harness/HeadlessRunner.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "level/LevelScripts.h"
#include "platform/content/SceneFile.h"
#include "platform/core/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "progress/StoredKeys.h"

namespace busline::test {

inline std::filesystem::path gamePlayFixture() {
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "bus_events" /
           "gameplay.json";
}

class GamePlayWorld : public ::testing::Test {
  protected:
    static constexpr int kControllerBus = 0;  // carries Bus_Controller
    static constexpr int kHealthBus = 1;      // carries BusCollision

    HeadlessRunner run{[](ScriptRegistry& r) {
        registerLevelScripts(r);
        registerBusEventScripts(r);
    }};
    std::string bus;

    // Loads the scene as the menu leaves it: level and bus stored.
    void start(int level, int busNo) {
        run.store().set(keys::kLevel, level);
        run.store().set(keys::kBusNo, busNo);
        const size_t reported = run.engine().contentErrors().size();
        run.engine().registerScene("GamePlay", SceneFile::factory(gamePlayFixture()));
        run.engine().loadScene("GamePlay");
        run.frames(1);
        bus = "Buses/Bus" + std::to_string(busNo);
        ASSERT_NE(GameManager::_Instance.get(), nullptr);
        ASSERT_EQ(run.engine().contentErrors().size(), reported)
            << run.engine().contentErrors().back();
    }

    static std::string volume(const std::string& name) { return "Volumes/" + name; }
    // The bus starts to overlap the volume: its enter callback runs.
    void enter(const std::string& name) {
        run.beginOverlap(bus, volume(name));
        run.physicsSteps(1);
    }
    void leave(const std::string& name) {
        run.endOverlap(bus, volume(name));
        run.physicsSteps(1);
    }
    // Enters and leaves again, as a bus driving through.
    void driveThrough(const std::string& name) {
        enter(name);
        leave(name);
    }

    GameManager& gm() { return *GameManager::_Instance; }
    GP_UIManager& screens() { return *GP_UIManager::_Instance; }
    bool completed() { return screens().completed(); }
    bool failed() { return screens().failed(); }
    bool active(const std::string& path) { return run.object(path).activeSelf(); }
    RigidBody& body() { return run.component<RigidBody>(bus); }
    bool engineRunning() { return run.component<VehicleController>(bus).engineRunning; }
};

}  // namespace busline::test
