/*
 * Settles the value one key gets in a save from three numbers, keeping no state, so the caller
 * must fetch the stored value itself just before writing.
 */
#include "platform/services/SaveMerge.h"

#include <algorithm>
#include <limits>

namespace busline {

namespace {

int32_t clamped(int64_t v) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return int32_t(std::clamp(v, lo, hi));
}

}  // namespace

MergeRule lastWriterWins(std::string_view) {
    return MergeRule::kLastWriter;
}

int32_t mergedValue(MergeRule rule, std::optional<int32_t> stored, int32_t seen, int32_t ours) {
    switch (rule) {
        case MergeRule::kLastWriter:
            return ours;
        case MergeRule::kAddChange:
            // Widened to 64 bits so neither step can overflow before the clamp; stored 50, seen
            // 100 and ours 130 give 80.
            return clamped(int64_t(stored.value_or(0)) + (int64_t(ours) - seen));
        case MergeRule::kLargest:
            return stored ? std::max(*stored, ours) : ours;
    }
    return ours;
}

}  // namespace busline
