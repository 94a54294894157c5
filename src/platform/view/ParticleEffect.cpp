/*
 * Exposes the effect's colour and radius to scripts; FrameViewBuilder copies both for live
 * effects.
 */
#include "platform/view/ParticleEffect.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

void ParticleEffect::describe(ScriptType<ParticleEffect>& t) {
    t.field("color", &ParticleEffect::color);
    t.field("radius", &ParticleEffect::radius);
}

}  // namespace busline
