// Sits on a door button of the driving screen. A stop shows the button and
// waits for the level controller's door flag; the press raises the flag and
// hides the button (GameManager::OpenDoorFun / EndDoorOpenFun), and showing
// the button again lowers the flag, so each stop waits for a press of its own.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;
class GameManager;

class DoorButton : public Script<DoorButton> {
  public:
    static void describe(ScriptType<DoorButton>& t);

    Ref<GameManager> gameManager;
    // false: the stop's OpenDoor_btn (isOpenDoor); true: the station's
    // EndDoorOpen_btn (isEndOpenDoor).
    bool stationDoor = false;

    void onEnable() override;
};

}  // namespace busline
