#include "menu/LoadingBar.h"

#include <charconv>

#include "platform/core/ScriptRegistry.h"

namespace busline {

void LoadingBar::describe(ScriptType<LoadingBar>& t) {
    t.field("Loading_Slidr", &LoadingBar::Loading_Slidr);
    t.field("Loading_Text", &LoadingBar::Loading_Text);
    t.expectFilled("Loading_Slidr");
    t.expectFilled("Loading_Text");
}

void LoadingBar::update() {
    Loading_Slidr->setValue(Loading_Slidr->value() + 1.0f);
    Loading_Text->text = progressText(Loading_Slidr->value());
}

std::string LoadingBar::progressText(float value) {
    // A bar at zero reads "0", never "-0".
    if (value == 0.0f) value = 0.0f;
    // Fixed notation without a precision is the shortest text that reads back
    // as the same float, and never uses an exponent.
    char digits[64];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
    return std::string(digits, result.ptr) + " % ";
}

}  // namespace busline
