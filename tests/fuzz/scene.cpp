// The scene loader with includes and templates: the input is a scene file,
// then, after lines of "=====", the files "part1.json", "part2.json", ... it
// may include. The game's own template folder is reachable as "templates/"
// and the test fixtures as "fixtures/".
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFolder.h"
#include "game/GameScripts.h"
#include "harness/HeadlessRunner.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Scene.h"

using namespace busline;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFolder folder;
    static HeadlessRunner runner(registerGameScripts);
    const std::filesystem::path& root = folder.fresh();
    std::error_code ec;
    std::filesystem::create_directory_symlink(fuzz::testsFolder() / "../content/templates",
                                              root / "templates", ec);
    std::filesystem::create_directory_symlink(fuzz::testsFolder() / "fixtures", root / "fixtures",
                                              ec);
    const auto files = fuzz::parts(data, size);
    for (size_t i = 1; i < files.size(); ++i)
        fuzz::FuzzFolder::write(root / ("part" + std::to_string(i) + ".json"), files[i]);
    const auto scene = root / "scene.json";
    fuzz::FuzzFolder::write(scene, files[0]);
    std::vector<std::string> problems;
    if (auto name = SceneFile::sceneName(scene, problems)) {
        Scene built(runner.engine(), *name);
        SceneFile::load(scene, built, problems);
    }
    return 0;
}
