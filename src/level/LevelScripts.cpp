/*
 * Binds the names scenes use to the level's script classes; a class left out of this chain is not
 * registered here under its name.
 */
#include "level/LevelScripts.h"

#include "level/DoorButton.h"
#include "level/GP_UIManager.h"
#include "level/GameManager.h"
#include "level/PartyInvitation.h"
#include "level/RideOn.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void registerLevelScripts(ScriptRegistry& registry) {
    registry.add<GameManager>("GameManager")
        .add<GP_UIManager>("GP_UIManager")
        .add<DoorButton>("DoorButton")
        .add<PartyInvitation>("PartyInvitation")
        .add<RideOn>("RideOn");
}

}  // namespace busline
