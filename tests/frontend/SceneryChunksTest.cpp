// The static scenery cut into chunks: objects by their square of ground,
// the wide pieces apart, the highest tops first inside a chunk; and the
// chunks a camera draws: those in its view and reach, nearest first, the
// wide one last.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/SceneryChunks.h"

namespace busline::frontend::test {
namespace {

ObjectView box(Vec3 at, Vec3 size, bool moves = false) {
    ObjectView o;
    o.position = at;
    o.size = size;
    o.moves = moves;
    return o;
}

int chunkHolding(const SceneryChunks& s, Vec3 point) {
    for (int i = 0; i < int(s.chunks.size()); ++i) {
        const SceneryChunk& c = s.chunks[size_t(i)];
        if (glm::all(glm::lessThanEqual(c.low, point)) && glm::all(glm::lessThanEqual(point, c.high)))
            return i;
    }
    return -1;
}

TEST(SceneryChunks, ObjectsGoByTheirSquareTheWidePiecesApartHighestTopsFirst) {
    const std::vector<ObjectView> objects = {
        box({10, 0.0f, 10}, {4, 0.1f, 4}),       // a low slab
        box({12, 5.0f, 12}, {4, 10.0f, 4}),      // a tall block in the same square
        box({200, 2.0f, 10}, {4, 4.0f, 4}),      // another square
        box({0, -0.5f, 0}, {600, 1.0f, 600}),    // the ground: wide
        box({20, 1.0f, 20}, {2, 2, 2}, true),    // moves: not scenery
    };
    const SceneryChunks s = chunkScenery(objects);
    ASSERT_EQ(s.chunks.size(), 3u);
    int vertices = 0;
    for (const SceneryChunk& c : s.chunks) vertices += c.count;
    EXPECT_EQ(vertices, int(s.vertices.size()));
    EXPECT_EQ(vertices, 4 * 36) << "four static boxes of 12 triangles";
    const SceneryChunk& wide = s.chunks.back();
    EXPECT_TRUE(wide.wide);
    EXPECT_FLOAT_EQ(wide.high.x - wide.low.x, 600.0f);
    const int street = chunkHolding(s, {12, 9.0f, 12});
    ASSERT_GE(street, 0);
    const SceneryChunk& c = s.chunks[size_t(street)];
    ASSERT_EQ(c.count, 72);
    float firstTop = -1.0f;
    for (int v = c.first; v < c.first + 36; ++v)
        firstTop = std::max(firstTop, s.vertices[size_t(v)].position.y);
    EXPECT_FLOAT_EQ(firstTop, 10.0f) << "the tall block is drawn before the slab under its top";
}

TEST(SceneryChunks, ACameraDrawsWhatItSeesWithinReachNearestFirstTheWideLast) {
    std::vector<ObjectView> objects;
    for (float z : {-100.0f, 40.0f, 300.0f, 900.0f}) objects.push_back(box({0, 2, z}, {4, 4, 4}));
    objects.push_back(box({0, -0.5f, 0}, {2000, 1.0f, 2000}));
    const SceneryChunks s = chunkScenery(objects);
    const Vec3 eye{0, 2, 0};
    // Looking along +z, the engine's forward (OpenGL's view looks along -z).
    const glm::mat4 view = glm::lookAt(eye, eye + Vec3{0, 0, 1}, Vec3{0, 1, 0});
    const glm::mat4 viewProj = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1500.0f) *
                               glm::scale(glm::mat4(1.0f), Vec3{-1, 1, 1}) * view;
    const std::vector<int> seen = chunksInView(s.chunks, viewProj, eye, 700.0f);
    ASSERT_EQ(seen.size(), 3u) << "the one behind and the one beyond reach are left out";
    EXPECT_NEAR(s.chunks[size_t(seen[0])].low.z, 38.0f, 0.01f);
    EXPECT_NEAR(s.chunks[size_t(seen[1])].low.z, 298.0f, 0.01f);
    EXPECT_TRUE(s.chunks[size_t(seen[2])].wide);
}

// The sky covers only a dome over the eye where the floor reaches far round it.
TEST(SceneryChunks, TheFloorIsTheWidestFlatPieceAndReachesRoundAnEyeInsideIt) {
    const SceneryChunks s = chunkScenery({box({0, -0.5f, 0}, {1000, 1, 1000}),
                                          box({0, 30, 0}, {40, 60, 40}),
                                          box({0, 0, 0}, {8, 0.2f, 3000})});
    EXPECT_FLOAT_EQ(s.floorHigh.x - s.floorLow.x, 1000.0f) << "not the tower, not the long road";
    EXPECT_TRUE(floorAround(s.floorLow, s.floorHigh, {0, 5, 0}, 150.0f));
    EXPECT_FALSE(floorAround(s.floorLow, s.floorHigh, {400, 5, 0}, 150.0f)) << "near its edge";
    EXPECT_FALSE(floorAround(s.floorLow, s.floorHigh, {0, -3, 0}, 150.0f)) << "under it";
    const SceneryChunks none = chunkScenery({box({0, 30, 0}, {40, 60, 40})});
    EXPECT_FALSE(floorAround(none.floorLow, none.floorHigh, {0, 5, 0}, 150.0f));
}

TEST(SceneryChunks, GlowingGlobesAreTheLamps) {
    ObjectView globe = box({5, 9, 5}, {0.6f, 0.3f, 0.6f});
    globe.shape = VisualShape::Sphere;
    globe.emissive = true;
    ObjectView ball = globe;
    ball.emissive = false;
    const SceneryChunks s = chunkScenery({globe, ball, box({0, 1, 0}, {1, 1, 1})});
    ASSERT_EQ(s.lamps.size(), 1u);
    EXPECT_EQ(s.lamps[0], Vec3(5, 9, 5));
}

}  // namespace
}  // namespace busline::frontend::test
