/*
 * Ties each option of headless play to a field of the caller's LevelPlayOptions, with its help
 * text and, for numbers, the range accepted. The fields' initial values are the defaults, so an
 * option not given leaves its field as it was. No row sets oneBus, so whoever reads the table has
 * to fill it in.
 */
#include "app/LevelPlayOptions.h"

#include <limits>

namespace busline::app {

namespace {

// The longest stretch of game time an option may ask for: a day.
constexpr double kMostGameSeconds = 86400.0;
// As a double, 2^63 - 1 rounds to 2^63.
constexpr double kMostSeed = double(std::numeric_limits<long long>::max());
// playAllLevels starts one thread per job. With 40 levels and 4 buses there are 160 runs, so
// workers beyond that find nothing to take.
constexpr int kMostJobs = 1024;

}  // namespace

// The rows point into `o`, so it must outlive them and stay in place. The defaults 0 for jobs and
// -1 for monkey lie below their ranges, which lets them mean "not given".
std::vector<CommandOption> levelPlayOptionTable(LevelPlayOptions& o) {
    return {
        {"--level", &o.level, "Play this level (0 to 39), driven by the autopilot", 0, 39},
        {"--bus", &o.bus, "With this bus of the garage (default 0; with --all, only it)", 0,
         kGarageBuses - 1},
        {"--all", &o.all, "Headless: play every level with every bus, as a table"},
        {"--jobs", &o.jobs,
         "With --all: levels played at once (default: half the cores, at most 6)", 1, kMostJobs},
        {"--blind", &o.blind,
         "Headless: the autopilot drives the road at its planned speeds, blind to hazards and "
         "traffic, as a careless player would"},
        {"--paced", &o.paced,
         "With --all: a run done in under 60 s or over 200 s of game time, or with under 60 s "
         "left, fails too"},
        {"--monkey", &o.monkey, "Random input from this seed instead of the autopilot", 0,
         kMostSeed},
        {"--seconds", &o.seconds, "Game seconds the monkey plays (default 120)", 0,
         kMostGameSeconds},
        {"--bench", &o.bench,
         "Headless, with --all or --level: time the autopilot's runs (game seconds per wall "
         "second, one core) instead of telling them"},
        {"--quiet", &o.quiet, "Print only the closing summary"},
        {"--content", &o.content, "The game's content folder (default: content)"},
        {"--data-dir", &o.dataDir, "Folder of the settings (default: the player's)"},
        {"--record", &o.record, "Write the run's recording to FILE, for `busline replay FILE`"},
        {"--headless", &o.headless, "Play with no window"},
        {"--profile", &o.profile,
         "Print the wall time per engine phase, per script class and per frame at the end (in "
         "the window, F3 shows it live)"},
    };
}

}  // namespace busline::app
