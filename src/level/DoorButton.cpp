/*
 * Lowers one of the level controller's two door flags whenever the button is enabled.
 */
#include "level/DoorButton.h"

#include "level/GameManager.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void DoorButton::describe(ScriptType<DoorButton>& t) {
    t.field("gameManager", &DoorButton::gameManager)
        .field("stationDoor", &DoorButton::stationDoor)
        .expectFilled("gameManager");
}

void DoorButton::onEnable() {
    // A reference, so the write below reaches the manager's own flag.
    bool& pressed = stationDoor ? gameManager->isEndOpenDoor : gameManager->isOpenDoor;
    pressed = false;
}

}  // namespace busline
