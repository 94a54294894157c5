#include "platform/PlatformComponents.h"

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Collider.h"
#include "platform/RigidBody.h"
#include "platform/ScriptRegistry.h"
#include "platform/Slider.h"
#include "platform/Sprite.h"
#include "platform/TextLabel.h"

namespace busline {

void registerPlatformComponents(ScriptRegistry& registry) {
    registry.add<Animator>("Animator")
        .add<AudioSource>("AudioSource")
        .add<Button>("Button")
        .add<Collider>("Collider")
        .add<RigidBody>("RigidBody")
        .add<Slider>("Slider")
        .add<Sprite>("Sprite")
        .add<TextLabel>("TextLabel");
}

}  // namespace busline
