// `busline replay FILE [--content DIR]`: plays a recording back headless
// through the same Game (docs/recording.md) and prints the recorded run's
// closing line, "ended in scene ... hash XXXXXXXXXXXXXXXX". Exits with 0 only
// when the replay played every record and ended in the recorded state. A
// recording of other content or another format version is refused with what
// differs; a damaged or cut file is an error naming the file and the record.
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>

#include "app/Commands.h"
#include "game/Fnv1a.h"
#include "recording/Replay.h"
#include "recording/ReplayInput.h"

namespace busline::app {

namespace {

struct ReplayOptions {
    std::string file;
    std::string content;
};

// Plays the recording on `game`; empty when it went as recorded.
std::string playBack(Game& game, ReplayInput& input) {
    std::string problem;
    Replay::play(game, input, problem);
    return problem;
}

int replay(const ReplayOptions& o) {
    const std::string content = GameContent::locate(o.content);
    std::string problem;
    std::optional<Recording> recording = Replay::load(o.file, content, problem);
    if (!recording) {
        std::cerr << problem << '\n';
        return 1;
    }
    Game game(Replay::options(*recording, content));
    for (const std::string& p : game.problems()) std::cerr << p << '\n';
    ReplayInput input(recording->polls, o.file);
    problem = playBack(game, input);
    if (problem.empty() && game.stateHash() != recording->finalHash)
        problem = o.file + ": the replay ended in another state (hash " +
                  Fnv1a::hex(game.stateHash()) + ") than the recorded run (hash " +
                  Fnv1a::hex(recording->finalHash) + ")";
    if (!problem.empty()) std::cerr << problem << '\n';
    std::cout << game.closingLine() << '\n';
    return problem.empty() ? 0 : 1;
}

}  // namespace

void addReplayCommand(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "replay", "Play a recording (busline play --record FILE) back headless and check it");
    auto o = std::make_shared<ReplayOptions>();
    command->add_option("FILE", o->file, "The recording")->required();
    command->add_option("--content", o->content,
                        "The game's content folder the run was recorded on (default: content)");
    command->callback([o, &status] { status = replay(*o); });
}

}  // namespace busline::app
