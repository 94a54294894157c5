// Broken descriptions, each named with its fault and the place it is at.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "WorldTestSupport.h"
#include "world/LevelCheck.h"

namespace busline::world {
namespace {

using nlohmann::json;

// 200 m north, a right-hand quarter circle of 30 m (47 m), 100 m east: 347 m.
json goodLevel() {
    // The entries of kBroken edit a copy of this by position, so the order matters: places[0] is
    // the stop at 80 m, places[1] the station at 320 m, pieces[1] the arc. A change to the layout
    // here shifts the distances and names their expected reports quote.
    return json::parse(R"({
      "level": 7,
      "setting": "city",
      "road": {"pieces": [{"straight": 200}, {"arc": 90, "radius": 30}, {"straight": 100}]},
      "places": [
        {"kind": "stop", "tag": "StayFive", "at": 80, "waiting": 2},
        {"kind": "station", "at": 320}
      ]
    })");
}

// An empty result means that the level passed. The stem becomes the file's name, which the tests
// look for again in the reports.
std::vector<std::string> check(const std::string& stem, const json& level) {
    return checkLevelFile(test::writeDescription(stem, level.dump(2)));
}

// No problems give an empty string, so a comparison with "" passes for a sound level and prints
// the whole report for a faulty one.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The good example has to pass as it stands. Otherwise a report on a broken copy could come from
// the example and not from the edit made to it.
TEST(LevelCheckTest, TheGamesLevelsAndTheGoodExamplePass) {
    EXPECT_EQ(joined(check("good", goodLevel())), "");
    // 0 to 39 is the whole range of level numbers the check accepts; the level_out_of_range entry
    // below asks for 40 and is refused.
    for (int n = 0; n < 40; ++n) EXPECT_EQ(joined(checkLevelFile(test::contentLevel(n))), "") << n;
}

struct Broken {
    // Serves as the file name of the broken copy and as the label in failure messages, so it must
    // be usable as both.
    const char* stem;
    // A plain function pointer: the lambdas in the table cannot capture anything and work only on
    // the level handed to them.
    void (*breakIt)(json&);
    const char* fault;  // the report line must contain this
};

// A place is called by its tag, or by its index from 0 when its entry cannot be read that far: the
// bare 3 appended after two places is "place 2". The road's length in the first text is 200 + 30 *
// pi / 2 + 100, about 347 m, so a stop at 400 m lies past it.
const Broken kBroken[] = {
    {"past_the_end", [](json& l) { l["places"][0]["at"] = 400; },
     "level 7, place \"StayFive\": is at 400 m, past the end of the road (0 to 347 m)"},
    {"before_the_start", [](json& l) { l["places"][0]["at"] = -5; },
     "place \"StayFive\": is at -5 m, before the start"},
    {"off_the_road", [](json& l) { l["places"][0]["offset"] = 9; },
     "place \"StayFive\": stands 9 m across from the bus's lane, off the road"},
    {"overlapping",
     [](json& l) {
         // Inserted straight after the stop at 80 m, which keeps the distances rising (80, 90,
         // 320): the two stops are too close, but the chain of checkpoints does not run backwards
         // as well.
         l["places"].insert(l["places"].begin() + 1,
                            json::parse(R"({"kind": "stop", "tag": "StaySix", "at": 90})"));
     },
     "place \"StaySix\": overlaps place \"StayFive\""},
    {"turned", [](json& l) { l["places"][0]["turn"] = 10; },
     "place \"StayFive\": faces 10.0 degrees off the road where the bus enters it"},
    {"on_the_bend", [](json& l) { l["places"][0]["at"] = 225; },
     "place \"StayFive\": faces 26.2 degrees off the road"},
    {"turned_station_stays_served_within_four", [](json& l) { l["places"][1]["turn"] = 4.5; },
     "place \"Station\": faces 4.5 degrees off the road"},
    {"chain_backwards", [](json& l) { std::swap(l["places"][0], l["places"][1]); },
     "place \"StayFive\": is a checkpoint at 80 m, listed after \"Station\" at 320 m"},
    {"too_long",
     [](json& l) {
         // 1650 m at 25 km/h (6.94 m/s) take about 237 s, and two stops of 10 s bring that to
         // about 257 s, over the 240 s. The road is 1700 m long so that the station still stands
         // on it.
         l["road"]["pieces"] = json::parse(R"([{"straight": 1700}])");
         l["places"][1]["at"] = 1650;
     },
     "level 7: the route needs about 257 s at 25 km/h with 2 stops of 10 s, more than the "
     "countdown's 240 s"},
    {"no_end", [](json& l) { l["places"].erase(1); }, "level 7: has no place that ends the level"},
    {"station_hall_on_the_road",
     [](json& l) {
         // A left half circle of 11 m, just above the 10.5 m minimum, brings the second straight
         // back parallel to the first, 22 m away. The half circle is about 34.6 m long, so 170 m
         // lies some 35 m into the way back, and what stands beside the road there can reach the
         // way out.
         l["road"]["pieces"] =
             json::parse(R"([{"straight": 100}, {"arc": -180, "radius": 11}, {"straight": 100}])");
         l["places"][1]["at"] = 170;
     },
     "level 7: \"StationHall\" stands on the road at"},
    {"unknown_kind", [](json& l) { l["places"][0]["kind"] = "busStop"; },
     "level 7, place \"StayFive\": unknown kind \"busStop\""},
    {"stop_without_its_tag", [](json& l) { l["places"][0]["tag"] = "Halt"; },
     "place \"Halt\": a stop needs a \"tag\" of its stop"},
    {"station_with_a_stop_tag", [](json& l) { l["places"][1]["tag"] = "StayTwo"; },
     "place \"StayTwo\": a station bears the tag \"Finish\", not \"StayTwo\""},
    {"no_distance", [](json& l) { l["places"][0].erase("at"); },
     "place \"StayFive\": needs \"at\", its distance along the road in metres"},
    {"same_name", [](json& l) { l["places"][1]["name"] = "StayFive"; },
     "place \"StayFive\": the name is used by another place of the level"},
    {"not_an_object", [](json& l) { l["places"].push_back(3); },
     "level 7, place 2: must be an object, got 3"},
    {"unknown_key", [](json& l) { l["places"][0]["distance"] = 80; },
     "place \"StayFive\": unknown key \"distance\""},
    {"tight_arc", [](json& l) { l["road"]["pieces"][1]["radius"] = 6; },
     "level 7, road piece 1: an arc needs a \"radius\" of at least 10.5 metres"},
    // Found by fuzzing: a kind, side or setting that is not a text threw out of the reader.
    {"kind_not_a_text", [](json& l) { l["places"][0]["kind"] = json::array({"Girl"}); },
     "level 7, place 0: \"kind\" must be a text, got [\"Girl\"]"},
    {"side_not_a_text", [](json& l) { l["places"][0]["side"] = 1; },
     "place \"StayFive\": \"side\" must be a text, got 1"},
    {"setting_not_a_text", [](json& l) { l["setting"] = json::object(); },
     "level 7: \"setting\" must be a text, got {}"},
    {"number_past_a_float", [](json& l) { l["start"] = 1e300; },
     "level 7: \"start\" must be a number, got 1e+300"},
    {"size_past_a_float", [](json& l) { l["places"][0]["size"] = json::array({4, 3, 1e300}); },
     "place \"StayFive\": \"size\" must be [across, up, along], each a positive number of metres"},
    {"size_not_positive", [](json& l) { l["places"][0]["size"] = json::array({4, -3, 16}); },
     "place \"StayFive\": \"size\" must be [across, up, along], each a positive number of metres"},
    // Found by fuzzing: an arc of this radius overflowed its count of samples.
    {"arc_past_any_level", [](json& l) { l["road"]["pieces"][1]["radius"] = 3e34; },
     "level 7, road piece 1: takes the road past 20000 metres"},
    // A road of points was capped neither in length nor in count.
    {"points_past_any_level",
     [](json& l) {
         // Only two points, so it is the length of 60000 m that is refused and not the count.
         l["road"] = {{"points", json::array({json::array({0, 0}), json::array({0, 60000})})}};
     },
     "level 7: \"points\" take the road past 20000 metres"},
    {"points_past_counting",
     [](json& l) {
         json points = json::array();
         // The points are 1 m apart, which makes a road of 4999 m: well under the 20000 m limit,
         // so only the count of 5000 is too high.
         for (int i = 0; i < 5000; ++i) points.push_back(json::array({0, i}));
         l["road"] = {{"points", points}};
     },
     "level 7: \"points\" lists 5000 points, more than the 4096 a road may have"},
    {"arc_round_and_round", [](json& l) { l["road"]["pieces"][1]["arc"] = 1e6; },
     "level 7, road piece 1: an arc turns at most 720 degrees"},
    {"unknown_setting", [](json& l) { l["setting"] = "moon"; },
     "level 7: unknown setting \"moon\""},
    {"level_out_of_range", [](json& l) { l["level"] = 40; }, "level 40: \"level\" must be 0 to 39"},
    {"no_road", [](json& l) { l.erase("road"); }, "level 7: needs a \"road\""},
};

// A broken level may earn more than one report. One of them must contain the expected text, while
// every one must name the file and the level.
TEST(LevelCheckTest, EachFaultIsNamedWithItsFileLevelAndPlace) {
    for (const Broken& b : kBroken) {
        // A fresh copy for each entry, so that no edit carries over into the next.
        json level = goodLevel();
        b.breakIt(level);
        const std::vector<std::string> problems = check(b.stem, level);
        bool found = false;
        for (const std::string& p : problems) {
            found = found || p.find(b.fault) != std::string::npos;
            // The start of a report looks like "past_the_end.json: level 7". The number is left
            // out of the search because one entry changes the level itself.
            EXPECT_NE(p.find(std::string(b.stem) + ".json: level "), std::string::npos)
                << b.stem << ": the report names the file and the level: " << p;
        }
        // Also catches an empty report, for which the loop above checks nothing.
        EXPECT_TRUE(found) << b.stem << ": expected a report containing\n  " << b.fault << "\ngot\n"
                           << joined(problems);
    }
}

// Written as raw text, since a json value could not hold the fault: the bracket opened on the
// second line is closed by a brace.
TEST(LevelCheckTest, MalformedFileNamesItsLineAndColumn) {
    const auto file = test::writeDescription("malformed", "{\"level\": 3,\n  \"road\": [}");
    const std::vector<std::string> problems = checkLevelFile(file);
    // Stops the test here unless there is exactly one problem, so problems[0] below exists.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("malformed.json:2:"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("malformed JSON"), std::string::npos) << problems[0];
}

TEST(LevelCheckTest, ALevelFileIsToldFromASceneFile) {
    EXPECT_TRUE(isLevelDescription(test::contentLevel(3)));
    EXPECT_FALSE(isLevelDescription(test::sourceDir() / "content" / "scenes" / "GamePlay.json"));
    // A file that does not parse must give a plain false; an exception would fail the test.
    EXPECT_FALSE(isLevelDescription(test::writeDescription("garbage", "not json")));
}

}  // namespace
}  // namespace busline::world
