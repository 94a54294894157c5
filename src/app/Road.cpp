/*
 * Ties a recording to the scenario file that drove it, and plays that scenario on a game. driver()
 * writes the file's path and hash as words; fromDriver() reads them back, hashes the file as it is
 * now and hands out the path only if both hashes agree. drive() runs the scenario at such a path.
 */
#include "app/Road.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "game/Fnv1a.h"
#include "harness/ScenarioRun.h"

namespace busline::app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kScenario = "scenario ";

// Hashes the raw bytes, so even a change of white space gives another hash; binary mode keeps line
// ends untranslated.
std::optional<uint64_t> fileHash(const fs::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problem = "cannot read the road scenario \"" + file.string() + "\"";
        return std::nullopt;
    }
    Fnv1a h;
    h.raw(std::string{std::istreambuf_iterator<char>(in), {}});
    return h.value();
}

}  // namespace

std::optional<std::string> Road::driver(const fs::path& content, std::string& problem) {
    std::optional<uint64_t> hash = fileHash(content / kFromContent, problem);
    if (!hash) return std::nullopt;
    return std::string(kScenario) + kFromContent + " " + Fnv1a::hex(*hash);
}

std::optional<fs::path> Road::fromDriver(const std::string& driver, const fs::path& content,
                                         std::string& problem) {
    std::istringstream words(driver);
    std::string kind;
    std::string path;
    std::string hash;
    // kScenario ends in the space that driver() puts before the path, but >> drops it, so it is
    // added back for the comparison. Fewer than three words are refused too.
    if (!(words >> kind >> path >> hash) || kind + " " != kScenario) {
        problem = "the recording names a driver this game does not know: \"" + driver + "\"";
        return std::nullopt;
    }
    const fs::path file = content / path;
    std::optional<uint64_t> now = fileHash(file, problem);
    if (!now) return std::nullopt;
    if (Fnv1a::hex(*now) != hash) {
        problem = "the road scenario \"" + file.string() + "\" changed since the recording (hash " +
                  hash + ", now " + Fnv1a::hex(*now) + ")";
        return std::nullopt;
    }
    return file;
}

ScenarioRunner::Result Road::drive(Game& game, const fs::path& scenario,
                                   std::function<void(const std::string&)> notes) {
    ScenarioRun run(scenario.string(), game);
    run.watchNotes(std::move(notes));
    return run.run(scenario);
}

}  // namespace busline::app
