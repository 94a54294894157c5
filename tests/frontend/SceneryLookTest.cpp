// The places as a player sees them: a street whose windows and lamps light
// the night, an airport stand whose runway shows its white markings, and
// every level's dressed scenery within what a phone draws in a frame.
#include <gtest/gtest.h>

#include <cstdio>

#include "WindowTestSupport.h"
#include "frontend/SceneryDressing.h"
#include "game/Game.h"
#include "game/LevelRun.h"
#include "harness/HeadlessRunner.h"
#include "platform/view/Camera.h"
#include "platform/view/Visual.h"
#include "progress/Progress.h"
#include "world/LevelDescription.h"
#include "world/LevelScenery.h"

namespace busline::frontend::test {
namespace {

constexpr long long kPhoneTriangles = 50000;
constexpr int kPhoneDrawCalls = 200;
// The static scenery's share of a frame's triangles: the rest is for the
// bus, the figures, traffic and markers.
constexpr long long kSceneryTriangles = 40000;

Visual& look(SceneObject& o, Vec3 size, Color c, const char* dressing = "") {
    Visual& v = o.add<Visual>();
    v.size = size;
    v.color = c;
    v.texture = dressing;
    return v;
}

// Houses both sides of a road with a lamp every 30 m, seen along the road.
void houses(Scene& s) {
    s.setSkyMaterial("Sky_Day");
    look(s.createObject("Road"), {9, 0.1f, 300}, {0.21f, 0.21f, 0.23f, 1});
    for (int i = 0; i < 8; ++i) {
        for (float side : {-1.0f, 1.0f}) {
            SceneObject& house = s.createObject("House" + std::to_string(i) + (side < 0 ? "L" : "R"));
            house.setPosition({side * 14.0f, 7.5f, 10.0f + 20.0f * float(i)});
            look(house, {12, 15, 18}, {0.70f, 0.36f, 0.28f, 1}, "brick");
        }
        SceneObject& light = s.createObject("Light" + std::to_string(i));
        light.setPosition({-5.0f, 9.0f, 5.0f + 30.0f * float(i)});
        Visual& v = look(light, {0.6f, 0.3f, 0.6f}, {1.0f, 0.93f, 0.70f, 1});
        v.shape = "Sphere";
        v.emissive = true;
    }
    SceneObject& eye = s.createObject("Eye");
    eye.setPosition({0, 3, -12});
    eye.lookAt({0, 4, 60});
    eye.add<Camera>();
}

// Bright, warm pixels: lit windows and pools of lamplight.
int lamplit(const Image& image) {
    return count(image, 0, 0, image.width, image.height,
                 [](Rgb c) { return c.r > 170 && c.g > 120 && c.r > c.b + 40; });
}

TEST(SceneryLook, WindowsAndStreetLightsLightTheNight) {
    HeadlessRunner run;
    run.loadScene("Houses", houses);
    OffscreenWindow screen(run.engine());
    const Image day = screen.shoot("houses_day");
    run.engine().scene()->setSkyMaterial("Sky_Night");
    const Image night = screen.shoot("houses_night");
    const int pixels = night.width * night.height;
    EXPECT_GT(lamplit(night), pixels / 50) << "at least 2% of the night frame glows warm";
    EXPECT_LT(lamplit(day), lamplit(night) / 4) << "by day the windows show glass";
}

// An airliner on its stand, seen from above its runway.
void stand(Scene& s) {
    s.setSkyMaterial("Sky_Day");
    SceneObject& plane = s.createObject("Aeroplane");
    plane.setPosition({0, 3, 0});
    look(plane, {4, 6, 34}, {0.92f, 0.93f, 0.95f, 1}, "aeroplane");
    SceneObject& eye = s.createObject("Eye");
    eye.setPosition({60, 40, -330});
    eye.lookAt({90, 0, -280});
    eye.add<Camera>();
}

TEST(SceneryLook, TheRunwayShowsItsWhiteMarkings) {
    HeadlessRunner run;
    run.loadScene("Stand", stand);
    OffscreenWindow screen(run.engine());
    const Image image = screen.shoot("airport_runway");
    const int marking = count(image, 0, 0, image.width, image.height, whitish);
    const int runway = count(image, 0, 0, image.width, image.height, [](Rgb c) {
        return std::abs(c.r - c.b) < 16 && c.r > 60 && c.r < 120;
    });
    EXPECT_GT(marking, image.width * image.height / 100) << "the threshold and edge lines";
    EXPECT_GT(runway, image.width * image.height / 10) << "the runway's dark concrete";
}

// A tilted bright panel before a dark wall: its edges run across pixels.
void edge(Scene& s) {
    s.setSkyMaterial("Sky_Day");
    SceneObject& wall = s.createObject("Wall");
    wall.setPosition({0, 100, 40});
    look(wall, {200, 200, 1}, {0.10f, 0.12f, 0.30f, 1}).emissive = true;
    SceneObject& panel = s.createObject("Panel");
    panel.setPosition({0, 30, 20});
    panel.setRotation(glm::angleAxis(glm::radians(20.0f), Vec3{0, 0, 1}));
    look(panel, {6, 6, 0.5f}, {1.0f, 0.85f, 0.2f, 1}).emissive = true;
    SceneObject& eye = s.createObject("Eye");
    eye.setPosition({0, 30, 0});
    eye.lookAt({0, 30, 20});
    eye.add<Camera>();
}

int distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Pixels that are neither the panel's colour nor the wall's: blends at the edge.
int blended(const Image& image) {
    const Rgb panel = pixel(image, image.width / 2, image.height / 2);
    const Rgb wall = pixel(image, 20, 20);
    return count(image, 0, 0, image.width, image.height, [&](Rgb c) {
        return distance(c, panel) > 60 && distance(c, wall) > 60;
    });
}

TEST(SceneryLook, OnlyTheHighTierBlendsItsEdges) {
    HeadlessRunner run;
    run.loadScene("Edge", edge);
    const Image low = OffscreenWindow(run.engine()).shoot("edge_low");
    run.engine().store().set("window_quality", 1);
    const Image high = OffscreenWindow(run.engine()).shoot("edge_high");
    EXPECT_LT(blended(low), 20) << "the low tier's edges are hard";
    EXPECT_GT(blended(high), 300) << "the high tier's edges pass through intermediate colours";
}

ObjectView pieceView(const world::ScenePiece& p) {
    ObjectView o;
    o.position = p.position;
    o.rotation = glm::angleAxis(glm::radians(p.yaw), kWorldUp);
    o.shape = p.shape == "Cylinder" ? VisualShape::Cylinder
              : p.shape == "Sphere" ? VisualShape::Sphere
              : p.shape == "Cone"   ? VisualShape::Cone
              : p.shape == "Plane"  ? VisualShape::Plane
                                    : VisualShape::Box;
    o.size = p.size;
    o.color = p.colour;
    o.texture = p.texture;
    o.emissive = p.emissive;
    return o;
}

TEST(SceneryLook, EveryLevelsSceneryFitsAPhonesFrame) {
    for (int n = 0; n < progress::kLevelCount; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/levels/level%02d.json", n);
        std::vector<std::string> problems;
        const auto level = world::readLevelDescription(BUSLINE_CONTENT + std::string(name), problems);
        ASSERT_TRUE(level.has_value()) << name;
        std::vector<SceneryVertex> vertices;
        for (const world::ScenePiece& p : world::buildScenery(*level).pieces)
            dressScenery(pieceView(p), vertices);
        EXPECT_LE((long long)vertices.size() / 3, kSceneryTriangles) << "level " << n;
    }
}

// The whole frame, drawn: the levels of the frame-time goal, a city, the
// airport and a long city route, each within a phone's draw calls and
// triangles.
TEST(SceneryLook, DrawnLevelsKeepToAPhonesDrawCallsAndTriangles) {
    for (int n : {3, 15, 22, 38}) {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = "GamePlay";
        openLevel(options.store, n, 0);
        Game game(std::move(options));
        OffscreenWindow screen(game.engine());
        game.start();
        screen.frames(30);
        const RenderStats& stats = screen.window().stats();
        EXPECT_LE(stats.drawCalls, kPhoneDrawCalls) << "level " << n;
        EXPECT_LE(stats.triangles, kPhoneTriangles) << "level " << n;
        EXPECT_GT(stats.triangles, 0) << "level " << n;
    }
}

// Every level, one frame drawn half a second into play (on a small window
// of the same shape: the counts follow the view, not the pixels), within a
// phone's draw calls and triangles, the screens' draws included.
TEST(SceneryLook, EveryLevelsFrameKeepsToAPhonesDrawCallsAndTriangles) {
#ifdef BUSLINE_FEWER_LEVELS
    // Under the sanitizers, many times slower: a level of each kind of route.
    for (int n : {0, 3, 15, 20, 39}) {
#else
    for (int n = 0; n < progress::kLevelCount; ++n) {
#endif
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = "GamePlay";
        openLevel(options.store, n, 0);
        Game game(std::move(options));
        OffscreenWindow screen(game.engine(), 320, 180);
        game.start();
        screen.window().advanceTo(0.5, 0.1f);
        const RenderStats& stats = screen.window().stats();
        EXPECT_LE(stats.drawCalls, kPhoneDrawCalls) << "level " << n;
        EXPECT_LE(stats.triangles, kPhoneTriangles) << "level " << n;
        EXPECT_GT(stats.sceneTriangles, 0) << "level " << n;
        EXPECT_GT(stats.drawCalls, stats.sceneDrawCalls) << "level " << n << ": the screens draw too";
    }
}

}  // namespace
}  // namespace busline::frontend::test
