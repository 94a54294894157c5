/*
 * Checks what was typed for `busline play` and answers with a line saying what is wrong, or an
 * empty string when nothing is. The two number checks work on the raw text, so they can quote it
 * back. refusedPlayChoice looks at the options together: it walks a table of refused combinations
 * and, if none applies, checks the data folder.
 */
#include "app/OptionChecks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace busline::app {

// The whole text has to be used up: "12x" stops at the x and is refused. Empty text needs its own
// test, because there the end pointer equals the start and would pass.
std::string wholeNumberProblem(const std::string& text, long long least, long long most) {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size()) return text + " is not a number";
    // On overflow strtoll returns the nearest limit: 99999999999999999999 becomes
    // 9223372036854775807, which would pass if `most` were that large. ERANGE catches it.
    if (errno == ERANGE || value < least || value > most)
        return "must be " + std::to_string(least) + " to " + std::to_string(most) + ", not " + text;
    return {};
}

std::string secondsProblem(const std::string& text, double most) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan", and turns "1e999" into infinity. The finite test matters
    // most for nan, which compares false with both bounds below and would get through.
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value))
        return text + " is not a number";
    if (value < 0.0 || value > most)
        return "must be 0 to " + std::to_string((long long)most) + " seconds, not " + text;
    return {};
}

namespace {

// One refused combination. The tests capture nothing, so they convert to plain function pointers
// and the table can be constexpr.
struct Refusal {
    bool (*applies)(const PlayChoices&);
    const char* line;
};

// In the order a reader would meet them; the first that applies is told.
constexpr Refusal kRefusals[] = {
    {[](const PlayChoices& g) { return g.all && g.level; },
     "--all: plays every level; give --level N or --all, not both"},
    {[](const PlayChoices& g) { return g.all && g.monkey; },
     "--monkey: --all plays every level by the autopilot; give --level N to play a monkey"},
    {[](const PlayChoices& g) { return g.all && g.record; },
     "--record: --all plays many runs; give --level N to record one"},
    {[](const PlayChoices& g) { return (g.all || g.bench) && g.screenshot; },
     "--screenshot: --all and --bench play headless and draw nothing"},
    {[](const PlayChoices& g) { return g.jobs && !g.all; },
     "--jobs: only --all plays levels at once"},
    {[](const PlayChoices& g) { return g.paced && !g.all; },
     "--paced: only --all judges the pace of its runs"},
    {[](const PlayChoices& g) { return g.bench && !g.level && !g.all; },
     "--bench: give --level N or --all to time"},
    {[](const PlayChoices& g) { return g.bench && (g.monkey || g.record); },
     "--bench: times the autopilot alone, without --monkey or --record"},
    {[](const PlayChoices& g) { return g.seconds && !g.monkey; },
     "--seconds: only a monkey plays for a set time; give --monkey SEED"},
    {[](const PlayChoices& g) { return g.headless && g.screenshot; },
     "--screenshot: headless play draws nothing; drop --headless"},
    {[](const PlayChoices& g) { return g.headless && g.yourself; },
     "--yourself: headless play is driven by the autopilot or a monkey; drop --headless"},
    {[](const PlayChoices& g) { return g.headless && g.fullscreen; },
     "--fullscreen: headless play opens no window; drop --headless"},
    {[](const PlayChoices& g) { return g.window && !g.all && !g.bench && g.record; },
     "--record: only headless play records; add --headless"},
    {[](const PlayChoices& g) { return g.window && !g.all && !g.bench && !g.level && g.yourself; },
     "--yourself: give --level N to drive it yourself (from the menu you always do)"},
    {[](const PlayChoices& g) { return g.window && !g.all && !g.bench && !g.level && g.monkey; },
     "--monkey: in the window, give --level N for the monkey to play"},
    {[](const PlayChoices& g) { return g.window && !g.all && !g.bench && !g.level && g.bus; },
     "--bus: in the window, give --level N to play with it (the menu's garage picks the bus)"},
};

// Refuses only a path that exists and is something else, such as a file. An empty or missing path
// passes, and stat follows links, so a link to a folder passes too.
std::string dataDirProblem(const std::string& folder) {
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0) return {};
    if (S_ISDIR(info.st_mode)) return {};
    return "--data-dir: " + folder + " is not a folder";
}

}  // namespace

// Tells one problem at a time: --all with both --level and --monkey gets only the --level line, as
// its row stands first. The disk is looked at only once the combination is accepted.
std::string refusedPlayChoice(const PlayChoices& given) {
    for (const Refusal& r : kRefusals)
        if (r.applies(given)) return r.line;
    return dataDirProblem(given.dataDir);
}

}  // namespace busline::app
