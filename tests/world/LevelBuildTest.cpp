// The game's levels as the loader builds them from their descriptions: plain
// objects in the order the level scripts address them, the places' volumes
// along the road, the checkpoint chain, the riders of every bus, and the
// same objects every time.
#include <gtest/gtest.h>

#include "platform/paths/PathMover.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "WorldTestSupport.h"
#include "game/GameScripts.h"
#include "harness/HeadlessRunner.h"
#include "platform/content/SceneFile.h"
#include "platform/content/SceneWriter.h"
#include "platform/core/Collider.h"
#include "platform/core/Scene.h"
#include "platform/paths/PathMover.h"
#include "platform/view/Visual.h"
#include "world/LevelCheck.h"
#include "world/LevelDescription.h"
#include "world/LevelObjects.h"
#include "world/LevelScenery.h"

namespace busline::world {
namespace {

using nlohmann::json;

// Checks level building at three depths: the whole game scene loaded through the scene file, the
// generator and scenery called directly, and small descriptions written out for a single test.
// Expected positions are worked out from the same description the loader reads, through its road,
// so moving a place in the content does not break them. Names, counts and coats in levels 3 and 4
// are fixed in the tests and have to be changed along with the content. Loaded scenes use the
// fixture's engine, which has the game's scripts registered.
std::string joinedProblems(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

std::filesystem::path gamePlay() {
    return test::sourceDir() / "content" / "scenes" / "GamePlay.json";
}

// Reads a level's description on its own, without a scene. On failure it records the first problem
// and returns an empty description, so the caller carries on and may report further failures that
// follow from the first.
LevelDescription described(int n) {
    std::vector<std::string> problems;
    std::optional<LevelDescription> level = readLevelDescription(test::contentLevel(n), problems);
    EXPECT_TRUE(level.has_value()) << (problems.empty() ? "" : problems[0]);
    return level.value_or(LevelDescription{});
}

class LevelBuildTest : public ::testing::Test {
  protected:
    // The scripts have to be registered before a scene is loaded, since the content names its
    // components by type.
    LevelBuildTest() : runner_(registerGameScripts) {}

    // Builds a fresh scene on each call. The check does not end the test, so a scene that failed
    // to load is still returned.
    std::unique_ptr<Scene> load() {
        auto scene = std::make_unique<Scene>(runner_.engine(), "GamePlay");
        std::vector<std::string> problems;
        EXPECT_TRUE(SceneFile::load(gamePlay(), *scene, problems))
            << (problems.empty() ? "" : problems[0]);
        return scene;
    }

    // Throws on a missing path, so the test fails with that path in the message and the callers
    // can use the reference without a check.
    static SceneObject& at(const Scene& scene, const std::string& path) {
        SceneObject* o = scene.find(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }

    // Scenes from load() refer to this engine and must not outlive the fixture; the tests keep
    // them as locals.
    HeadlessRunner runner_;
};

TEST_F(LevelBuildTest, TheSameDescriptionGivesTheSameObjects) {
    // The scene is a temporary that lives until the end of the statement, long enough to be
    // written out.
    const std::string first = SceneWriter::write(*load());
    const std::string second = SceneWriter::write(*load());
    // Compares inside the macro's condition, so a difference does not print two complete scenes.
    EXPECT_TRUE(first == second) << "two loads of the game's content wrote differently";
    // And straight from the generator, bit for bit.
    const LevelDescription level = described(3);
    // Both runs start from equal but separate values, because the generator writes into what it is
    // given and the second run must not build on the first.
    json a = json::parse(R"({"name": "Level3"})"), b = a;
    json objectsA = json::parse(R"([{"name": "Checkpoints"}, {"name": "Buses"}])");
    json objectsB = objectsA;
    std::vector<std::string> problems;
    generateLevel(level, a, objectsA, "here", problems);
    generateLevel(level, b, objectsB, "here", problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(a.dump(), b.dump());
    EXPECT_EQ(objectsA.dump(), objectsB.dump());
}

TEST_F(LevelBuildTest, EveryLevelHasItsChildrenInTheOrderTheScriptsAddressThem) {
    const auto scene = load();
    // The position in this array is the child index: "PathPassengers" is child 2, "Start" child 6.
    // Reordering the children breaks scripts that address them by number, even if no name changes.
    const char* order[] = {"Road",      "WashRoad",     "PathPassengers", "Props",
                           "PickScene", "Instructions", "Start"};
    for (int n = 0; n < 40; ++n) {
        SceneObject& level = at(*scene, "Levels/Level" + std::to_string(n));
        // Ends the test on a wrong count, so the loop below does not ask for a child that is not
        // there.
        ASSERT_EQ(level.childCount(), std::size(order)) << n;
        for (size_t i = 0; i < std::size(order); ++i)
            EXPECT_EQ(level.child(long(i)).name(), order[i]) << n;
    }
}

TEST_F(LevelBuildTest, VolumesLieAlongTheRoadFacingTheWayTheBusDrives) {
    const auto scene = load();
    for (int n : {3, 4}) {
        const LevelDescription level = described(n);
        for (const Place& p : level.places) {
            SceneObject& o = at(*scene, "Levels/" + level.levelName() + "/Road/" + p.name);
            EXPECT_EQ(o.tag(), p.tag);
            // A place is described by its distance along the road and its offset to the side, and
            // the road turns the two into a point.
            const Vec3 expected = level.road.pointBeside(p.at, p.across);
            EXPECT_NEAR(glm::length(o.position() - expected), 0.0f, 0.01f) << p.name;
            EXPECT_LT(angleBetween(o.forward(), level.road.directionAt(p.at)), 0.05f) << p.name;
            ASSERT_NE(o.get<Collider>(), nullptr);
            EXPECT_TRUE(o.get<Collider>()->isTrigger);
            // The object's origin is on the road, so the volume is raised by half its height: one
            // 4 m high has its centre at 2 m and its lower face at 0.
            EXPECT_NEAR(o.get<Collider>()->center.y, p.size.y / 2, 1e-4f) << "standing on the road";
        }
    }
    // Level 3's second stop is past the bend, facing east.
    EXPECT_NEAR(at(*scene, "Levels/Level3/Road/StayTwoOne").forward().x, 1.0f, 1e-3f);
}

TEST_F(LevelBuildTest, TheCheckpointChainFollowsThePlacesInRouteOrder) {
    const auto scene = load();
    const LevelDescription level = described(3);
    SceneObject& group = at(*scene, "Checkpoints/Level3");
    std::vector<const Place*> chained;
    // Keeps the description's order, which is the order the chain has to follow. The pointers
    // refer into the local description, which stays alive and unchanged for the whole test.
    for (const Place& p : level.places)
        if (p.kind->checkpoint) chained.push_back(&p);
    // The counts must agree before children are paired with places by index.
    ASSERT_EQ(group.childCount(), chained.size());
    for (size_t i = 0; i < chained.size(); ++i) {
        SceneObject& cp = group.child(long(i));
        EXPECT_EQ(cp.name(), "CP" + std::to_string(i));
        EXPECT_FALSE(cp.activeSelf()) << "the chain shows one at a time";
        EXPECT_NEAR(
            glm::length(cp.position() - level.road.pointBeside(chained[i]->at, chained[i]->across)),
            0.0f, 0.01f);
    }
}

TEST_F(LevelBuildTest, EveryBusCarriesTheRidersAndItsDetectorNamesBothSides) {
    // Works on the written form, where the detector's references appear as object paths and can be
    // compared as text.
    const json written = json::parse(SceneWriter::write(*load()));
    // Returns a reference into the JSON it is given, so the argument has to outlive the result.
    // The explicit return type prevents a copy, and a missing child throws and fails the test with
    // its name.
    auto child = [](const json& o, const std::string& name) -> const json& {
        for (const json& c : o.at("children"))
            if (c.value("name", "") == name) return c;
        throw std::runtime_error("no child " + name);
    };
    const json* buses = nullptr;
    for (const json& o : written.at("objects"))
        if (o.value("name", "") == "Buses") buses = &o;
    ASSERT_NE(buses, nullptr);
    ASSERT_EQ(buses->at("children").size(), 4u);
    for (const json& bus : buses->at("children")) {
        const std::string path = "Buses/" + bus.at("name").get<std::string>();
        std::vector<std::string> riders;
        for (const json& r : child(bus, "Riders").at("children")) riders.push_back(r.at("name"));
        const std::vector<std::string> levels3and4{"L3_R0", "L3_R1", "L3_Girl",
                                                   "L4_R0", "L4_R1", "L4_R2"};
        // Looks for the six names as one unbroken run. Riders of other levels may stand before or
        // after it, but none in between and none out of order.
        EXPECT_NE(std::search(riders.begin(), riders.end(), levels3and4.begin(), levels3and4.end()),
                  riders.end())
            << "levels 3 and 4's riders, in the order of their stops";
        json fields;
        // Without a detector component the fields stay null, and the first lookup below throws and
        // fails the test.
        for (const json& c : child(bus, "Detector").at("components"))
            if (c.at("type") == "BusDetector") fields = c.at("fields");
        // The waiting passengers are the same objects for each bus, so these paths do not contain
        // the bus's name, while the riders' paths begin with it.
        EXPECT_EQ(fields.at("Level3Person"), json::array({"Levels/Level3/Props/Waiting/W0",
                                                          "Levels/Level3/Props/Waiting/W1"}));
        EXPECT_EQ(fields.at("Level3Person_Bus"),
                  json::array({path + "/Riders/L3_R0", path + "/Riders/L3_R1"}));
        EXPECT_EQ(fields.at("OfficeGirlTwo"), "Levels/Level3/Props/Waiting/Girl");
        EXPECT_EQ(fields.at("OfficeGirlTwo_Bus"), path + "/Riders/L3_Girl");
        // Level 4 has three riders, so the list's length follows the description and is not fixed
        // at two.
        EXPECT_EQ(fields.at("Level4Person_Bus").size(), 3u);
        EXPECT_EQ(fields.at("DoorRight"), path + "/DoorRight") << "the hand-written fields stay";
    }
}

// A player tells one stop's passengers from another's by their coats, at
// the stop and in the bus alike.
TEST_F(LevelBuildTest, EachStopsPassengersWearTheirOwnCoatAtTheStopAndInTheBus) {
    const auto scene = load();
    auto coat = [&](const std::string& path) { return at(*scene, path).get<Visual>()->color; };
    // The colour the others are compared with: equal for passengers of the same stop, different
    // for the girl's stop and for level 4.
    const Color three = coat("Levels/Level3/Props/Waiting/W0");
    EXPECT_EQ(coat("Levels/Level3/Props/Waiting/W1"), three);
    EXPECT_EQ(coat("Buses/Bus3/Riders/L3_R0"), three) << "the rider looks like the one who boarded";
    EXPECT_NE(coat("Levels/Level3/Props/Waiting/Girl"), three)
        << "\"StayTwoOne\" is a stop of its own";
    EXPECT_NE(coat("Levels/Level4/Props/Waiting/W0"), three);
    // Riders and waiting passengers pair up by number, checked here with the third one and on
    // another bus.
    EXPECT_EQ(coat("Buses/Bus1/Riders/L4_R2"), coat("Levels/Level4/Props/Waiting/W2"));
}

TEST_F(LevelBuildTest, TheBusStartsOnTheRoadFacingAlongIt) {
    const auto scene = load();
    for (int n = 0; n < 40; ++n) {
        const LevelDescription level = described(n);
        SceneObject& start = at(*scene, "Levels/" + level.levelName() + "/Start");
        // Gives the expected x and z; the height is checked separately, as the bus starts slightly
        // above the road.
        const Vec3 on = level.road.pointAt(level.startAt);
        EXPECT_NEAR(start.position().x, on.x, 1e-3f);
        EXPECT_NEAR(start.position().z, on.z, 1e-3f);
        EXPECT_NEAR(start.position().y, 0.15f, 1e-4f)
            << "resting on the wheels over the road at y = 0";
        EXPECT_LT(angleBetween(start.forward(), level.road.directionAt(level.startAt)), 0.05f);
    }
}

// The road's top is at y = 0 everywhere along the route, the ground just
// under it reaches far past the route, and walls close the world.
TEST_F(LevelBuildTest, TheRoadIsSolidAtGroundLevelAndTheWorldIsClosed) {
    // Works on the scenery pieces directly, so no scene has to be loaded.
    for (int n : {3, 4, 17}) {
        const LevelDescription level = described(n);
        const LevelScenery scenery = buildScenery(level);
        int surfaces = 0, walls = 0;
        bool ground = false;
        for (const ScenePiece& p : scenery.pieces) {
            if (p.group == "Road") {
                ++surfaces;
                EXPECT_TRUE(p.solid);
                // A piece's position is its centre, so the top is half the height above it: a slab
                // 0.2 m thick has its centre at -0.1.
                EXPECT_NEAR(p.position.y + p.size.y / 2, 0.0f, 1e-5f);
            }
            // A search limited to position 0 tests for a prefix, so any name beginning with "Wall"
            // in the ground group counts.
            if (p.name.rfind("Wall", 0) == 0 && p.group == "Ground") ++walls;
            if (p.name == "Ground") {
                // Just below the road, a few centimetres apart from it so the
                // two never fight in the depth buffer.
                ground = p.solid && p.position.y + p.size.y / 2 < -0.03f &&
                         p.position.y + p.size.y / 2 > -0.1f;
                // The ground must be larger than the span between the scenery's low and high
                // corners in both directions.
                EXPECT_GT(p.size.x, scenery.high.x - scenery.low.x);
                EXPECT_GT(p.size.z, scenery.high.z - scenery.low.z);
            }
        }
        EXPECT_TRUE(ground) << n;
        EXPECT_EQ(walls, 4) << n;
        // Every metre of the route lies on a surface box.
        for (float d = 0.0f; d <= level.road.length(); d += 1.0f) {
            const Vec3 p = level.road.pointAt(d);
            bool covered = false;
            for (const ScenePiece& s : scenery.pieces) {
                if (s.group != "Road") continue;
                // Turns the point into the box's own axes, where the half sizes apply. With a box
                // 4 m wide and 10 m long turned by 90 degrees, a point 4 m east of its centre gets
                // a local z of 4 m in size, within 5, and is covered; without the turn its x of 4
                // would exceed 2.
                const Vec3 local = glm::inverse(eulerDegrees({0, s.yaw, 0})) * (p - s.position);
                // One box is enough, so overlapping pieces at a joint do no harm. The height is
                // left out, as the tops were checked above.
                covered = covered ||
                          (std::abs(local.x) <= s.size.x / 2 && std::abs(local.z) <= s.size.z / 2);
            }
            EXPECT_TRUE(covered) << "level " << n << " at " << d << " m";
        }
        // Guards the check of the tops, which would pass without testing anything if no piece were
        // in the road group.
        EXPECT_GT(surfaces, 0);
    }
}

TEST_F(LevelBuildTest, ALevelEntryWithAMissingDescriptionIsReportedByItsPlace) {
    // The entry points at a description that does not exist, which must make the load fail and not
    // leave an empty level behind.
    const auto scene = test::writeDescription(
        "scene",
        R"({"scene": "GamePlay", "objects": [{"name": "Level3", "level": "nowhere.json"}]})");
    Scene s(runner_.engine(), "GamePlay");
    std::vector<std::string> problems;
    EXPECT_FALSE(SceneFile::load(scene, s, problems));
    // The first problem is read below, so the list must not be empty.
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("nowhere.json: cannot be read"), std::string::npos) << problems[0];
}

TEST_F(LevelBuildTest, SceneryCountsStaySane) {
    const auto scene = load();
    for (int n = 0; n < 40; ++n) {
        SceneObject& level = at(*scene, "Levels/Level" + std::to_string(n));
        size_t count = 0;
        // An explicit stack takes the place of recursion. It starts with the level itself, which
        // is therefore included in the count.
        std::vector<const SceneObject*> open{&level};
        while (!open.empty()) {
            const SceneObject* o = open.back();
            open.pop_back();
            ++count;
            for (size_t i = 0; i < o->childCount(); ++i) open.push_back(&o->child(long(i)));
        }
        // Both bounds are exclusive: 51 to 1999 objects pass.
        EXPECT_GT(count, 50u) << n;
        EXPECT_LT(count, 2000u) << n;
    }
}

// Every kind of place the format knows builds into objects the loader takes,
// with the tag the bus scripts compare, on one road.
TEST_F(LevelBuildTest, EveryKindOfPlaceBuildsIntoPlainObjects) {
    size_t count = 0;
    // The count is filled in by the call, and the loop follows the table. A new kind is covered
    // without a change here, unless it needs a field of its own like the three below.
    const PlaceKind* kinds = placeKinds(count);
    json places = json::array();
    for (size_t i = 0; i < count; ++i) {
        // Places stand 30 m apart from 20 m on: 20, 50, 80 and so forth. The 900 m road has room
        // for thirty of them, the last at 890 m; with more kinds it has to grow.
        json place = {{"kind", kinds[i].name}, {"at", 20.0 + 30.0 * double(i)}};
        // This kind is given its tag in the description, and the tag is later expected on the
        // built object.
        if (std::string_view(kinds[i].name) == "stop") place["tag"] = "StayNine";
        // Two waiting passengers, which the child count near the end relies on.
        if (std::string_view(kinds[i].name) == "pickPassengers") place["waiting"] = 2;
        if (std::string_view(kinds[i].name) == "traffic")
            place["path"] = json::parse("[[0, 0], [20, 0]]");
        places.push_back(place);
    }
    // An aeroplane flies only in levels 15 to 24.
    json level = {{"level", 15}, {"setting", "harbour"}, {"places", places}};
    level["road"] = json::parse(R"({"pieces": [{"straight": 900}]})");
    const auto description = test::writeDescription("every_kind", level.dump());
    // The templates are included by their full location, because the scene itself is written
    // elsewhere.
    const auto templates = test::sourceDir() / "content" / "templates";
    const auto scene = test::writeDescription(
        "every_kind_scene",
        json({{"scene", "GamePlay"},
              {"include",
               {(templates / "level.json").string(), (templates / "figures.json").string()}},
              {"objects", json::parse(R"([{"name": "Checkpoints"}, {"name": "Buses"},
                  {"name": "Managers", "children": [{"name": "GameManager"}]},
                  {"name": "Wash", "children": [{"name": "Water_Prticles"},
                                                {"name": "Garage_Wash_Object"}]},
                  {"name": "Props", "children": [{"name": "Wings"}, {"name": "Ballon"}]},
                  {"name": "Cameras", "children": [{"name": "CamBallon"}]}])")}})
            .dump());
    // The scene is read back as JSON and the level added to it, with the description's location
    // filled in from the file written above.
    json withLevel = json::parse(std::ifstream(scene));
    withLevel["objects"].push_back(
        {{"name", "Levels"},
         {"children", json::array({{{"name", "Level15"}, {"level", description.string()}}})}});
    const auto file = test::writeDescription("every_kind_scene", withLevel.dump());
    Scene s(runner_.engine(), "GamePlay");
    std::vector<std::string> problems;
    // The message is evaluated only when the load fails, so reading the first problem does not
    // touch an empty list on success.
    ASSERT_TRUE(SceneFile::load(file, s, problems)) << problems.at(0);
    // Reads the same description again to learn the names, tags and distances the built objects
    // should have.
    std::optional<LevelDescription> built = readLevelDescription(description, problems);
    ASSERT_TRUE(built);
    // The dividing point of the route: places further along than this one are expected in a
    // different group.
    const Place* pickUp = built->find("Pick_Passengers");
    ASSERT_NE(pickUp, nullptr);
    for (const Place& p : built->places) {
        // Kinds with one of these three tags are hazards and are looked up under the props,
        // wherever they stand. This test comes first, so a hazard beyond the pick-up is not
        // expected among the wash road's volumes.
        const bool hazard = std::string_view(p.kind->tag) == "Human" ||
                            std::string_view(p.kind->tag) == "B" ||
                            std::string_view(p.kind->tag) == "Untagged";
        // The garage stands in the group the wash shows (child 2), and the
        // volumes beyond the path passengers' pick-up in the group it shows
        // (child 1).
        const std::string group = hazard                                       ? "Props/Hazards/"
                                  : std::string_view(p.kind->name) == "garage" ? "PathPassengers/"
                                  : p.at > pickUp->at                          ? "WashRoad/"
                                                                               : "Road/";
        // The group is part of the path, so a place built into the wrong group counts as missing.
        SceneObject* o = s.find("Levels/Level15/" + group + p.name);
        ASSERT_NE(o, nullptr) << p.kind->name;
        EXPECT_EQ(o->tag(), p.tag) << p.kind->name;
        EXPECT_NE(o->get<Collider>(), nullptr)
            << p.kind->name << ": every place is something the bus meets";
    }
    EXPECT_EQ(s.find("Levels/Level15/PathPassengers")->childCount(), 3u)
        << "two walkers and the garage";
    EXPECT_NE(s.find("Levels/Level15/PickScene")->findComponent("RideOn"), nullptr)
        << "the pick-up scene gives the bus back";
    // The car's path follows the road with a point every few metres, and a
    // path that does not come back to its start is driven once.
    EXPECT_EQ(s.find("Levels/Level15/Props/Hazards/Traffic0_Path")->childCount(), 4u);
    EXPECT_FALSE(s.find("Levels/Level15/Props/Hazards/Traffic0")->require<PathMover>("PathMover").loop);
    // Joined into one text, so a failure prints the full list of problems and not just their
    // number.
    EXPECT_EQ(joinedProblems(checkLevel(*built)), "");
}

}  // namespace
}  // namespace busline::world
