// A coloured on-screen or in-world sprite (markers, icons).
#pragma once

#include "platform/Math.h"
#include "platform/Script.h"

namespace busline {

template <class D>
class ScriptType;

class Sprite : public Script<Sprite> {
  public:
    static void describe(ScriptType<Sprite>& t);
    Color color;
};

}  // namespace busline
