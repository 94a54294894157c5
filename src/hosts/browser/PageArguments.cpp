/*
 * Turns the page's words into a PageArguments, or into nullopt with a message in problem. The
 * first word must be play; CommandLine then writes the options straight into the result's fields,
 * and rules that span two options are checked after it.
 */
#include "hosts/browser/PageArguments.h"

#include "platform/services/CommandLine.h"

namespace busline::browser {

namespace {

constexpr int kLastLevel = 39;
constexpr int kLastBus = 3;

}  // namespace

std::optional<PageArguments> readPageArguments(const std::vector<std::string>& words,
                                               std::string& problem) {
    if (words.empty() || words[0] != "play") {
        problem = "usage: play [--level N --bus B [--yourself]] [--record FILE] [--fresh]";
        return std::nullopt;
    }
    PageArguments out;
    CommandLine line({
        {"--level", &out.level, "Open on this level (0 to 39), the autopilot driving", 0,
         kLastLevel},
        {"--bus", &out.bus, "With this bus of the garage", 0, kLastBus},
        {"--yourself", &out.yourself, "With --level: the player drives, not the autopilot"},
        {"--record", &out.record, "Write the run's recording to FILE, for `busline replay FILE`"},
        {"--fresh", &out.fresh, "Play a demo player in memory, leaving the stored progress alone"},
        {"--content", &out.content, "The game's content folder"},
    });
    std::vector<std::string> problems;
    if (!line.parse({words.begin() + 1, words.end()}, problems)) {
        for (const std::string& p : problems) problem += (problem.empty() ? "" : "; ") + p;
        return std::nullopt;
    }
    if (out.yourself && !line.given("--level")) problem = "--yourself needs --level";
    // Asks whether the option was given, not for its value, since --bus 0 equals the default.
    if (line.given("--bus") && !line.given("--level")) problem = "--bus needs --level";
    // Any text in problem counts as a refusal, so the caller must pass it in empty.
    if (!problem.empty()) return std::nullopt;
    return out;
}

}  // namespace busline::browser
