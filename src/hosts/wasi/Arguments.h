// The module's command line, as the host passes it in WASI's arguments:
// `play [--headless] [--level N] [--bus B] [--monkey SEED] [--seconds S]
// [--record FILE] [--data-dir DIR] [--content DIR] [--quiet] [--profile]` and
// `replay FILE [--content DIR]`, read from the same table of options as the
// desktop's command line (LevelPlayOptions.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/LevelPlayOptions.h"

namespace busline::wasi {

struct Arguments {
    enum class Command { Play, Replay } command = Command::Play;
    app::LevelPlayOptions play;  // play: its options, content included
    std::string replayFile;      // replay: the recording
};

// The arguments after the program's name; nullopt, with the problem, when
// they are not a command of the module's.
std::optional<Arguments> readArguments(const std::vector<std::string>& args, std::string& problem);

}  // namespace busline::wasi
