// The scenario parser and runner: the input is a scenario file standing
// where the repository's scenarios stand, so the fixture scenes they name
// ("../../fixtures/...") are there. Steps are run on the game's scripts.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFolder.h"
#include "game/GameScripts.h"
#include "harness/ScenarioRunner.h"
#include "platform/content/JsonFile.h"

using namespace busline;

namespace {

// Long waits are correct scenarios that only slow the search down: an input
// asking for more than this many frames or seconds in a step is skipped.
constexpr double kLongestStep = 2000;

bool quick(const nlohmann::json& scenario) {
    if (!scenario.is_object() || !scenario.contains("steps") || !scenario["steps"].is_array())
        return true;
    for (const auto& step : scenario["steps"]) {
        if (!step.is_object()) continue;
        for (const char* key : {"frames", "physicsSteps", "seconds"}) {
            auto it = step.find(key);
            if (it != step.end() && it->is_number() && it->get<double>() > kLongestStep)
                return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFolder folder;
    const std::filesystem::path& root = folder.fresh();
    std::error_code ec;
    std::filesystem::create_directory_symlink(fuzz::testsFolder() / "fixtures", root / "fixtures",
                                              ec);
    const auto file = root / "scenarios" / "fuzz" / "scenario.json";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::FuzzFolder::write(file, bytes);
    nlohmann::json parsed;
    std::vector<std::string> problems;
    if (JsonFile::parse(bytes, file.string(), parsed, problems) && !quick(parsed)) return 0;
    ScenarioRunner(registerGameScripts).run(file);
    return 0;
}
