/*
 * Adds the four character scripts to the registry, each under a text name that matches its class
 * name; the calls chain on add's result.
 */
#include "characters/CharacterScripts.h"

#include "characters/DriverAI.h"
#include "characters/Driver_Collision.h"
#include "characters/MyPathManager.h"
#include "characters/PassengerAI.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void registerCharacterScripts(ScriptRegistry& registry) {
    registry.add<MyPathManager>("MyPathManager")
        .add<PassengerAI>("PassengerAI")
        .add<DriverAI>("DriverAI")
        .add<Driver_Collision>("Driver_Collision");
}

}  // namespace busline
