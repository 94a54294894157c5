// The road plain `busline play --headless` drives: the level-3
// road scenario (tests/scenarios/game/level3_road.json beside the content
// folder), played on the game with physics on. It steps frames, presses
// buttons, moves the bus onto the stops and holds the overlaps there, so a
// recording of it names the scenario as its driver ("scenario PATH HASH",
// the path relative to the content folder) and a replay plays it again
// alongside the recorded input stream.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "game/Game.h"
#include "harness/ScenarioRunner.h"

namespace busline::app {

class Road {
  public:
    static constexpr const char* kFromContent = "../tests/scenarios/game/level3_road.json";
    static constexpr int kLevel = 3;
    static constexpr int kBus = 0;

    // The recording's driver words for the road beside `content`; nullopt,
    // with the problem, when the scenario cannot be read.
    static std::optional<std::string> driver(const std::filesystem::path& content,
                                             std::string& problem);
    // The scenario a recording's driver names, checked against its hash.
    static std::optional<std::filesystem::path> fromDriver(const std::string& driver,
                                                           const std::filesystem::path& content,
                                                           std::string& problem);
    // Plays the scenario on the game; `notes` sees each step's note.
    static ScenarioRunner::Result drive(Game& game, const std::filesystem::path& scenario,
                                        std::function<void(const std::string&)> notes = {});
};

}  // namespace busline::app
