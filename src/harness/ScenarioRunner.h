// Runs scenario files (docs/scenarios.md): each on its own headless engine
// with an in-memory store and a fixed frame time, so a scenario always gives
// the same result. A failed expectation, a step that cannot be done and a
// content error the scenario does not expect are each one failure line,
// "file: step N: ...".
#pragma once

#include <string>
#include <vector>

#include "harness/HeadlessRunner.h"

namespace busline {

class ScenarioRunner {
  public:
    struct Result {
        std::vector<std::string> failures;
        int passed = 0;  // expectations that held
        int failed = 0;  // failure lines
    };

    // `registerScripts` registers the scripts the scenes use (the game's own
    // for `busline scenario`); the built-in components are always there.
    explicit ScenarioRunner(HeadlessRunner::Registration registerScripts,
                            EngineOptions options = {})
        : registerScripts_(std::move(registerScripts)), options_(options) {}

    Result run(const std::string& file) const;

  private:
    HeadlessRunner::Registration registerScripts_;
    EngineOptions options_;
};

}  // namespace busline
