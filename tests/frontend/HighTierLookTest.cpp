// What each picture tier shows, judged by properties of off-screen frames:
// a level's night street glows with windows and lamps in both tiers;
// the airport level's runway keeps its white markings in both; the high
// tier's textures give the road a grain the low tier's flat colour lacks,
// on OpenGL 3.3 core and on OpenGL ES 3.0 alike; the bus shades the road
// away from the sun in both; and the textures made in
// code are small, seamless and keep the surfaces' colours from afar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "WindowTestSupport.h"
#include "frontend/SurfaceTextures.h"
#include "harness/HeadlessRunner.h"
#include "platform/core/RigidBody.h"
#include "platform/view/Camera.h"
#include "platform/view/Visual.h"
#include "world/LevelDescription.h"
#include "world/LevelScenery.h"

namespace busline::frontend::test {
namespace {

constexpr int kLow = 0, kHigh = 1;  // the stored quality tier

// Bright pixels of a lamp's warm white: lit windows and lamplight, not the
// screen's blue and white widgets nor the checkpoint's deep orange.
int lamplit(const Image& image) {
    return count(image, 0, 0, image.width, image.height,
                 [](Rgb c) { return c.r > 170 && c.g > 120 && c.b > 70 && c.r > c.b + 40; });
}

// The variance of the brightness over a rectangle of the picture.
double brightnessVariance(const Image& image, int x0, int y0, int x1, int y1) {
    double sum = 0.0, squares = 0.0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb c = pixel(image, x, y);
            const double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            sum += l;
            squares += l * l;
            ++n;
        }
    const double mean = sum / n;
    return squares / n - mean * mean;
}

void addPiece(Scene& s, const world::ScenePiece& p) {
    SceneObject& o = s.createObject(p.name);
    o.setPosition(p.position);
    o.setRotation(glm::angleAxis(glm::radians(p.yaw), kWorldUp));
    Visual& v = o.add<Visual>();
    v.shape = p.shape;
    v.size = p.size;
    v.color = p.colour;
    v.texture = p.texture;
    v.emissive = p.emissive;
}

// A level's scenery as the level builds it, with an eye placed from the
// first piece whose look is `landmark`.
void levelScenery(Scene& s, const char* file, const char* sky, const std::string& landmark,
                  Vec3 from, Vec3 towards) {
    std::vector<std::string> problems;
    const auto level = world::readLevelDescription(BUSLINE_CONTENT + std::string(file), problems);
    ASSERT_TRUE(level.has_value()) << file;
    s.setSkyMaterial(sky);
    const world::LevelScenery scenery = world::buildScenery(*level);
    const world::ScenePiece* mark = nullptr;
    for (const world::ScenePiece& p : scenery.pieces) {
        addPiece(s, p);
        if (!mark && p.texture == landmark) mark = &p;
    }
    ASSERT_NE(mark, nullptr) << file << " has a piece of look " << landmark;
    const Quat turn = glm::angleAxis(glm::radians(mark->yaw), kWorldUp);
    SceneObject& eye = s.createObject("Eye");
    eye.setPosition(mark->position + turn * from);
    eye.lookAt(mark->position + turn * towards);
    eye.add<Camera>();
}

// Level 3's street at night from a driver's height at the start of its
// road: the houses' windows and the lamps glow in both tiers.
TEST(HighTierLook, TheNightStreetGlowsInBothTiers) {
    HeadlessRunner run;
    run.loadScene("NightStreet", [](Scene& s) {
        levelScenery(s, "/levels/level03.json", "Sky_Night", "road", {0, 3, -10}, {0, 4, 60});
    });
    for (int tier : {kLow, kHigh}) {
        run.engine().store().set("window_quality", tier);
        OffscreenWindow screen(run.engine());
        const Image night = screen.shoot("night_street_tier" + std::to_string(tier));
        const int pixels = night.width * night.height;
        EXPECT_GT(lamplit(night), pixels / 25)
            << "tier " << tier << ": windows and lamps light 4% of the night frame";
        EXPECT_EQ(screen.window().stats().glError, GLenum(GL_NO_ERROR)) << "tier " << tier;
    }
}

// The airport level's scenery seen from above the runway beside the
// aeroplane's stand.
void airport(Scene& s) {
    levelScenery(s, "/levels/level15.json", "Sky_Day", "aeroplane", {60, 40, -330}, {90, -3, -280});
}

TEST(HighTierLook, TheAirportsRunwayKeepsItsMarkingsInBothTiers) {
    HeadlessRunner run;
    run.loadScene("Airport", airport);
    for (int tier : {kLow, kHigh}) {
        run.engine().store().set("window_quality", tier);
        OffscreenWindow screen(run.engine());
        const Image image = screen.shoot("airport_level_tier" + std::to_string(tier));
        const int marking = count(image, 0, 0, image.width, image.height, whitish);
        EXPECT_GT(marking, image.width * image.height / 100)
            << "tier " << tier << ": the runway's threshold and edge lines";
    }
}

// A long straight road of the level's asphalt, seen from a driver's height.
void road(Scene& s) {
    s.setSkyMaterial("Sky_Day");
    SceneObject& surface = s.createObject("Road");
    surface.setPosition({0, -0.05f, 100});
    Visual& v = surface.add<Visual>();
    v.size = {12, 0.1f, 300};
    v.color = {0.21f, 0.21f, 0.23f, 1};
    v.texture = "road";
    SceneObject& eye = s.createObject("Eye");
    eye.setPosition({0, 2.5f, -10});
    eye.lookAt({0, 0, 20});
    eye.add<Camera>();
}

TEST(HighTierLook, TexturesGiveTheRoadAGrainOnCoreAndEs) {
    HeadlessRunner run;
    run.loadScene("Road", road);
    const Image low = OffscreenWindow(run.engine()).shoot("road_low");
    run.engine().store().set("window_quality", kHigh);
    for (bool es : {false, true}) {
        OffscreenWindow screen(run.engine(), 1280, 720, es);
        const Image high = screen.shoot(es ? "road_high_es" : "road_high_core");
        EXPECT_EQ(screen.window().stats().glError, GLenum(GL_NO_ERROR)) << (es ? "ES" : "core");
        // The near road, below the horizon and clear of the frame's edges.
        const double plain = brightnessVariance(low, 400, 480, 880, 700);
        const double grained = brightnessVariance(high, 400, 480, 880, 700);
        EXPECT_GT(grained, 4.0 * plain + 4.0)
            << (es ? "ES" : "core") << ": variance " << grained << " against " << plain;
    }
}

// A yellow bus that physics holds still (a frozen body moves in the view's
// terms, as the player's bus does) on a plain road, seen from above behind.
void busInTheSun(Scene& s) {
    s.setSkyMaterial("Sky_Day");
    SceneObject& surface = s.createObject("Road");
    surface.setPosition({0, -0.05f, 40});
    Visual& road = surface.add<Visual>();
    road.size = {14, 0.1f, 120};
    road.color = {0.40f, 0.40f, 0.42f, 1};
    SceneObject& bus = s.createObject("Bus");
    bus.setPosition({0, 1.55f, 10});
    Visual& body = bus.add<Visual>();
    body.size = {2.55f, 3.1f, 12};
    body.color = {0.95f, 0.75f, 0.10f, 1};
    body.castsShadow = true;
    bus.add<RigidBody>().freeze();
    SceneObject& eye = s.createObject("Eye");
    eye.setPosition({0, 26, -12});
    eye.lookAt({0, 0, 12});
    eye.add<Camera>();
}

double brightness(Rgb c) {
    return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
}

// The sun stands to the left and ahead: the bus's shadow falls on the road
// to its right, which is darker there than to its left, in the low tier by
// its soft blob, in the high tier by the sun's shadow map.
TEST(HighTierLook, TheBusShadesTheRoadAwayFromTheSunInBothTiers) {
    HeadlessRunner run;
    run.loadScene("BusInTheSun", busInTheSun);
    for (int tier : {kLow, kHigh}) {
        run.engine().store().set("window_quality", tier);
        OffscreenWindow screen(run.engine());
        const Image image = screen.shoot("bus_shadow_tier" + std::to_string(tier));
        int left = image.width, right = -1, top = image.height, bottom = -1;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const Rgb c = pixel(image, x, y);
                if (c.r > 150 && c.g > 100 && c.b < 90) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_GT(right - left, 40) << "tier " << tier << ": the bus in view";
        ASSERT_LT(right + 30, image.width) << "tier " << tier;
        ASSERT_GT(left - 30, 0) << "tier " << tier;
        // The darkest road within a few pixels of either side of the bus.
        const int y = (top + 3 * bottom) / 4;
        double sunny = 255.0, shaded = 255.0;
        for (int d = 3; d < 16; ++d) {
            sunny = std::min(sunny, brightness(pixel(image, left - d, y)));
            shaded = std::min(shaded, brightness(pixel(image, right + d, y)));
        }
        EXPECT_LT(shaded, 0.75 * sunny)
            << "tier " << tier << ": " << shaded << " against " << sunny;
    }
}

TEST(HighTierLook, SurfaceTexturesAreSmallSeamlessAndKeepTheirColourFromAfar) {
    EXPECT_LT(SurfaceTextures::bytes(), std::size_t(4) << 20) << "well under 16 MB with mipmaps";
    for (int layer = 1; layer <= kSurfaceLayers; ++layer) {
        const Surface surface = Surface(layer);
        const int size = 64;
        const std::vector<std::uint8_t> texels = surfaceTexels(surface, size);
        ASSERT_EQ(texels.size(), std::size_t(size * size * 4));
        double sum = 0.0, edgeStep = 0.0, innerStep = 0.0;
        int factors = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::size_t at = (std::size_t(y) * size + std::size_t(x)) * 4;
                if (texels[at + 3] == 0) {
                    sum += texels[at + 1];
                    ++factors;
                }
            }
        ASSERT_GT(factors, size * size / 2) << "layer " << layer;
        EXPECT_NEAR(sum / factors, 127.5, 3.0) << "layer " << layer << ": factors average one";
        // Across the wrap the smooth part of a layer steps no more than
        // between any two neighbouring columns inside it.
        const auto column = [&](int x) {
            double c = 0.0;
            for (int y = 0; y < size; ++y)
                c += texels[(std::size_t(y) * size + std::size_t(x)) * 4 + 1];
            return c / size;
        };
        edgeStep = std::abs(column(0) - column(size - 1));
        for (int x = 1; x < size; ++x)
            innerStep = std::max(innerStep, std::abs(column(x) - column(x - 1)));
        EXPECT_LE(edgeStep, innerStep + 1.0) << "layer " << layer << " repeats without a seam";
    }
    EXPECT_EQ(surfaceOfLook("road"), Surface::Asphalt);
    EXPECT_EQ(surfaceOfLook("brick"), Surface::Brick);
    EXPECT_EQ(surfaceOfLook("aeroplane"), Surface::None);
}

}  // namespace
}  // namespace busline::frontend::test
