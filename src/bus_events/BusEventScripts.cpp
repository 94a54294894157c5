/*
 * Enters the bus event scripts in the registry, pairing each C++ type with a name.
 */
#include "bus_events/BusEventScripts.h"

#include "bus_events/AI.h"
#include "bus_events/AeroplaneAI.h"
#include "bus_events/BackOnTheRoad.h"
#include "bus_events/BusCollision.h"
#include "bus_events/Bus_Controller.h"
#include "bus_events/RotateCheckpoint.h"
#include "bus_events/Terminal_Barrier_Manager.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void registerBusEventScripts(ScriptRegistry& registry) {
    // The names must stay in step with the strings used in lookups and field checks, such as
    // "RotateCheckpoint" in AI and "AeroplaneAI" in BusCollision.
    registry.add<Bus_Controller>("Bus_Controller")
        .add<BusCollision>("BusCollision")
        .add<Terminal_Barrier_Manager>("Terminal_Barrier_Manager")
        .add<AeroplaneAI>("AeroplaneAI")
        .add<AI>("AI")
        .add<RotateCheckpoint>("RotateCheckpoint")
        .add<BackOnTheRoad>("BackOnTheRoad");
}

}  // namespace busline
