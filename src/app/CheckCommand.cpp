// `busline check FILE...`: loads scene files without running them and holds
// every component to its script's content contract (docs/scene-format.md).
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "game/GameScripts.h"
#include "platform/content/ContentChecker.h"
#include "platform/core/ScriptRegistry.h"
#include "world/LevelCheck.h"

namespace busline::app {

namespace {

// Gathers the problems of the script contracts and of each file, and prints them together at the
// end. Any problem gives status 1, none gives 0. With an empty list the loop is skipped and only
// the contracts are checked.
int check(const std::vector<std::string>& files) {
    ScriptRegistry registry;
    registerGameScripts(registry);
    const ContentChecker checker(registry);
    std::vector<std::string> problems = checker.checkContracts();
    size_t objects = 0;
    size_t components = 0;
    size_t levels = 0;
    for (const std::string& file : files) {
        if (world::isLevelDescription(file)) {
            // A level description has its own checker and is counted apart; the continue below
            // keeps it away from the scene checker.
            for (std::string& p : world::checkLevelFile(file)) problems.push_back(std::move(p));
            ++levels;
            continue;
        }
        ContentChecker::Report report = checker.checkFile(file);
        problems.insert(problems.end(), report.problems.begin(), report.problems.end());
        objects += report.objects;
        components += report.components;
    }
    for (const std::string& p : problems) std::cout << p << '\n';
    if (!problems.empty()) {
        std::cout << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
        return 1;
    }
    // Whatever is not a level description counts as a scene file: 5 files with 2 level
    // descriptions print "checked 3 files (".
    const size_t scenes = files.size() - levels;
    std::cout << "checked " << scenes << (scenes == 1 ? " file (" : " files (") << objects
              << " objects, " << components << " components) against the contracts of "
              << registry.all().size() << " scripts";
    if (levels > 0)
        std::cout << " and " << levels
                  << (levels == 1 ? " level description" : " level descriptions");
    std::cout << ": no problems\n";
    return 0;
}

}  // namespace

void addCheckCommand(CLI::App& app, int& status) {
    auto* command = app.add_subcommand(
        "check", "Load scene files without running them and check every script's content contract");
    // The callback runs after this function has returned, so it shares ownership of the list that
    // the option fills. `status` is captured by reference and must outlive the parsing.
    auto files = std::make_shared<std::vector<std::string>>();
    command
        ->add_option("FILE", *files,
                     "Scene files and level descriptions (none: check the scripts' contracts only)")
        ->check(CLI::ExistingFile);
    command->callback([files, &status] { status = check(*files); });
}

}  // namespace busline::app
