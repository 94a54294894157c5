/*
 * Turns a press into calls on other objects' scripts: each wiring entry is resolved at press time,
 * from target to script to operation, and one that fails a check is reported and skipped while
 * later entries still run.
 */
#include "platform/ui/Button.h"

#include "platform/core/Engine.h"

namespace busline {

void Button::describe(ScriptType<Button>& t) {
    t.field("interactable", &Button::interactable).field("pulsing", &Button::pulsing);
}

bool Button::press() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Copy: a handler may rewire or destroy this button.
    const std::vector<ClickWiring> wiring = onClick;
    // Cleared before the handlers run, so one that sets pulsing again is not overruled.
    pulsing = false;
    for (const ClickWiring& w : wiring) {
        SceneObject* target = w.target.get();
        if (!target) {
            engine().reportContentError(this, "a button press",
                                        "click target of \"" + w.operation + "\" is empty");
            continue;
        }
        Component* script = target->findComponent(w.script);
        if (!script) {
            engine().reportContentError(
                this, "a button press",
                "object \"" + target->path() + "\" has no script " + w.script);
            continue;
        }
        // With no such operation, op is null and the argument check is skipped; callOperation()
        // still gets the name.
        const OperationInfo* op = script->info() ? script->info()->operation(w.operation) : nullptr;
        if (const std::string unknown = op ? op->unknownArgument(w.arg) : std::string();
            !unknown.empty()) {
            engine().reportContentError(this, "a button press",
                                        "onClick entry " + std::to_string(&w - wiring.data()) +
                                            ", field \"arg\": " + w.script + "." + unknown);
            continue;
        }
        engine().callOperation(*script, w.operation, w.arg);
    }
    // True means the press was accepted, even if onClick is empty or entries were skipped.
    return true;
}

}  // namespace busline
