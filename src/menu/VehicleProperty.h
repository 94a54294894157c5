// The data record of one garage bus: its price in points. The garage reads
// it for the price label and when the player buys the bus.
#pragma once

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class VehicleProperty : public Script<VehicleProperty> {
  public:
    static void describe(ScriptType<VehicleProperty>& t);

    int Price = 0;
};

}  // namespace busline
