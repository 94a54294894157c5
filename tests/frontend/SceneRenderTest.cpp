// The 3D view of a small street of our own: the sky where the sky is, the
// road under the bus, the bus in the middle of the view from behind, the
// checkpoint column standing over the roofs, and the night sky when the
// scene's sky material says night.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "harness/HeadlessRunner.h"
#include "platform/view/Camera.h"
#include "platform/view/Visual.h"

namespace busline::frontend::test {
namespace {

constexpr Rgb kBus{242, 190, 26};
constexpr Rgb kRoad{90, 90, 96};

Visual& look(SceneObject& o, Vec3 size, Rgb c) {
    Visual& v = o.add<Visual>();
    v.size = size;
    v.color = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
    return v;
}

void street(Scene& s) {
    s.setSkyMaterial("Sky_Day");
    SceneObject& road = s.createObject("Road");
    road.setPosition({0, -0.05f, 100});
    look(road, {9, 0.1f, 300}, kRoad);
    SceneObject& bus = s.createObject("Bus");
    bus.setTag("Player");
    bus.setPosition({0, 1.55f, 10});
    look(bus, {2.55f, 3.1f, 12}, kBus).castsShadow = true;
    SceneObject& eye = s.createObject("Eye");
    eye.setPosition({0, 4, -14});
    eye.lookAt({0, 1.55f, 10});
    eye.add<Camera>();
    s.createObject("Checkpoints").createChild("Level0").createChild("CP0").setPosition({-6, 0, 90});
}

struct Street : ::testing::Test {
    HeadlessRunner run;
    std::unique_ptr<OffscreenWindow> screen;
    void SetUp() override {
        run.loadScene("Street", street);
        screen = std::make_unique<OffscreenWindow>(run.engine());
    }
};

TEST_F(Street, SkyAboveRoadBelowAndTheBusInTheMiddle) {
    const Image image = screen->shoot("street_day");
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    EXPECT_GT(coarseColours(image), 4) << "not one flat colour";
    EXPECT_TRUE(bluish(pixel(image, 200, 20))) << "sky at the top: " << text(pixel(image, 200, 20));
    const Rgb bus = pixel(image, 640, 360);
    EXPECT_GT(bus.r, 150) << "bus yellow in the middle: " << text(bus);
    EXPECT_GT(bus.g, 110) << text(bus);
    EXPECT_LT(bus.b, 90) << text(bus);
    const Rgb road = pixel(image, 640, 700);
    EXPECT_TRUE(std::abs(road.r - road.b) < 30 && road.r < 140 && road.r > 30)
        << "grey road below the bus: " << text(road);
    const Rgb grass = pixel(image, 60, 700);
    EXPECT_GT(grass.g, grass.b) << "the ground beside the road: " << text(grass);
}

// The renderer keeps to what OpenGL 3.3 core and OpenGL ES 3.0 share: on an
// ES 3.0 context (as a phone's or a browser's WebGL 2), with the shaders'
// ES version line and precisions, the scene raises no error and the picture
// is the very same.
TEST_F(Street, AnEsContextDrawsTheSamePicture) {
    const Image core = screen->shoot("street_core");
    EXPECT_EQ(screen->window().stats().glError, GLenum(GL_NO_ERROR));
    screen.reset();
    screen = std::make_unique<OffscreenWindow>(run.engine(), 1280, 720, true);
    const Image es = screen->shoot("street_es");
    EXPECT_EQ(screen->window().stats().glError, GLenum(GL_NO_ERROR));
    ASSERT_EQ(es.rgba.size(), core.rgba.size());
    int differing = 0;
    for (size_t i = 0; i < es.rgba.size(); ++i)
        differing += std::abs(int(es.rgba[i]) - int(core.rgba[i])) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0);
    EXPECT_GT(coarseColours(es), 4) << "not one flat colour";
}

TEST_F(Street, TheCurrentCheckpointStandsOutOverTheSky) {
    const Image image = screen->shoot("street_marker");
    // The column stands left of the road, far ahead; its colour is warm, not sky.
    int warm = 0;
    for (int x = 0; x < 640; ++x) {
        const Rgb c = pixel(image, x, 120);
        if (c.r > c.b + 40) ++warm;
    }
    EXPECT_GT(warm, 3) << "an orange column above the horizon left of the middle";
}

TEST_F(Street, TheNightSkyIsDark) {
    run.engine().scene()->setSkyMaterial("Sky_Night");
    const Image image = screen->shoot("street_night");
    const Rgb top = pixel(image, 200, 10);
    EXPECT_LT(top.r + top.g + top.b, 60) << "deep blue to near black: " << text(top);
    EXPECT_GE(top.b, top.r);
}

}  // namespace
}  // namespace busline::frontend::test
