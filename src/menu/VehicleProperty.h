// The data record of one garage bus: its name and its price in points. The
// garage shows both under the bus and reads the price when the player buys it.
#pragma once

#include <string>

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class VehicleProperty : public Script<VehicleProperty> {
  public:
    static void describe(ScriptType<VehicleProperty>& t);

    int Price = 0;
    std::string Name;
};

}  // namespace busline
