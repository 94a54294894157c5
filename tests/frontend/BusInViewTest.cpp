// What a player watching a level sees, measured on a mask of the picture
// (every object in its own flat colour, the player's bus in magenta) drawn
// small: along the autopilot's run of every level, with the first bus and
// the last, the bus covers a fair share of every frame sampled every few
// seconds, whatever camera shows it (chase, stop view, closing view); and the
// ground holds still: with the camera moved by a millimetre no pixel inside
// a patch of road, marking, kerb, pavement or grass changes what it shows
// (the layers never fight in the depth buffer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "autopilot/Autopilot.h"
#include "autopilot/WorldRoad.h"
#include "frontend/Gl.h"
#include "frontend/SceneRenderer.h"
#include "game/Game.h"
#include "game/LevelRun.h"
#include "game/LevelStart.h"
#include "platform/view/FrameViewBuilder.h"

namespace busline::frontend::test {
namespace {

// Small pictures: the share of the frame is what counts, not detail.
constexpr int kWidth = 256;
constexpr int kHeight = 144;
constexpr double kSampleEvery = 5.0;   // game seconds
constexpr double kMinBusShare = 0.015;  // of the frame
// Frames of a thirtieth of a second: the physics keeps its own fixed step,
// and the frames between samples only cost.
constexpr double kFrameTime = 1.0 / 30.0;
// Under the sanitizers, many times slower, a level of each kind of route
// (town stops, the first station level, an aeroplane level, the last).
#ifdef BUSLINE_FEWER_LEVELS
const auto kLevels = ::testing::Values(0, 3, 15, 20, 39);
#else
const auto kLevels = ::testing::Range(0, 40);
#endif

struct Mask {
    std::vector<std::uint8_t> rgba;
    std::uint32_t at(int x, int y) const {
        const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
        return std::uint32_t(rgba[i]) << 16 | std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2];
    }
    double share(std::uint32_t colour) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += at(x, y) == colour ? 1 : 0;
        return double(n) / double(kWidth * kHeight);
    }
};

constexpr std::uint32_t kBusMask = 0xff00ff;

Mask drawMask(SceneRenderer& renderer, const FrameView& view) {
    renderer.drawMask(view, kWidth, kHeight, ViewPreference{});
    Mask m;
    m.rgba.resize(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, m.rgba.data());
    return m;
}

// A level of the game's content with a bus, played by the autopilot, in a
// small off-screen window whose context the masks are drawn in.
struct PlayedLevel {
    std::unique_ptr<Game> game;
    std::unique_ptr<autopilot::Autopilot> pilot;
    std::unique_ptr<OffscreenWindow> screen;
    std::unique_ptr<SceneRenderer> renderer;
    FrameViewBuilder builder;
    FrameView view;

    PlayedLevel(int level, int bus) {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = "GamePlay";
        options.frameTime = kFrameTime;
        openLevel(options.store, level, bus);
        game = std::make_unique<Game>(std::move(options));
        pilot = std::make_unique<autopilot::Autopilot>(
            autopilot::onWorldRoads(game->contentFolder()));
        screen = std::make_unique<OffscreenWindow>(game->engine(), kWidth, kHeight);
        renderer = std::make_unique<SceneRenderer>(GlDialect::Desktop33);
        game->setInput(pilot.get());
    }
    const FrameView& look() {
        builder.build(game->engine(), view);
        return view;
    }
};

struct BusInView : ::testing::TestWithParam<int> {};

TEST_P(BusInView, TheBusCoversItsShareOfEverySampledFrame) {
    const int level = GetParam();
    for (int bus : {0, 3}) {
        PlayedLevel played(level, bus);
        ASSERT_TRUE(played.renderer->problem().empty()) << played.renderer->problem();
        double next = 0.0;
        std::vector<std::string> misses;
        int samples = 0;
        Engine& engine = played.game->engine();
        LevelRun run(
            engine, [&] { played.game->start(); }, [&] { played.game->frame(); },
            [&] {
                const double t = engine.clock().time();
                if (t < next) return;
                next = t + kSampleEvery;
                ++samples;
                const FrameView& view = played.look();
                if (!view.hasBus) return;
                const double share = drawMask(*played.renderer, view).share(kBusMask);
                if (share < kMinBusShare)
                    misses.push_back("at " + std::to_string(int(t)) + " s the bus covers " +
                                     std::to_string(share * 100.0).substr(0, 4) +
                                     "% of the frame (camera " + view.camera.path + ")");
            });
        const LevelOutcome outcome = run.play();
        EXPECT_TRUE(outcome.completed) << "level " << level << ", bus " << bus << ": "
                                       << describeOutcome(outcome);
        EXPECT_GT(samples, 3) << "level " << level << ", bus " << bus;
        for (const std::string& m : misses) ADD_FAILURE() << "level " << level << ", bus " << bus
                                                          << ": " << m;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, BusInView, kLevels);

// The mask's colours are flat, but the rasteriser may round the last bit
// differently from one frame to the next; the kinds of ground differ by far more.
bool sameKind(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 3) return false;
    return true;
}

// A pixel whose neighbours all show the same as it does in one frame is
// well inside a patch; if it shows something else in a frame with the camera
// a millimetre away, two layers fight over it.
int flickering(const Mask& a, const Mask& b) {
    int n = 0;
    for (int y = 1; y + 1 < kHeight; ++y)
        for (int x = 1; x + 1 < kWidth; ++x) {
            const std::uint32_t here = a.at(x, y);
            bool inside = here != 0;  // black is the sky
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    inside = inside && sameKind(a.at(x + dx, y + dy), here);
            if (inside && !sameKind(b.at(x, y), here)) ++n;
        }
    return n;
}

struct StillGround : ::testing::TestWithParam<int> {};

TEST_P(StillGround, AMillimetreOfCameraChangesNoPatchOfGround) {
    PlayedLevel played(GetParam(), 0);
    Engine& engine = played.game->engine();
    // Well into the route, the chase view looking along the road.
    played.game->start();
    while (engine.clock().time() < 25.0) played.game->frame();
    FrameView view = played.look();
    ASSERT_TRUE(view.hasBus);
    const Mask before = drawMask(*played.renderer, view);
    for (const Vec3 step : {Vec3{0.001f, 0, 0}, Vec3{0, 0.001f, 0}, Vec3{0, 0, 0.001f}}) {
        FrameView moved = view;
        moved.camera.position += step;
        EXPECT_EQ(flickering(before, drawMask(*played.renderer, moved)), 0)
            << "level " << GetParam() << ", camera moved by (" << step.x << ", " << step.y
            << ", " << step.z << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, StillGround, ::testing::Values(0, 3, 13, 15, 27));

}  // namespace
}  // namespace busline::frontend::test
