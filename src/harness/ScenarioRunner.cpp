/*
 * Gives each call a fresh ScenarioRun, so marks and failures never carry over.
 */
#include "harness/ScenarioRunner.h"

#include "harness/ScenarioRun.h"

namespace busline {

ScenarioRunner::Result ScenarioRunner::run(const std::string& file) const {
    return ScenarioRun(file, registerScripts_, options_).run(file);
}

}  // namespace busline
