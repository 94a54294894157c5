/*
 * Exposes the sprite's colour as a field named "color".
 */
#include "platform/Sprite.h"

#include "platform/ScriptRegistry.h"

namespace busline {

void Sprite::describe(ScriptType<Sprite>& t) {
    t.field("color", &Sprite::color);
}

}  // namespace busline
