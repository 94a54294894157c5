// "Back on the road": driven off the road by its own vehicle and stopped
// there, the bus goes back to the driving line at the last checkpoint,
// facing the route, when the player asks for it through the input stream;
// not before it has stood still two seconds, and never while on the road.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "bus_events/BackOnTheRoad.h"
#include "game/Game.h"
#include "level/GameManager.h"
#include "platform/core/RigidBody.h"
#include "progress/StoredKeys.h"

namespace busline {
namespace {

std::filesystem::path contentFolder() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

// The player as an input source: what is held now, and presses and keys
// handed to the next step.
class Player : public InputSource {
  public:
    void poll(const Engine&, StepInput& out) override {
        out.drive = drive;
        out.presses = std::exchange(presses, {});
        out.keys = std::exchange(keys, {});
    }
    DriveInput drive;
    std::vector<std::string> presses;
    std::vector<GameKey> keys;
};

struct BackOnTheRoadKey : ::testing::Test {
    std::unique_ptr<Game> game;
    Player player;
    std::vector<std::pair<std::string, Vec3>> route;

    void SetUp() override {
        GameOptions options;
        options.content = contentFolder();
        options.frameTime = 0.02;
        options.startScene = "GamePlay";
        options.store.set(keys::kLevel, 3);
        game = std::make_unique<Game>(std::move(options));
        game->setInput(&player);
        game->start();
        // The route's places in order, the start first: passed checkpoints go.
        route = {{"start", GameManager::_Instance->Startingpoints[3]->position()}};
        for (const auto& cp : game->engine().scene()->find("Checkpoints/Level3")->children())
            route.push_back({cp->name(), cp->position()});
        press("Levels/Level3/Instructions/Continue_btn");
        // The driver walks to the bus and boards; then the engine starts.
        for (int i = 0; i < 1500 && !shown("Canvas/Start_btn", true); ++i) seconds(0.02);
        press("Canvas/Start_btn");
        press("Canvas/Seatbelt_btn");
        ASSERT_FALSE(bus().get<RigidBody>()->isKinematic) << "the bus is ours to drive";
    }
    bool shown(const char* path, bool driverGone = false) {
        const SceneObject* o = game->engine().scene()->find(path);
        const SceneObject* driver = game->engine().scene()->find("Driver");
        return o && o->activeInHierarchy() &&
               (!driverGone || !driver || !driver->activeInHierarchy());
    }
    void press(const char* path) {
        player.presses.push_back(path);
        seconds(0.1);
    }
    void seconds(double s) {
        for (double t = 0.0; t < s - 1e-9; t += 0.02) game->frame();
    }
    SceneObject& bus() { return *GameManager::_Instance->Bus; }
    BackOnTheRoad& recovery() {
        return *game->engine().scene()->find("Managers/Recovery")->get<BackOnTheRoad>();
    }
    void stop() {
        player.drive = {};
        player.drive.brake = 1.0f;
        for (int i = 0; i < 500 && glm::length(bus().get<RigidBody>()->velocity) > 0.05f; ++i)
            seconds(0.02);
        player.drive = {};
        player.drive.handbrake = true;
    }
    void recoverKey() {
        player.keys.push_back(GameKey::Recover);
        seconds(0.04);
    }
};

TEST_F(BackOnTheRoadKey, PutsAStoppedBusBackOnTheLineAtTheLastCheckpointFacingTheRoute) {
    const Vec3 start = route.front().second;
    recoverKey();
    EXPECT_FALSE(recovery().mayRecover()) << "standing on the road";
    // Off the road, by the bus's own vehicle: a hard right, then straight on.
    player.drive.throttle = 1.0f;
    player.drive.steer = 1.0f;
    seconds(3.0);
    player.drive.steer = 0.0f;
    seconds(6.0);
    stop();
    const Vec3 off = bus().position();
    ASSERT_GT(glm::distance(off, start), 5.0f) << "it drove away";
    recoverKey();
    EXPECT_LT(glm::distance(bus().position(), off), 0.2f) << "not before two seconds of standstill";
    seconds(2.1);
    ASSERT_TRUE(recovery().mayRecover()) << "off the road and still";
    const SceneObject* next = nullptr;
    for (const auto& cp : game->engine().scene()->find("Checkpoints/Level3")->children())
        if (cp->activeSelf()) next = cp.get();
    ASSERT_NE(next, nullptr);
    size_t at = 1;
    while (at < route.size() && route[at].first != next->name()) ++at;
    ASSERT_LT(at, route.size());
    const Vec3 last = route[at - 1].second;
    recoverKey();
    const Vec3 now = bus().position();
    // The driver's pick-up point lies on the pavement: the bus stands on the
    // road beside it, all of it on the road.
    EXPECT_LT(std::hypot(now.x - last.x, now.z - last.z), 8.0f)
        << "at the last checkpoint, " << route[at - 1].first << ", or on the road beside it";
    EXPECT_GT(glm::distance(now, off), 10.0f) << "moved back from where it stopped";
    const Vec3 way =
        glm::normalize(Vec3{next->position().x - now.x, 0, next->position().z - now.z});
    EXPECT_GT(glm::dot(bus().forward(), way), 0.99f) << "facing the route";
    seconds(2.0);
    EXPECT_FALSE(recovery().mayRecover()) << "on the road again";
    EXPECT_GT(bus().up().y, 0.98f) << "on its wheels";
}

}  // namespace
}  // namespace busline
