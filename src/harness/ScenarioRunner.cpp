#include "harness/ScenarioRunner.h"

#include "harness/ScenarioRun.h"

namespace busline {

ScenarioRunner::Result ScenarioRunner::run(const std::filesystem::path& file) const {
    return ScenarioRun(file.string(), registerScripts_, options_).run(file);
}

}  // namespace busline
