/*
 * Exposes a sprite's colour to scripts by name.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

void Sprite::describe(ScriptType<Sprite>& t) {
    t.field("color", &Sprite::color);
}

}  // namespace busline
