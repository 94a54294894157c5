/*
 * Enters the engine's own component types in the registry, each under a text name equal to its
 * class name. Each add continues the chain on the result of the one before, so a new component
 * needs its include and one more link.
 */
#include "platform/PlatformComponents.h"

#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/paths/PathContainer.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/ChaseCamera.h"
#include "platform/view/TrackingCamera.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/view/Camera.h"
#include "platform/view/ParticleEffect.h"
#include "platform/view/Visual.h"

namespace busline {

void registerPlatformComponents(ScriptRegistry& registry) {
    // The string, not the C++ type, is what lookups by name go by, as in ContentChecker's
    // registry_.find; renaming a class must leave its string alone, or data that uses the old name
    // no longer finds it.
    registry.add<Animator>("Animator")
        .add<AudioSource>("AudioSource")
        .add<Button>("Button")
        .add<Camera>("Camera")
        .add<ChaseCamera>("ChaseCamera")
        .add<Collider>("Collider")
        .add<ParticleEffect>("ParticleEffect")
        .add<PathContainer>("PathContainer")
        .add<PathMover>("PathMover")
        .add<RigidBody>("RigidBody")
        .add<Slider>("Slider")
        .add<Sprite>("Sprite")
        .add<TextLabel>("TextLabel")
        .add<TrackingCamera>("TrackingCamera")
        .add<UiRect>("UiRect")
        .add<VehicleController>("VehicleController")
        .add<Visual>("Visual");
}

}  // namespace busline
