// Every component class of the game, registered in one place for the game,
// the content checker and the scenario runner.
#pragma once

namespace busline {

class ScriptRegistry;

void registerGameScripts(ScriptRegistry& registry);

}  // namespace busline
