#include "app/GameScripts.h"

#include "menu/MenuScripts.h"
#include "platform/PlatformComponents.h"

namespace busline {

// One line per subsystem; each subsystem lists its own classes.
void registerGameScripts(ScriptRegistry& registry) {
    registerPlatformComponents(registry);
    registerMenuScripts(registry);
}

}  // namespace busline
