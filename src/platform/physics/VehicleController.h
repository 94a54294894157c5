// The bus's drivetrain on a raycast vehicle: reads the driver's controls once
// per physics step and turns them into drive, brakes and steering. It sits on
// the bus body, next to its RigidBody and solid Collider.
//
// Handling of a 12-tonne city bus: gentle acceleration that fades toward the
// top speed, firm brakes, steering that eases in (steerTime from straight to
// full lock) and whose lock falls with speed, so a held key turns the bus as
// much at 60 km/h as a person can follow (steeringLock), and rolling
// resistance that brings a coasting bus to rest. Holding
// the brake while stopped selects reverse. With the engine stopped there is
// no drive, but the brakes and the handbrake still work. A frozen (kinematic)
// bus is out of the physics step, so nothing here moves it. Without a Bullet
// backend the controller does nothing.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/PhysicsBackend.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/core/SteeringLock.h"

namespace busline {

template <class D>
class ScriptType;
class PhysicsBackend;
struct DriveInput;

class VehicleController : public Script<VehicleController> {
  public:
    static void describe(ScriptType<VehicleController>& t);

    bool engineRunning = true;
    // Allows the boost input to raise engine power (nitrous levels).
    bool nitrous = false;
    // Suspension mounting points in the bus's space; z > 0 are the steered
    // front wheels, the others the driven rear wheels. Read when enabled.
    List<Vec3> wheelPositions{VehicleDesign{}.wheelPositions};
    float wheelRadius = VehicleDesign{}.wheelRadius;
    float suspensionRestLength = VehicleDesign{}.suspensionRestLength;
    float suspensionStiffness = VehicleDesign{}.suspensionStiffness;  // per kilogram of bus
    float tyreGrip = VehicleDesign{}.tyreGrip;
    float engineForce = 14000.0f;  // newtons at the driven wheels, all together
    float topSpeedKmh = 90.0f;
    float reverseSpeedKmh = 15.0f;
    float brakeForce = 70000.0f;      // newtons, all wheels together
    float handbrakeForce = 45000.0f;  // newtons, rear wheels together
    float rollingResistance = 0.03f;  // fraction of the bus's weight
    float maxSteerAngle = 50.0f;      // degrees, at walking pace
    float steerTime = 0.33f;          // seconds from straight ahead to full lock
    float nitrousPower = 1.6f;        // engine force and top speed while boosting

    void stopEngine() { engineRunning = false; }
    void setNitrous(bool on) { nitrous = on; }
    // Speed along the bus, forwards or in reverse, as the speedometer shows it.
    float speedKmh() const;
    // The vehicle this controller has the physics build on its bus.
    VehicleDesign design() const;
    // The wheels as the last step left them, in the order of wheelPositions;
    // empty while the physics runs no vehicle (not built yet, or held kinematic).
    std::vector<WheelState> wheelStates() const;

    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;

  private:
    struct Command {
        float drive = 0.0f;      // newtons over the rear wheels, negative in reverse
        float brake = 0.0f;      // newtons over all wheels
        float handbrake = 0.0f;  // newtons over the rear wheels
        float steer = 0.0f;      // share of the lock the wheels should turn, right positive
    };
    Command command(const DriveInput& in, float forwardSpeed) const;

    PhysicsBackend* physics_ = nullptr;
    float wheelbase_ = 0.0f;
    float steer_ = 0.0f;  // share of the lock the wheels are turned now, -1 .. 1 (right positive)
};

}  // namespace busline
