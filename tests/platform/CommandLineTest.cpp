/*
 * Checks a command line parser driven by a table, in which each row ties an option to the variable
 * that receives its value. parse() writes through those pointers and describes each word it cannot
 * take in a list of problems. The Options object must outlive the parser built from its table.
 */
#include "platform/services/CommandLine.h"

#include <gtest/gtest.h>

namespace busline {
namespace {

struct Options {
    bool headless = false;
    int level = 3;
    long long seed = -1;
    double seconds = 120;
    std::string record;
};

// The two numbers in a row are the inclusive range. The seed's limit of 9e18 stays below the
// largest long long, about 9.22e18.
std::vector<CommandOption> table(Options& o) {
    return {
        {"--headless", &o.headless, "no window"},
        {"--level", &o.level, "the level", 0, 39},
        {"--monkey", &o.seed, "a seed", 0, 9e18},
        {"--seconds", &o.seconds, "game seconds", 0, 86400},
        {"--record", &o.record, "a file"},
    };
}

TEST(CommandLineTable, SetsEveryKindOfTargetAndKnowsWhatWasGiven) {
    Options o;
    CommandLine line(table(o));
    std::vector<std::string> problems;
    // Both spellings are mixed here, a separate word and a value after an equals sign; the seed is
    // too large for 32 bits.
    ASSERT_TRUE(line.parse({"--headless", "--level", "17", "--monkey=123456789012", "--seconds",
                            "2.5", "--record", "run.txt"},
                           problems))
        << problems.front();
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.level, 17);
    EXPECT_EQ(o.seed, 123456789012LL);
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.record, "run.txt");
    EXPECT_TRUE(line.given("--level"));
    EXPECT_FALSE(line.given("--bus"));
    EXPECT_NE(line.help().find("--level N  the level (from 0 to 39)"), std::string::npos)
        << line.help();
}

TEST(CommandLineTable, EveryWordItCannotTakeIsAProblemAndLeavesItsTarget) {
    // "-1" is read as the value of --level despite its dash. "1e999" overflows a double, so it is
    // refused as not being a number rather than as out of range.
    const struct {
        std::vector<std::string> words;
        std::string problem;
    } cases[] = {
        {{"--level", "40"}, "--level must be from 0 to 39"},
        {{"--level", "-1"}, "--level must be from 0 to 39"},
        {{"--level", "3x"}, "--level takes a whole number, not \"3x\""},
        {{"--level", "2.5"}, "--level takes a whole number, not \"2.5\""},
        {{"--level"}, "--level needs a value"},
        {{"--seconds", "1e999"}, "--seconds takes a number, not \"1e999\""},
        {{"--seconds", "nan"}, "--seconds takes a number, not \"nan\""},
        {{"--seconds=90000"}, "--seconds must be from 0 to 86400"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--bus", "1"}, "unknown option \"--bus\""},
        {{"play"}, "unknown option \"play\""},
    };
    for (const auto& c : cases) {
        Options o;
        CommandLine line(table(o));
        std::vector<std::string> problems;
        EXPECT_FALSE(line.parse(c.words, problems)) << c.problem;
        // This stops the test before front() is called on an empty vector.
        ASSERT_FALSE(problems.empty()) << c.problem;
        EXPECT_EQ(problems.front(), c.problem);
        EXPECT_EQ(o.level, 3);
        EXPECT_EQ(o.seconds, 120);
    }
}

}  // namespace
}  // namespace busline
