// A coloured on-screen or in-world sprite (markers, icons).
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class Sprite : public Script<Sprite> {
  public:
    static void describe(ScriptType<Sprite>& t);
    Color color;
};

}  // namespace busline
