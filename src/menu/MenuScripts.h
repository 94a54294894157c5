// The scripts of the main menu and the garage.
#pragma once

namespace busline {

class ScriptRegistry;

void registerMenuScripts(ScriptRegistry& registry);

}  // namespace busline
