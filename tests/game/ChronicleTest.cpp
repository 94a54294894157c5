// The narration's output: a second's events gathered and printed together,
// repeats counted, readings reduced to their last value, times rounded down.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Chronicle.h"

namespace busline::test {
namespace {

using app::Chronicle;

TEST(Chronicle, PrintsASecondOnlyWhenALaterSecondBegins) {
    std::ostringstream out;
    Chronicle c(&out);
    c.add(1.2, "Menu", "first");
    c.add(1.9, "Menu", "second");
    EXPECT_EQ(out.str(), "");
    c.add(2.0, "Menu", "third");
    EXPECT_EQ(out.str(), Chronicle::formatLine(1.2, "Menu", "first") + "\n" +
                             Chronicle::formatLine(1.9, "Menu", "second") + "\n");
    c.flush();
    EXPECT_NE(out.str().find("third"), std::string::npos);
    EXPECT_EQ(c.linesTold(), 3);
}

TEST(Chronicle, CountsRepeatsAndKeepsTheLastReadingAtItsFirstTime) {
    std::ostringstream out;
    Chronicle c(&out);
    c.addRepeating(4.1, "GamePlay", "log \"0\"");
    c.addReading(4.2, "GamePlay", "Timer", "reads 10");
    c.addRepeating(4.3, "GamePlay", "log \"0\"");
    c.addReading(4.4, "GamePlay", "Timer", "reads 11");
    c.addRepeating(4.5, "GamePlay", "log \"0\"");
    c.addRepeating(4.6, "GamePlay", "log \"1\"");
    c.flush();
    EXPECT_EQ(out.str(), Chronicle::formatLine(4.1, "GamePlay", "log \"0\" (x3)") + "\n" +
                             Chronicle::formatLine(4.2, "GamePlay", "reads 11") + "\n" +
                             Chronicle::formatLine(4.6, "GamePlay", "log \"1\"") + "\n");
}

TEST(Chronicle, RepeatsAreCountedWithinTheirSecondOnly) {
    std::ostringstream out;
    Chronicle c(&out);
    c.addRepeating(0.5, "S", "log \"0\"");
    c.addRepeating(1.5, "S", "log \"0\"");
    c.flush();
    EXPECT_EQ(out.str().find("(x"), std::string::npos);
    EXPECT_EQ(c.linesTold(), 2);
}

TEST(Chronicle, TimesAreShownRoundedDownToTheTenth) {
    struct Case {
        double time;
        const char* shown;
    };
    const Case cases[] = {
        {0.0, "    0.0 s  "},       {2.95, "    2.9 s  "},
        {2.9999999, "    3.0 s  "},  // frame times that add up to just under 3
        {59.96, "   59.9 s  "},     {123.45, "  123.4 s  "},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Chronicle::formatLine(k.time, "Menu", "x"), std::string(k.shown) + "Menu      x")
            << k.time;
}

TEST(Chronicle, AQuietChronicleTellsNothingButCountsItsLines) {
    Chronicle c(nullptr);
    c.add(0.1, "S", "a");
    c.addRepeating(0.2, "S", "b");
    c.addRepeating(0.3, "S", "b");
    c.flush();
    EXPECT_EQ(c.linesTold(), 2);
}

}  // namespace
}  // namespace busline::test
