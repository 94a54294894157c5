/*
 * Exposes a label's text to scripts by name.
 */
#include "platform/ui/TextLabel.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

void TextLabel::describe(ScriptType<TextLabel>& t) {
    t.field("text", &TextLabel::text);
}

}  // namespace busline
