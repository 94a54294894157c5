// Level 3 as a player watching the autopilot sees it: at the first stop the
// chase view has swung beside the bus, with the bus in the middle of the
// picture, the road under it and the countdown still running at the top.
#include <gtest/gtest.h>

#include <cmath>

#include "WindowTestSupport.h"
#include "autopilot/Autopilot.h"
#include "autopilot/WorldRoad.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "game/LevelRun.h"
#include "platform/physics/ChaseCamera.h"

namespace busline::frontend::test {
namespace {

constexpr double kFirstStopBy = 40.0;  // game seconds: level 3's first stop is reached by then

TEST(DrivenLevel, AtTheFirstStopTheViewIsBesideTheBus) {
    GameOptions options;
    options.content = BUSLINE_CONTENT;
    options.startScene = "GamePlay";
    options.store.set("window_play_with", int(PlayWith::Mouse));
    openLevel(options.store, 3, 0);
    Game game(std::move(options));
    autopilot::Autopilot pilot(autopilot::onWorldRoads(game.contentFolder()));
    OffscreenWindow screen(game.engine());
    game.setInput(&pilot);
    game.start();
    // A stop swings the chase camera to the bus's door side, the pavement.
    const ChaseCamera* chase = game.engine().scene()->find("Cameras/ChaseCam0")->get<ChaseCamera>();
    ASSERT_NE(chase, nullptr);
    while (game.engine().clock().time() < kFirstStopBy && chase->yawOffset == 0.0f)
        screen.window().advanceTo(game.engine().clock().time() + 0.1, 1.0f / 60.0f);
    ASSERT_NE(chase->yawOffset, 0.0f) << "the autopilot reached the first stop";
    screen.window().advanceTo(game.engine().clock().time() + 2.0, 1.0f / 60.0f);
    const Image image = screen.shoot("level3_first_stop");

    const FrameView& view = screen.window().view();
    const Vec3 look = view.camera.rotation * kForward;
    const Vec3 along = view.busRotation * kForward;
    EXPECT_LT(std::abs(glm::dot(look, along)), 0.5f) << "the camera looks at the bus's side";

    EXPECT_GT(coarseColours(image), 8);
    const int red =
        count(image, 320, 200, 960, 360, [](Rgb c) { return c.r > c.g + 40 && c.r > c.b + 40; });
    EXPECT_GT(red, 640 * 160 / 4) << "the red bus across the middle of the picture";
    const int road = count(image, 0, 300, 1280, 420, [](Rgb c) {
        return std::abs(c.r - c.b) < 20 && std::abs(c.r - c.g) < 20 && c.r > 40 && c.r < 140;
    });
    EXPECT_GT(road, 1280 * 100 / 5) << "grey road under it";
    EXPECT_GT(count(image, 480, 14, 800, 98, whitish), 300) << "the countdown";
    EXPECT_GT(count(image, 0, 0, 1280, 360, bluish), 200) << "some sky";
}

}  // namespace
}  // namespace busline::frontend::test
