// A raycast vehicle on Bullet from the engine's design of it: the one tuning
// of every bus, shared by the backend and by anything that builds the same
// vehicle straight on Bullet to compare against it, so a change of tuning
// moves both.
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/PhysicsBackend.h"

namespace busline {

// Springs and dampers from the design's stiffness, travel from its rest
// length, grip, and a suspension force limit fitted to a chassis of `mass`.
btRaycastVehicle::btVehicleTuning vehicleTuning(const VehicleDesign& design, float mass);

// Adds the design's wheels to `vehicle`, its right, up and forward set to the
// chassis object's x, y and z; wheels ahead of the chassis origin steer.
void addVehicleWheels(btRaycastVehicle& vehicle, const VehicleDesign& design,
                      const btRaycastVehicle::btVehicleTuning& tuning);

}  // namespace busline
