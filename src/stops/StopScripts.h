// The bus's detector and its stop sequences.
#pragma once

namespace busline {

class ScriptRegistry;

void registerStopScripts(ScriptRegistry& registry);

}  // namespace busline
