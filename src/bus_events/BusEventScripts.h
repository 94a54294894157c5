// The bus events subsystem: the bus body's event scripts and the props that
// react to the bus.
#pragma once

namespace busline {

class ScriptRegistry;

void registerBusEventScripts(ScriptRegistry& registry);

}  // namespace busline
