// Which readings of the countdown label are told: the first, the ten-second
// marks, and standing still and running again, in game time.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/CountdownWatch.h"

namespace busline::test {
namespace {

struct Reading {
    double time;
    const char* text;
    const char* told;  // nullptr: nothing told
};

void play(const std::vector<Reading>& readings) {
    app::CountdownWatch watch;
    for (const Reading& r : readings) {
        const std::optional<std::string> told = watch.observe(r.time, r.text);
        if (r.told) {
            EXPECT_EQ(told.value_or("(nothing)"), r.told) << "at " << r.time;
        } else {
            EXPECT_FALSE(told) << "at " << r.time << ": " << *told;
        }
    }
}

TEST(CountdownWatch, TellsTheFirstReadingAndTheTenSecondMarks) {
    play({
        {0.0, "0 3 : 5 9", "countdown 0 3 : 5 9"},
        {1.0, "0 3 : 5 8", nullptr},
        {1.5, "0 3 : 5 8", nullptr},
        {9.0, "0 3 : 5 1", nullptr},
        {10.0, "0 3 : 5 0", "countdown 0 3 : 5 0"},
        {11.0, "0 3 : 4 9", nullptr},
    });
}

TEST(CountdownWatch, TellsWhenItStandsStillAndWhenItRunsAgain) {
    play({
        {0.0, "0 3 : 4 1", "countdown 0 3 : 4 1"},
        {1.0, "0 3 : 4 0", "countdown 0 3 : 4 0"},
        {2.4, "0 3 : 4 0", nullptr},  // not yet still for 1.5 s
        {2.5, "0 3 : 4 0", "countdown stopped at 0 3 : 4 0"},
        {9.0, "0 3 : 4 0", nullptr},  // told once
        {9.5, "0 3 : 3 9", "countdown running again: 0 3 : 3 9"},
        {10.5, "0 3 : 3 8", nullptr},
    });
}

TEST(CountdownWatch, AResetStartsOverWithTheNextReading) {
    app::CountdownWatch watch;
    watch.observe(0.0, "0 1 : 0 5");
    watch.observe(3.0, "0 1 : 0 5");
    watch.reset();
    EXPECT_EQ(watch.observe(3.1, "0 3 : 5 9").value_or(""), "countdown 0 3 : 5 9");
    EXPECT_FALSE(watch.observe(4.0, "0 3 : 5 9"));
}

}  // namespace
}  // namespace busline::test
