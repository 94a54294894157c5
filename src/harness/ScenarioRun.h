// One run of one scenario file: the headless engine it plays on, the steps'
// actions, the marks that open the ad and log windows, and the bookkeeping of
// content errors (the step each appeared in, and whether a `contentError`
// expectation claimed it). Expectations are checked by ScenarioExpectations.
// Internal to the scenario runner (it pulls in nlohmann/json).
#pragma once

#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "game/Game.h"
#include "harness/HeadlessRunner.h"
#include "harness/ScenarioRunner.h"

namespace busline {

class ScenarioRun {
  public:
    // On an engine of its own: the registered scripts and `options`, or, for a
    // scenario with "physics": true, a Game (every game script and these).
    ScenarioRun(std::string file, const HeadlessRunner::Registration& registerScripts,
                EngineOptions options = {});
    // Reads and runs the scenario; the result holds its failures in step order.
    ScenarioRunner::Result run(const std::string& path);

    // For the steps.
    HeadlessRunner& runner() { return *runner_; }
    Engine& engine() { return runner_->engine(); }
    void pass() { ++result_.passed; }
    void fail(const std::string& text);
    // Passes, or fails with "subject: expected X, got Y".
    void check(bool ok, const std::string& subject, const std::string& expected,
               const std::string& got);
    // Fails the step for every key of `j` not in `allowed`; false if there was one.
    bool allowOnly(const nlohmann::json& j, std::initializer_list<const char*> allowed);
    // The object at the path `j` gives in the current scene; fails the step if
    // there is none, the path is ambiguous, or `j` is not a path.
    SceneObject* object(const nlohmann::json& j);
    // The first component of the registered type on the object at `path`.
    Component* component(const nlohmann::json& path, std::string_view type);
    // The component of `o` a step addresses: of the type its "script" names,
    // if it names one, and the first whose registry entry `has` what the step
    // wants (`what`, for the report when none has).
    Component* addressed(SceneObject& o, const nlohmann::json& step,
                         const std::function<bool(const ScriptInfo&)>& has,
                         const std::string& what);

    size_t adMark() const { return adMark_; }
    size_t logMark() const { return logMark_; }
    // Claims every content error reported so far that contains `text`.
    int claimErrors(const std::string& text);

  private:
    struct Failure {
        int step;
        std::string text;
        size_t order;
    };

    void prepare(const nlohmann::json& scenario);
    bool setUp(const nlohmann::json& scenario, const std::string& folder);
    // The levels the scenario's "GamePlay" builds besides the stored one.
    std::set<int> alsoBuiltLevels(const nlohmann::json& scenario);
    void registerScenes(const nlohmann::json& scenes, const std::string& folder,
                        const std::set<int>& alsoBuilt);
    void runStep(const nlohmann::json& step);
    void act(const std::string& action, const nlohmann::json& step);
    void simple(const std::string& action, const nlohmann::json& value);
    void numbered(const std::string& action, double number);
    void seconds(double seconds);
    void applySettings(const nlohmann::json& settings);
    void setLinks(const nlohmann::json& links);
    void move(const nlohmann::json& step);
    void overlap(const nlohmann::json& pair, bool begin);
    void press(const nlohmann::json& step);
    void call(const nlohmann::json& step);
    void set(const nlohmann::json& step);
    void input(const nlohmann::json& input);
    void noteNewErrors();
    void reportUnclaimedErrors();

    std::string file_;
    HeadlessRunner::Registration registerScripts_;
    EngineOptions options_;
    std::unique_ptr<Game> ownGame_;
    std::unique_ptr<HeadlessRunner> runner_;
    ScenarioRunner::Result result_;
    std::vector<Failure> failures_;
    int step_ = 0;
    std::string note_;
    size_t adMark_ = 0;
    size_t logMark_ = 0;
    std::vector<int> errorSteps_;  // per content error: the step it appeared in
    std::vector<bool> claimed_;
};

}  // namespace busline
