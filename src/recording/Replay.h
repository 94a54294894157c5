// Recording and replaying a run of the game. A recording names what the run
// started on; a replay starts a game on exactly that (the same content,
// checked by its hash, an in-memory store holding the recorded settings, the
// recorded frame time) with the recording as its player, so it ends in the
// same state, hash for hash, and never touches the player's saved progress.
#pragma once

#include <optional>
#include <string>

#include "game/Game.h"
#include "recording/Recording.h"
#include "recording/ReplayInput.h"

namespace busline {

class Replay {
  public:
    // The header of a recording of `game` as it is now, before it starts.
    static std::optional<RecordingHeader> header(const Game& game, int level, int bus,
                                                 std::string& problem);
    // Reads `file` and refuses it, with a message saying what differs, when it
    // was recorded on other content than `content` holds now.
    static std::optional<Recording> load(const std::string& file,
                                         const std::string& content,
                                         std::string& problem);
    // A game started as the recorded one was.
    static GameOptions options(const Recording& recording, const std::string& content);
    // Starts the game and runs frames until every record is played; false,
    // with the problem, when the game asked for input another way than recorded.
    static bool play(Game& game, ReplayInput& input, std::string& problem);
};

}  // namespace busline
