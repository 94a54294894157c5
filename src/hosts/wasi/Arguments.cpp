/*
 * Checks the command word first, then lets CommandLine parse the rest into the result's own
 * fields, and last rejects combinations the module can't run. A failure at any stage returns
 * nullopt with the text in `problem`.
 */
#include "hosts/wasi/Arguments.h"

#include "platform/services/CommandLine.h"

namespace busline::wasi {

namespace {

constexpr const char* kUsage = "usage: play [options] | replay FILE [--content DIR]";

// Two problems "a" and "b" become "a; b"; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& problems) {
    std::string out;
    for (const std::string& p : problems) out += (out.empty() ? "" : "; ") + p;
    return out;
}

}  // namespace

std::optional<Arguments> readArguments(const std::vector<std::string>& args, std::string& problem) {
    Arguments out;
    out.play.headless = false;
    if (args.empty() || (args[0] != "play" && args[0] != "replay")) {
        problem = kUsage;
        return std::nullopt;
    }
    std::vector<std::string> words(args.begin() + 1, args.end());
    const bool replaying = args[0] == "replay";
    // The recording's file counts only directly after `replay`; a first word starting with "--"
    // leaves it empty, which is reported below.
    if (replaying && !words.empty() && words.front().rfind("--", 0) != 0) {
        out.replayFile = words.front();
        words.erase(words.begin());
    }
    CommandLine line(replaying ? std::vector<CommandOption>{{"--content", &out.play.content,
                                                             "The game's content folder"}}
                               : app::levelPlayOptionTable(out.play));
    std::vector<std::string> problems;
    if (!line.parse(words, problems)) {
        problem = joined(problems);
        return std::nullopt;
    }
    if (replaying && out.replayFile.empty()) problem = "replay needs the recording's file";
    // A module plays one level: the host plays --all a level to a module.
    if (out.play.all || out.play.bench)
        problem = "--all and --bench are the host's: the module plays one level";
    // `problem` doubles as the failure flag, so the caller must pass it in empty: leftover text
    // would reject a good command line.
    if (!problem.empty()) return std::nullopt;
    out.command = replaying ? Arguments::Command::Replay : Arguments::Command::Play;
    out.play.headless = replaying || out.play.headless;
    return out;
}

}  // namespace busline::wasi
