#include "menu/VehicleProperty.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

void VehicleProperty::describe(ScriptType<VehicleProperty>& t) {
    t.field("Price", &VehicleProperty::Price);
}

}  // namespace busline
