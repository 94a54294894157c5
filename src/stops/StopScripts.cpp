/*
 * Enters the bus's detector in the script registry under its class name.
 */
#include "stops/StopScripts.h"

#include "platform/core/ScriptRegistry.h"
#include "stops/BusDetector.h"

namespace busline {

void registerStopScripts(ScriptRegistry& registry) {
    registry.add<BusDetector>("BusDetector");
}

}  // namespace busline
