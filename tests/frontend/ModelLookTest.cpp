// The buses and the people as a player tells them apart: a bus's doors
// show open at a stop, a walker's legs move between two frames of a walk,
// the four garage buses differ in outline (the long one on three axles),
// and the garage's looks put wheels and doors where the game's buses have
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WindowTestSupport.h"
#include "frontend/BusLooks.h"
#include "game/Game.h"
#include "harness/HeadlessRunner.h"
#include "platform/core/Animator.h"
#include "platform/core/Collider.h"
#include "platform/physics/VehicleController.h"
#include "platform/view/Camera.h"
#include "platform/view/Visual.h"

namespace busline::frontend::test {
namespace {

struct BusShape {
    const char* model;
    Vec3 size;
};
// As the game's buses are built (their colliders).
constexpr BusShape kBuses[] = {{"CityBus", {2.55f, 2.9f, 12.0f}},
                               {"ShortBus", {2.5f, 2.9f, 10.0f}},
                               {"LongBus", {2.55f, 2.9f, 14.5f}},
                               {"Coach", {2.55f, 3.2f, 13.0f}}};

// A bus standing at the origin along z, with its look and, for the
// player's bus, its two door animators where its look has the doors.
SceneObject& placeBus(Scene& s, const BusShape& shape, bool player) {
    SceneObject& bus = s.createObject("Bus");
    if (player) bus.setTag("Player");
    SceneObject& looks = s.createObject("Looks");
    looks.setParent(&bus);
    Visual& v = looks.add<Visual>();
    v.model = shape.model;
    v.size = shape.size;
    v.center = {0.0f, 1.85f, 0.0f};
    v.castsShadow = true;
    const BusLook& look = *busLook(shape.model);
    const char* doors[] = {"DoorRight", "Doorleft"};
    for (int d = 0; d < 2; ++d) {
        SceneObject& door = s.createObject(doors[d]);
        door.setParent(&bus);
        door.setPosition({look.doorSide * 1.3f, 0.0f, look.doors[size_t(d)]});
        door.add<Animator>();
    }
    // On its wheels: the look's wheels reach 0.15 m below its origin.
    bus.setPosition({0.0f, 0.15f, 0.0f});
    return bus;
}

// A road surface to stand on, so an empty view still draws a world.
void ground(Scene& s) {
    s.setSkyMaterial("Sky_Day");
    Visual& v = s.createObject("Ground").add<Visual>();
    v.size = {200.0f, 0.02f, 200.0f};
    v.color = {0.35f, 0.35f, 0.37f, 1.0f};
}

void eye(Scene& s, Vec3 at, Vec3 towards) {
    SceneObject& e = s.createObject("Eye");
    e.setPosition(at);
    e.lookAt(towards);
    e.add<Camera>();
}

int difference(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Pixels of the rect that differ clearly between two pictures.
int changed(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += difference(pixel(a, x, y), pixel(b, x, y)) > 60;
    return n;
}

struct Extent {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Where a picture differs from the same view without the thing in it.
Extent extentOf(const Image& with, const Image& without, int y0 = 0, int y1 = -1) {
    Extent e;
    if (y1 < 0) y1 = with.height;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < with.width; ++x)
            if (difference(pixel(with, x, y), pixel(without, x, y)) > 40) {
                e.left = std::min(e.left, x), e.right = std::max(e.right, x);
                e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
            }
    return e;
}

TEST(ModelLook, TheFrontDoorShowsOpenWhereItIsAndNowhereElse) {
    const BusShape& city = kBuses[0];
    const float doorZ = busLook(city.model)->doors[0];
    HeadlessRunner run;
    run.loadScene("Stop", [&](Scene& s) {
        ground(s);
        placeBus(s, city, true);
        eye(s, {-9.0f, 1.9f, doorZ}, {0.0f, 1.9f, doorZ});
    });
    OffscreenWindow screen(run.engine());
    screen.frames(2);
    const Image shut = screen.shoot("model_doors_shut");
    // As the level's script opens the front door at a stop.
    run.engine().scene()->find("Bus/DoorRight")->get<Animator>()->setBool("OpenDoor", true);
    screen.frames(60);  // a second: the doors take a moment to open
    const Image open = screen.shoot("model_doors_open");
    // The front door fills the middle of the picture, about 80 pixels wide.
    const int cx = shut.width / 2, cy = shut.height / 2;
    const int door = changed(shut, open, cx - 40, cy - 60, cx + 40, cy + 60);
    EXPECT_GT(door, 80 * 120 / 3) << "a third of the doorway changes as the leaves slide away";
    const int elsewhere = changed(shut, open, 0, 0, cx - 200, shut.height) +
                          changed(shut, open, cx + 200, 0, shut.width, shut.height);
    EXPECT_LT(elsewhere, shut.width * shut.height / 100) << "the rest of the bus stays as it was";
}

// A walker seen from the side, the camera keeping level with it: its legs
// spread at a quarter of the walk cycle and pass each other at half of it.
TEST(ModelLook, AWalkersLegsSwingAsItWalks) {
    HeadlessRunner run;
    run.loadScene("Walk", [](Scene& s) {
        ground(s);
        SceneObject& walker = s.createObject("Walker");
        Visual& v = walker.add<Visual>();
        v.model = "Figure";
        v.shape = "Capsule";
        v.size = {0.5f, 1.75f, 0.5f};
        v.center = {0.0f, 0.875f, 0.0f};
        walker.add<Animator>().setBool("Walk", true);
        eye(s, {-4.0f, 0.9f, 0.0f}, {0.0f, 0.9f, 0.0f});
    });
    OffscreenWindow screen(run.engine());
    SceneObject& walker = *run.engine().scene()->find("Walker");
    SceneObject& camera = *run.engine().scene()->find("Eye");
    // 0.35 m, a quarter of the stride of a figure 1.75 m tall, at 1.05 m/s.
    const auto walk = [&](float metres) {
        const int frames = 20;
        for (int i = 0; i < frames; ++i) {
            for (SceneObject* o : {&walker, &camera})
                o->setPosition(o->position() + Vec3{0.0f, 0.0f, metres / frames});
            screen.frames(1);
        }
    };
    walker.setActive(false);
    const Image empty = screen.shoot("model_walk_empty");
    walker.setActive(true);
    screen.frames(1);
    walk(0.35f);
    const Image spread = screen.shoot("model_walk_spread");
    walk(0.35f);
    const Image passing = screen.shoot("model_walk_passing");
    const Extent whole = extentOf(spread, empty);
    ASSERT_GT(whole.height(), 100) << "the walker shows";
    // The legs: the lower third of the figure.
    const int knees = whole.bottom - whole.height() / 3;
    const Extent legsSpread = extentOf(spread, empty, knees, whole.bottom + 1);
    const Extent legsPassing = extentOf(passing, empty, knees, whole.bottom + 1);
    EXPECT_GT(legsSpread.width(), legsPassing.width() * 3 / 2)
        << "the feet are apart at a quarter of the cycle, together at half";
}

TEST(ModelLook, TheFourBusesDifferInOutlineAndTheLongOneHasThreeAxles) {
    std::vector<Extent> outlines;
    for (const BusShape& shape : kBuses) {
        HeadlessRunner run;
        run.loadScene("Stand", [&](Scene& s) {
            ground(s);
            placeBus(s, shape, false);
            eye(s, {22.0f, 1.8f, 0.0f}, {0.0f, 1.8f, 0.0f});
        });
        OffscreenWindow screen(run.engine());
        run.engine().scene()->find("Bus")->setActive(false);
        const Image empty = screen.shoot(std::string("model_stand_empty_") + shape.model);
        run.engine().scene()->find("Bus")->setActive(true);
        const Image bus = screen.shoot(std::string("model_stand_") + shape.model);
        outlines.push_back(extentOf(bus, empty));
        // Across the tyres below their hubs: one dark run per wheel.
        const Extent& e = outlines.back();
        const int row = e.bottom - std::max(2, e.height() / 40);
        int runs = 0;
        bool inRun = false;
        for (int x = e.left; x <= e.right; ++x) {
            const Rgb c = pixel(bus, x, row);
            const bool tyre = c.r < 35 && c.g < 35 && c.b < 35;
            runs += tyre && !inRun;
            inRun = tyre;
        }
        EXPECT_EQ(runs, std::string(shape.model) == "LongBus" ? 3 : 2) << shape.model;
    }
    for (size_t a = 0; a < outlines.size(); ++a)
        for (size_t b = a + 1; b < outlines.size(); ++b) {
            const int dw = std::abs(outlines[a].width() - outlines[b].width());
            const int dh = std::abs(outlines[a].height() - outlines[b].height());
            EXPECT_TRUE(dw > outlines[a].width() / 25 || dh > outlines[a].height() / 25)
                << kBuses[a].model << " and " << kBuses[b].model << " show the same outline";
        }
    // Short, city, coach, long: each clearly longer than the one before.
    for (const auto& [shorter, longer] : {std::pair{1, 0}, std::pair{0, 3}, std::pair{3, 2}})
        EXPECT_GT(outlines[size_t(longer)].width(), outlines[size_t(shorter)].width() * 21 / 20)
            << kBuses[longer].model << " against " << kBuses[shorter].model;
}

// The garage draws a look's wheels and doors from its table, the game from
// the bus's build: the two agree for every bus of the game.
TEST(ModelLook, TheGaragesLooksMatchTheGamesBuses) {
    GameOptions options;
    options.content = BUSLINE_CONTENT;
    options.startScene = "GamePlay";
    Game game(std::move(options));
    ASSERT_TRUE(game.problems().empty()) << game.problems().front();
    game.start();
    ASSERT_NE(game.engine().scene(), nullptr);
    for (int n = 0; n < 4; ++n) {
        const std::string path = "Buses/Bus" + std::to_string(n);
        SceneObject* bus = game.engine().scene()->find(path);
        ASSERT_NE(bus, nullptr) << path;
        const Visual* v = bus->findChild("Looks")->get<Visual>();
        ASSERT_NE(v, nullptr) << path;
        const BusLook* look = busLook(v->model);
        ASSERT_NE(look, nullptr) << path << " names no bus look: " << v->model;
        const Collider* shell = bus->get<Collider>();
        EXPECT_EQ(v->size, shell->size) << path << ": the model is drawn to the collider's size";
        EXPECT_EQ(v->center, shell->center) << path;
        const auto wheels = bus->get<VehicleController>()->wheelPositions.items();
        for (const Vec3& w : wheels)
            EXPECT_TRUE(w.z == look->axles[0] || w.z == look->axles[1])
                << path << " wheel at " << w.z;
        EXPECT_EQ(bus->findChild("DoorRight")->localPosition().z, look->doors[0]) << path;
        EXPECT_EQ(bus->findChild("Doorleft")->localPosition().z, look->doors[1]) << path;
        EXPECT_EQ(bus->findChild("Boarding")->localPosition().z, look->doors[0])
            << path << ": passengers board at the front door";
        EXPECT_EQ(bus->findChild("DoorRight")->localPosition().x < 0.0f, look->doorSide < 0.0f)
            << path;
    }
}

}  // namespace
}  // namespace busline::frontend::test
