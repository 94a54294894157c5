#include "platform/PlatformComponents.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/ChaseCamera.h"
#include "platform/Collider.h"
#include "platform/PathContainer.h"
#include "platform/PathMover.h"
#include "platform/RigidBody.h"
#include "platform/ScriptRegistry.h"
#include "platform/Slider.h"
#include "platform/Sprite.h"
#include "platform/TextLabel.h"
#include "platform/VehicleController.h"

namespace busline {

void registerPlatformComponents(ScriptRegistry& registry) {
    registry.add<Animator>("Animator")
        .add<AudioSource>("AudioSource")
        .add<Button>("Button")
        .add<ChaseCamera>("ChaseCamera")
        .add<Collider>("Collider")
        .add<PathContainer>("PathContainer")
        .add<PathMover>("PathMover")
        .add<RigidBody>("RigidBody")
        .add<Slider>("Slider")
        .add<Sprite>("Sprite")
        .add<TextLabel>("TextLabel")
        .add<VehicleController>("VehicleController");
}

}  // namespace busline
