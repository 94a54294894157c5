/*
 * Captures what a run starts from as a recording header, and rebuilds a run from such a header.
 * load() yields a recording only if its content hash still matches, options() turns its header
 * into game options, and play() then drives the game from the recorded polls. Failures come back
 * as an empty optional or false, with the reason in `problem`.
 */
#include "recording/Replay.h"

#include "game/ContentHash.h"
#include "game/Fnv1a.h"
#include "recording/RecordingReader.h"

namespace busline {

std::optional<RecordingHeader> Replay::header(const Game& game, int level, int bus,
                                              std::string& problem) {
    RecordingHeader h;
    std::vector<std::string> problems;
    if (!ContentHash::of(game.contentFolder(), h.content, problems)) {
        // Only the first problem is passed on, here and in load().
        problem = problems.front();
        return std::nullopt;
    }
    h.level = level;
    h.bus = bus;
    h.startScene = game.startScene();
    h.frameTime = game.frameTime();
    h.settings = game.engine().store().entries();
    return h;
}

std::optional<Recording> Replay::load(const std::string& file,
                                      const std::string& content, std::string& problem) {
    std::optional<Recording> recording = RecordingReader::read(file, problem);
    if (!recording) return std::nullopt;
    uint64_t now = 0;
    std::vector<std::string> problems;
    if (!ContentHash::of(content, now, problems)) {
        problem = problems.front();
        return std::nullopt;
    }
    if (now != recording->header.content) {
        problem = file + ": recorded on other content (hash " +
                  Fnv1a::hex(recording->header.content) + ") than the content folder \"" +
                  content + "\" holds now (hash " + Fnv1a::hex(now) +
                  "); a replay needs the content it was recorded on";
        return std::nullopt;
    }
    return recording;
}

GameOptions Replay::options(const Recording& recording, const std::string& content) {
    GameOptions o;
    o.content = content;
    o.startScene = recording.header.startScene;
    o.frameTime = recording.header.frameTime;
    for (const auto& [key, value] : recording.header.settings) o.store.set(key, value);
    return o;
}

bool Replay::play(Game& game, ReplayInput& input, std::string& problem) {
    // Set before start(), so a poll made while starting already reads the recording.
    game.setInput(&input);
    game.start();
    while (!input.finished() && input.problem().empty()) game.frame();
    // The loop checks between frames, so the frame that takes the last record still runs to its
    // end, and one more poll in it fails the replay. With no records, no frame runs at all.
    problem = input.problem();
    return problem.empty();
}

}  // namespace busline
