// `busline scenario FILE...`: plays scenario files headless with every game
// script and prints each failure and a closing "N passed, N failed"
// (docs/scenarios.md).
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "game/GameScripts.h"
#include "harness/ScenarioRunner.h"

namespace busline::app {

namespace {

// Plays the files one after another on one runner and adds up their counts: 3 passed, 0 failed and
// then 2 passed, 1 failed print "5 passed, 1 failed" and return 1. A failed check does not keep
// the later files from being played.
int runScenarios(const std::vector<std::string>& files, bool verbose) {
    EngineOptions options;
    options.echoLog = verbose;
    const ScenarioRunner runner(registerGameScripts, options);
    int passed = 0;
    int failed = 0;
    for (const std::string& file : files) {
        const ScenarioRunner::Result result = runner.run(file);
        for (const std::string& line : result.failures) std::cout << line << '\n';
        passed += result.passed;
        failed += result.failed;
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    return failed == 0 ? 0 : 1;
}

}  // namespace

void addScenarioCommand(CLI::App& app, int& status) {
    auto* command = app.add_subcommand("scenario", "Play scenario files headless and check them");
    // The option and the flag write into these when the line is parsed, after this function has
    // returned; the callback's copies of the pointers keep them alive until then. `status` is held
    // by reference, so the caller's variable must outlive the parse.
    auto files = std::make_shared<std::vector<std::string>>();
    auto verbose = std::make_shared<bool>(false);
    command->add_option("FILE", *files, "Scenario files")->required()->check(CLI::ExistingFile);
    command->add_flag("--verbose", *verbose,
                      "Copy each scenario's debug log, content errors included, to standard error");
    command->callback([files, verbose, &status] { status = runScenarios(*files, *verbose); });
}

}  // namespace busline::app
