// How a save combines what a shared store holds with what this game holds,
// key by key. Two games may play on one store at once (two processes on one
// file, two browser tabs on one storage); each keeps the values it read at
// its start, so writing them back as they are would undo the other's
// progress. Every store backend therefore saves in one transaction that
// re-reads the stored value of each key it writes and stores
// mergedValue(rule of the key, stored, seen, ours) instead of ours:
//
//   kLastWriter  a choice (the level to play, the chosen bus, music on or
//                off): this game's value, the last writer's.
//   kAddChange   a balance ("Points"): the stored value plus the change this
//                game made since it last read or wrote the key, held at the
//                32-bit limits, so both games' earnings and spendings count.
//   kLargest     a value that only rises (the unlock counters, a bus owned):
//                the larger of stored and ours, so a save never lowers a
//                counter or takes a bus away.
//
// The rules know nothing of where values live; which key follows which rule
// is the game's to say (MergeRules), a store without rules writes last-writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace busline {

enum class MergeRule { kLastWriter, kAddChange, kLargest };

// The rule of each key; a plain function so a store stays cheap to move.
using MergeRules = MergeRule (*)(std::string_view key);

MergeRule lastWriterWins(std::string_view key);

// `stored`: what the store holds now (nullopt: the key is not stored);
// `seen`: what this game last read from or wrote to the store for the key
// (0 when it never saw it there); `ours`: this game's value.
int32_t mergedValue(MergeRule rule, std::optional<int32_t> stored, int32_t seen, int32_t ours);

}  // namespace busline
