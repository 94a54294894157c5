// Registers the engine's own components (widgets, audio, bodies, volumes)
// so scene files can place them like any script.
#pragma once

namespace busline {

class ScriptRegistry;

void registerPlatformComponents(ScriptRegistry& registry);

}  // namespace busline
