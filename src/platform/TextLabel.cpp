/*
 * Exposes the label's string as a field named "text".
 */
#include "platform/TextLabel.h"

#include "platform/ScriptRegistry.h"

namespace busline {

void TextLabel::describe(ScriptType<TextLabel>& t) {
    t.field("text", &TextLabel::text);
}

}  // namespace busline
