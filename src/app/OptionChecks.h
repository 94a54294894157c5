// What the command line's values and combinations must be, apart from how
// the line is parsed: each check returns why a value or a combination is
// refused, in words that name the option, or an empty text when it is fine.
#pragma once

#include <string>
#include <vector>

namespace busline::app {

// A whole number from `least` to `most`: "not a number" or "must be 1 to 64".
std::string wholeNumberProblem(const std::string& text, long long least, long long most);
// Seconds from 0 to `most`; NaN and infinities are not numbers.
std::string secondsProblem(const std::string& text, double most);

// The options of `busline play` that were given, for the combinations check.
struct PlayChoices {
    bool headless = false, window = false;  // window: not headless
    bool level = false, bus = false, all = false, jobs = false, paced = false;
    bool monkey = false, seconds = false, yourself = false, fullscreen = false;
    bool screenshot = false, record = false, bench = false;
    std::string dataDir;
};

// The first combination `busline play` cannot do, as one line naming the
// option and why ("--seconds: only a monkey plays for a set time; give
// --monkey SEED"); empty when it can do them all.
std::string refusedPlayChoice(const PlayChoices& given);

}  // namespace busline::app
