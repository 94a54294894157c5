/*
 * Exposes the price and the name as fields under the strings given here.
 */
#include "menu/VehicleProperty.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

void VehicleProperty::describe(ScriptType<VehicleProperty>& t) {
    t.field("Price", &VehicleProperty::Price);
    t.field("Name", &VehicleProperty::Name);
}

}  // namespace busline
