#include "menu/VehicleProperty.h"

#include "platform/ScriptRegistry.h"

namespace busline {

void VehicleProperty::describe(ScriptType<VehicleProperty>& t) {
    t.field("Price", &VehicleProperty::Price);
}

}  // namespace busline
