// The scripts of level play: the level controller, the result screens and
// the door buttons.
#pragma once

namespace busline {

class ScriptRegistry;

void registerLevelScripts(ScriptRegistry& registry);

}  // namespace busline
