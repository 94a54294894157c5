// A particle effect that plays while its object is live (confetti, water
// spray, smoke): a renderer draws a cloud of its colour and radius at the
// object. Scripts start and stop it by activating the object.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class ParticleEffect : public Script<ParticleEffect> {
  public:
    static void describe(ScriptType<ParticleEffect>& t);

    Color color;
    float radius = 1.0f;  // metres
};

}  // namespace busline
