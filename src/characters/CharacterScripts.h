// The walkers of passengers and of the driver, and the checkpoint chain.
#pragma once

namespace busline {

class ScriptRegistry;

void registerCharacterScripts(ScriptRegistry& registry);

}  // namespace busline
