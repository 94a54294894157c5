// The `expect` steps of a scenario (docs/scenarios.md): each names a subject
// (an object, a field, a widget, the ads, the log, the clock, the store...)
// and the properties it must have; each property checked counts as one
// expectation of the run. Internal to the scenario runner.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace busline {

class ScenarioRun;

class ScenarioExpectations {
  public:
    explicit ScenarioExpectations(ScenarioRun& run) : run_(run) {}

    void check(const nlohmann::json& expect);

  private:
    void object(const nlohmann::json& e);
    void field(const nlohmann::json& e, const std::string& kind);
    void tally(const nlohmann::json& e, const std::string& kind);
    void text(const nlohmann::json& e);
    void slider(const nlohmann::json& e);
    void animator(const nlohmann::json& e);
    void audio(const nlohmann::json& e);
    void adCalls(const nlohmann::json& e, bool exact);
    void banner(const nlohmann::json& e);
    void log(const nlohmann::json& e, bool containing);
    void contentError(const nlohmann::json& e);
    void setting(const nlohmann::json& e);
    void engineState(const std::string& subject, const nlohmann::json& e);

    ScenarioRun& run_;
};

}  // namespace busline
