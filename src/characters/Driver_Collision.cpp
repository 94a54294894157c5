#include "characters/Driver_Collision.h"

#include "characters/MyPathManager.h"
#include "level/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

namespace {

constexpr const char* kDriverPoint = "DriverPoint";
// The overlay comes up this long after the volume, and the controller's
// own DelayDriver takes it down again four seconds later.
constexpr double kOverlayDelay = 1.0;

}  // namespace

void Driver_Collision::describe(ScriptType<Driver_Collision>& t) {
    t.sequence("DelayDriver_2", &Driver_Collision::DelayDriver_2).expectTags({kDriverPoint});
}

void Driver_Collision::onTriggerEnter(SceneObject& other) {
    if (!other.compareTag(kDriverPoint)) return;
    other.setActive(false);  // each volume reacts once
    startSequence(DelayDriver_2());
    MyPathManager::_instance->GoToNextCheckPoint();
}

TimedSequence Driver_Collision::DelayDriver_2() {
    {
        GameManager& gm = *GameManager::_Instance;
        // Owned by the controller, so the overlay goes down even if the driver is gone.
        gm.startSequence(gm.DelayDriver());
    }
    co_await waitSeconds(kOverlayDelay);
    GameManager& gm = *GameManager::_Instance;
    gm.BlacknWhite_Panel->setActive(true);
    gm.Follow_Cam->setActive(true);
    gm.Drive_Canvs->setActive(true);
}

}  // namespace busline
