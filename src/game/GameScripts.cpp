/*
 * Runs the registration of each subsystem in turn, with the platform's own components first, to
 * fill the one registry the caller passes in.
 */
#include "game/GameScripts.h"

#include "bus_events/BusEventScripts.h"
#include "characters/CharacterScripts.h"
#include "level/LevelScripts.h"
#include "menu/MenuScripts.h"
#include "platform/PlatformComponents.h"
#include "stops/StopScripts.h"
#include "world/WorldGenerators.h"

namespace busline {

// One line per subsystem; each subsystem lists its own classes.
void registerGameScripts(ScriptRegistry& registry) {
    registerPlatformComponents(registry);
    registerLevelScripts(registry);
    registerMenuScripts(registry);
    registerCharacterScripts(registry);
    registerStopScripts(registry);
    registerBusEventScripts(registry);
    // Takes no registry, so the generators are not recorded in the one passed in.
    world::registerWorldGenerators();
}

}  // namespace busline
