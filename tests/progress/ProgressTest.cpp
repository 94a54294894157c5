// The rules on saved progress shared by the menu and the gameplay scene: the
// unlock rule of the three modes, points that never overflow, and the stored
// level and bus read safely.
#include "progress/Progress.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "harness/HeadlessRunner.h"
#include "progress/StoredKeys.h"

namespace busline {
namespace {

// Checks the progress functions on three kinds of store: in-memory ones for the unlock counters, a
// real file for the saved counter, and a headless engine's own store for the chosen level and bus.
// The unlock cases store a counter, call raiseUnlockCounter and compare both the stored value and
// the returned flag. The choice cases store raw numbers, read them through storedLevel and
// storedBus, and count the engine's content errors, since a bad value must both read as 0 and be
// reported.
TEST(ModeOf, SplitsTheFortyLevelsIntoThreeModes) {
    const struct {
        int level;
        int mode;
    } cases[] = {{-1, 0}, {0, 1}, {9, 1}, {10, 2}, {24, 2}, {25, 3}, {39, 3}, {40, 0}};
    for (const auto& c : cases) EXPECT_EQ(progress::modeOf(c.level), c.mode) << c.level;
}

// One row: the counter stored under key, the level passed in, and the counter expected afterwards.
// Equal before and after values also mean that the call must return false.
struct UnlockCase {
    const char* key;
    int before;
    int level;
    int after;
};

class UnlockRule : public testing::TestWithParam<UnlockCase> {};

// The rows fit one comparison: the counter rises by one when level + 1 reaches the counter plus
// the mode's offset. With Level2 at 10, level 24 gives 25 against 10 + 15, so it becomes 11; at 11
// the same level falls short and nothing changes.
TEST_P(UnlockRule, RaisesTheModeCounterOnlyForTheFurthestOpenLevel) {
    const UnlockCase& c = GetParam();
    SettingsStore store = SettingsStore::inMemory();
    store.set(c.key, c.before);
    const bool rose = progress::raiseUnlockCounter(store, c.level);
    EXPECT_EQ(store.get(c.key), c.after);
    EXPECT_EQ(rose, c.after != c.before);
}

// The counters count open buttons from each mode's first button; the second
// and third modes compare against the counter plus 15 and plus 30.
INSTANTIATE_TEST_SUITE_P(
    Modes, UnlockRule,
    testing::Values(UnlockCase{"Level1", 3, 1, 3}, UnlockCase{"Level1", 3, 2, 4},
                    UnlockCase{"Level1", 10, 9, 11}, UnlockCase{"Level1", 11, 9, 11},
                    UnlockCase{"Level2", 1, 10, 1}, UnlockCase{"Level2", 1, 15, 2},
                    UnlockCase{"Level2", 10, 24, 11}, UnlockCase{"Level2", 11, 24, 11},
                    UnlockCase{"Level3", 1, 25, 1}, UnlockCase{"Level3", 1, 29, 1},
                    UnlockCase{"Level3", 1, 30, 2}, UnlockCase{"Level3", 10, 39, 11}));

TEST(UnlockRuleOutsideTheModes, TouchesNoCounter) {
    SettingsStore store = SettingsStore::inMemory();
    for (int level : {-1, 40, 57}) EXPECT_FALSE(progress::raiseUnlockCounter(store, level));
    // hasKey is asked instead of get, because an absent key also reads as 0 and a written 0 would
    // go unnoticed.
    for (auto key : {keys::kLevel1, keys::kLevel2, keys::kLevel3}) EXPECT_FALSE(store.hasKey(key));
}

// An absent counter counts from 0, so level 15 raises it to 1 and not to 2.
TEST(UnlockRuleOnlyTouchesItsOwnMode, OtherCountersStayAbsent) {
    SettingsStore store = SettingsStore::inMemory();
    EXPECT_TRUE(progress::raiseUnlockCounter(store, 15));
    EXPECT_EQ(store.get(keys::kLevel2), 1);
    EXPECT_FALSE(store.hasKey(keys::kLevel1));
    EXPECT_FALSE(store.hasKey(keys::kLevel3));
}

TEST(UnlockRuleSaves, TheRaisedCounterReachesTheFile) {
    const auto file = std::filesystem::path(testing::TempDir()) /
                      ("unlock-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    {
        SettingsStore store(file);
        store.set(keys::kLevel1, 3);
        // With 3 already in the file, the 4 read back later can only come from the raise, after
        // which the test calls no save of its own.
        store.save();
        ASSERT_TRUE(progress::raiseUnlockCounter(store, 2));
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.get(keys::kLevel1), 4);
    std::filesystem::remove(file);
}

TEST(Points, SumsAndDifferencesStopAtTheThirtyTwoBitLimits) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(progress::addPoints(1200, 500), 1700);
    EXPECT_EQ(progress::addPoints(kMax - 10, 500), kMax);
    EXPECT_EQ(progress::addPoints(kMax, kMax), kMax);
    EXPECT_EQ(progress::addPoints(kMin, -1), kMin);
    EXPECT_EQ(progress::subtractPoints(100, 300), -200);
    EXPECT_EQ(progress::subtractPoints(kMin + 5, 10), kMin);
    // The negation of kMin does not fit in 32 bits, so subtracting cannot be done as adding the
    // negated number in that width.
    EXPECT_EQ(progress::subtractPoints(kMax, kMin), kMax);
}

struct StoredChoice : testing::Test {
    HeadlessRunner run;
    size_t reports() { return run.engine().contentErrors().size(); }
};

TEST_F(StoredChoice, AValidLevelAndBusAreReadAsStored) {
    run.store().set(keys::kLevel, 39);
    run.store().set(keys::kBusNo, 2);
    EXPECT_EQ(progress::storedLevel(run.engine()), 39);
    EXPECT_EQ(progress::storedBus(run.engine(), 3), 2);
    EXPECT_EQ(reports(), 0u);
}

TEST_F(StoredChoice, AbsentKeysReadAsZero) {
    EXPECT_EQ(progress::storedLevel(run.engine()), 0);
    EXPECT_EQ(progress::storedBus(run.engine(), 1), 0);
    EXPECT_EQ(reports(), 0u);
}

TEST_F(StoredChoice, OutOfRangeValuesReadAsZeroWithOneReportEach) {
    run.store().set(keys::kLevel, 57);
    run.store().set(keys::kBusNo, 9);
    // Three rounds make six bad reads but only two reports, one for each key, in the order the
    // keys were first read.
    for (int reader = 0; reader < 3; ++reader) {
        EXPECT_EQ(progress::storedLevel(run.engine()), 0);
        EXPECT_EQ(progress::storedBus(run.engine(), 4), 0);
    }
    // Asserted, not expected, because the lines below index both entries.
    ASSERT_EQ(reports(), 2u);
    EXPECT_NE(run.engine().contentErrors()[0].find("\"level\" is 57"), std::string::npos)
        << run.engine().contentErrors()[0];
    EXPECT_NE(run.engine().contentErrors()[1].find("\"BusNo\" is 9"), std::string::npos)
        << run.engine().contentErrors()[1];
}

TEST_F(StoredChoice, ASceneWithoutBusesLeavesTheReportToItsBusList) {
    run.store().set(keys::kBusNo, 0);
    EXPECT_EQ(progress::storedBus(run.engine(), 0), 0);
    EXPECT_EQ(reports(), 0u) << "a stored 0 is not at fault";
}

TEST_F(StoredChoice, TheRangeEndsAreChecked) {
    const struct {
        int level;
        int read;
    } levels[] = {{-1, 0}, {0, 0}, {39, 39}, {40, 0}};
    for (const auto& c : levels) {
        run.store().set(keys::kLevel, c.level);
        EXPECT_EQ(progress::storedLevel(run.engine()), c.read) << c.level;
    }
    // Bus 3 lies outside a list of three, whose positions are 0 to 2, and is the last of a list of
    // four. The second read also shows that the first left the stored 3 in place.
    run.store().set(keys::kBusNo, 3);
    EXPECT_EQ(progress::storedBus(run.engine(), 3), 0) << "a bus number is a position in the list";
    EXPECT_EQ(progress::storedBus(run.engine(), 4), 3);
}

}  // namespace
}  // namespace busline
