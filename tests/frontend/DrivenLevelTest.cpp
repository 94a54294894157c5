// Levels as a player watching the autopilot sees them: at level 3's first
// stop the chase view has swung beside the bus, with the bus in the middle
// of the picture, the road under it and the countdown still running at the
// top; at level 15's fly-by the closing view shows the airliner climbing
// away beyond the bus, an aeroplane's silhouette, longer than it is tall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

// The bounding box of the pixels where two frames differ.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, pixels = 0;
};
Box differing(const Image& a, const Image& b) {
    Box box;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Rgb p = pixel(a, x, y), q = pixel(b, x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) < 30) continue;
            box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                   std::max(box.y1, y), box.pixels + 1};
        }
    return box;
}

TEST(DrivenLevel, TheFlyBysAirlinerReadsAsAnAeroplane) {
    GameOptions options;
    options.content = BUSLINE_CONTENT;
    options.startScene = "GamePlay";
    options.store.set("window_play_with", int(PlayWith::Mouse));
    openLevel(options.store, 15, 0);
    Game game(std::move(options));
    autopilot::Autopilot pilot(autopilot::onWorldRoads(game.contentFolder()));
    OffscreenWindow screen(game.engine());
    game.setInput(&pilot);
    game.start();
    SceneObject* closing = game.engine().scene()->find("Levels/Level15/Props/EndingCam");
    SceneObject* plane = game.engine().scene()->find("Levels/Level15/Props/Aeroplane");
    ASSERT_NE(closing, nullptr);
    ASSERT_NE(plane, nullptr);
    while (game.engine().clock().time() < 120.0 && !closing->activeInHierarchy())
        screen.window().advanceTo(game.engine().clock().time() + 0.1, 1.0f / 60.0f);
    ASSERT_TRUE(closing->activeInHierarchy()) << "the bus reached the fly-by";
    screen.window().advanceTo(game.engine().clock().time() + 2.5, 1.0f / 60.0f);
    const Image with = screen.shoot("level15_fly_by");
    // The same moment without the aeroplane: what differs is its silhouette.
    plane->setActive(false);
    const Image without = screen.shoot("level15_fly_by_without");
    const Box silhouette = differing(with, without);
    ASSERT_GT(silhouette.pixels, 1500) << "the airliner is in the picture, not a speck";
    const int wide = silhouette.x1 - silhouette.x0, tall = silhouette.y1 - silhouette.y0;
    EXPECT_GT(wide, tall * 3 / 2) << "wings and fuselage spread wider than the plane stands tall";
    EXPECT_LT(silhouette.y1, with.height / 2) << "it climbs in the sky above the bus";
}

}  // namespace
}  // namespace busline::frontend::test
