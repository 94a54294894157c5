#include "level/PartyInvitation.h"

#include "level/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/ui/Button.h"

namespace busline {

// No fields: the button it pulses is the one on its own object.
void PartyInvitation::describe(ScriptType<PartyInvitation>&) {}

void PartyInvitation::update() {
    const GameManager* game = GameManager::_Instance.get();
    if (!game) return;
    const bool party = game->levelno >= kFirstLevel && game->levelno <= kLastLevel;
    object().require<Button>("Button").pulsing = party;
    setEnabled(false);
}

}  // namespace busline
