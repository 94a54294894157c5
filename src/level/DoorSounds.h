// The bus's doors as the player hears them: a chime and the hiss of the air
// as they open, the hiss alone as they close, nothing when they already
// stood as asked.
#pragma once

#include "platform/core/Published.h"

namespace busline {

void soundDoors(Published& out, bool wasOpen, bool open);

}  // namespace busline
