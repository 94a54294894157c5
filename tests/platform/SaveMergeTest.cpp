// The rules a save merges a shared store's values by, whichever backend holds them.
#include "platform/services/SaveMerge.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace busline {
namespace {

// Runs mergedValue over a table of situations: what the store holds now, what this game last saw
// there, and what it has itself. In these cases kLastWriter takes ours, kAddChange adds the change
// since seen to the stored value, and kLargest keeps the greater of stored and ours.
constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();

struct MergeCase {
    const char* name;
    MergeRule rule;
    // nullopt stands for a key the store does not hold yet; the merge then gives ours.
    std::optional<int32_t> stored;
    int32_t seen;
    int32_t ours;
    int32_t merged;
};

TEST(SaveMerge, CombinesStoredAndOursByTheKeysRule) {
    // Stored 350, seen 200 and ours 300 give 350 + (300 - 200) = 450. A sum may go below zero, but
    // one beyond 32 bits stops at the limit instead of wrapping.
    const MergeCase cases[] = {
        {"a choice is the last writer's", MergeRule::kLastWriter, 7, 3, 5, 5},
        {"a choice not stored yet", MergeRule::kLastWriter, std::nullopt, 0, 5, 5},
        {"points earned by both games", MergeRule::kAddChange, 350, 200, 300, 450},
        {"points spent here, earned there", MergeRule::kAddChange, 350, 2200, 200, -1650},
        {"points unchanged here keep the other's", MergeRule::kAddChange, 350, 200, 200, 350},
        {"points never stored", MergeRule::kAddChange, std::nullopt, 0, 150, 150},
        {"points held at the top", MergeRule::kAddChange, kMost - 10, 0, 100, kMost},
        {"points held at the bottom", MergeRule::kAddChange, kLeast + 10, 100, 0, kLeast},
        {"a counter never lowered", MergeRule::kLargest, 5, 3, 3, 5},
        {"a counter raised here", MergeRule::kLargest, 3, 3, 4, 4},
        {"a counter not stored yet", MergeRule::kLargest, std::nullopt, 0, 2, 2},
        {"a bus owned there stays owned", MergeRule::kLargest, 1, 0, 0, 1},
        {"a bus bought here", MergeRule::kLargest, 0, 0, 1, 1},
    };
    for (const MergeCase& c : cases)
        EXPECT_EQ(mergedValue(c.rule, c.stored, c.seen, c.ours), c.merged) << c.name;
}

TEST(SaveMerge, AStoreWithoutRulesWritesLastWriterWins) {
    EXPECT_EQ(lastWriterWins("Points"), MergeRule::kLastWriter);
}

}  // namespace
}  // namespace busline
