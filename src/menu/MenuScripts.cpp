/*
 * Enters the menu and garage scripts in the registry under the names given here, by which scene
 * data refers to them; one call of registerMenuScripts covers all six.
 */
#include "menu/MenuScripts.h"

#include "menu/BannerAds.h"
#include "menu/LoadingBar.h"
#include "menu/MM_UIManager.h"
#include "menu/SoundController.h"
#include "menu/Turntable.h"
#include "menu/VehicleProperty.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void registerMenuScripts(ScriptRegistry& registry) {
    registry.add<MM_UIManager>("MM_UIManager")
        .add<BannerAds>("BannerAds")
        .add<SoundController>("SoundController")
        .add<VehicleProperty>("VehicleProperty")
        .add<Turntable>("Turntable")
        .add<LoadingBar>("LoadingBar");
}

}  // namespace busline
