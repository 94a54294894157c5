// The map of a level, read back from its PNG: the places where the level
// puts them, in their kinds' colours, the route and the start drawn, the
// legend beside the world.
#include <gtest/gtest.h>

#include <cmath>

#include "map/LevelMap.h"
#include "world/WorldTestSupport.h"

#include <stb_image.h>

namespace busline::map {
using namespace busline::world;
namespace {

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Color at(Pixel p) const {
        const size_t i = (size_t(int(p.y)) * size_t(width) + size_t(int(p.x))) * 3;
        return {rgb[i] / 255.0f, rgb[i + 1] / 255.0f, rgb[i + 2] / 255.0f, 1.0f};
    }
};

Png readPng(const std::filesystem::path& file) {
    Png png;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &png.width, &png.height, &channels, 3);
    if (data) {
        png.rgb.assign(data, data + size_t(png.width) * size_t(png.height) * 3);
        stbi_image_free(data);
    }
    return png;
}

bool near(Color a, Color b, float tolerance) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

TEST(LevelMapTest, TheMapShowsEachPlaceWhereTheLevelPutsIt) {
    std::vector<std::string> problems;
    const MapFont font(MapFont::kDefaultFile, problems);
    ASSERT_TRUE(font.usable()) << problems.at(0);
    std::optional<LevelDescription> level = readLevelDescription(test::contentLevel(3), problems);
    ASSERT_TRUE(level) << problems.at(0);
    MapFrame frame;
    const MapCanvas canvas = drawLevelMap(*level, font, &frame);
    const auto file = test::writeDescription("map", "").replace_extension(".png");
    ASSERT_TRUE(canvas.writePng(file.string(), problems)) << problems.at(0);
    const Png png = readPng(file);
    ASSERT_EQ(png.width, canvas.width());
    ASSERT_EQ(png.height, canvas.height());
    EXPECT_GT(png.width, kLegendWidth + 500);

    const Place* stop = level->find("StayThree");
    ASSERT_NE(stop, nullptr);
    // The middle of the stop's volume, a little to the door side of the route line.
    const Pixel stopPixel = frame.at(level->road.pointBeside(stop->at + 3.0f, stop->across - 1.2f));
    const Color asphalt{0.21f, 0.21f, 0.23f};
    const Color seen = png.at(stopPixel);
    EXPECT_GT(seen.b, seen.r + 0.15f)
        << "blue over the road: " << seen.r << " " << seen.g << " " << seen.b;
    EXPECT_FALSE(near(seen, asphalt, 0.05f));
    // The road itself between places, beside the route line.
    EXPECT_TRUE(near(png.at(frame.at(level->road.pointBeside(60.0f, 2.0f))), asphalt, 0.08f));
    // The route runs yellow along the line the bus drives.
    const Color route = png.at(frame.at(level->road.pointAt(60.0f)));
    EXPECT_GT(route.r, 0.7f);
    EXPECT_GT(route.g, 0.6f);
    EXPECT_LT(route.b, 0.4f);
    // The start is green.
    const Color start = png.at(frame.at(level->road.pointAt(level->startAt) + Vec3{0, 0, 1.0f}));
    EXPECT_GT(start.g, start.r + 0.3f);
    // The legend panel is light.
    const Color panel = png.at({float(png.width - 10), float(png.height - 10)});
    EXPECT_GT(panel.r, 0.9f);
}

TEST(LevelMapTest, AMissingFontOrDescriptionIsReported) {
    std::vector<std::string> problems;
    const MapFont missing("/nonexistent/font.ttf", problems);
    EXPECT_FALSE(missing.usable());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("/nonexistent/font.ttf"), std::string::npos) << problems[0];
    problems.clear();
    EXPECT_FALSE(writeLevelMap("/nonexistent/level.json", "/tmp/never.png", missing, problems));
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("/nonexistent/level.json"), std::string::npos) << problems[0];
}

}  // namespace
}  // namespace busline::map
