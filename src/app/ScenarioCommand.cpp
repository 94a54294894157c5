// `busline scenario FILE...`: plays scenario files headless with every game
// script and prints each failure and a closing "N passed, N failed"
// (docs/scenarios.md).
#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/GameScripts.h"
#include "harness/ScenarioRunner.h"

namespace busline::app {

namespace {

// Holds standard error shut while it lives: the engine echoes each content
// error there, and the runner already reports the ones that matter.
class QuietErrors {
  public:
    QuietErrors() : saved_(std::cerr.rdbuf(nullptr)) {}
    ~QuietErrors() { std::cerr.rdbuf(saved_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

  private:
    std::streambuf* saved_;
};

int runScenarios(const std::vector<std::string>& files, bool verbose) {
    const ScenarioRunner runner(registerGameScripts);
    int passed = 0;
    int failed = 0;
    for (const std::string& file : files) {
        ScenarioRunner::Result result;
        {
            std::unique_ptr<QuietErrors> quiet =
                verbose ? nullptr : std::make_unique<QuietErrors>();
            result = runner.run(file);
        }
        std::cerr.clear();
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
    auto files = std::make_shared<std::vector<std::string>>();
    auto verbose = std::make_shared<bool>(false);
    command->add_option("FILE", *files, "Scenario files")->required()->check(CLI::ExistingFile);
    command->add_flag("--verbose", *verbose,
                      "Also show the engine's own content error lines on standard error");
    command->callback([files, verbose, &status] { status = runScenarios(*files, *verbose); });
}

}  // namespace busline::app
