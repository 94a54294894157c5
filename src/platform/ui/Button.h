// An on-screen button. Its click wiring is set in the scene: each entry names
// a target object, a script on it, one of the script's registered operations
// and an optional argument. A press runs the wiring in order, but only while
// the button is interactable and its object active.
#pragma once

#include <string>
#include <vector>

#include "platform/core/InputSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

struct ClickWiring {
    ObjectRef target;
    std::string script;
    std::string operation;
    OperationArg arg;
};

class Button : public Script<Button>, public Pressable {
  public:
    static void describe(ScriptType<Button>& t);

    bool interactable = true;
    // Draws the eye until the button is pressed once; a press clears it.
    bool pulsing = false;
    std::vector<ClickWiring> onClick;

    // Returns false when the press was refused (hidden or not interactable).
    bool press() override;
};

}  // namespace busline
