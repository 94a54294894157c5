// What the engine needs of a physics world. The engine owns the frame order
// and the contact events; a backend only moves bodies and says which volumes
// touch. Without a backend the engine still runs, and overlaps can be begun
// and ended by hand (tests and scenarios).
#pragma once

#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace busline {

class Collider;
class Component;
class RigidBody;
class SceneObject;

// The one gravity of every physics world, in metres per second squared.
inline constexpr float kGravity = 9.81f;

// How a raycast vehicle is built on its chassis body. The defaults are those
// of a 12 m city bus.
struct VehicleDesign {
    // Suspension mounting points in the chassis object's space; wheels in
    // front of the chassis origin (z > 0) are the front wheels.
    std::vector<Vec3> wheelPositions{Vec3{-1.05f, 0.6f, 3.6f}, Vec3{1.05f, 0.6f, 3.6f},
                                     Vec3{-1.05f, 0.6f, -2.6f}, Vec3{1.05f, 0.6f, -2.6f}};
    float wheelRadius = 0.5f;
    float suspensionRestLength = 0.35f;
    // Spring rate per kilogram of chassis.
    float suspensionStiffness = 25.0f;
    // How much sideways and driving grip a tyre has.
    float tyreGrip = 1.0f;
};

// What one wheel does over the next step.
struct WheelCommand {
    float drive = 0.0f;  // newtons of engine force, negative backwards
    float brake = 0.0f;  // the most impulse the wheel may use this step to stop rolling
    float steer = 0.0f;  // radians the wheel points, right positive
};

// Where one wheel is after the last step, for the speedometer and a renderer.
struct WheelState {
    bool front = false;
    bool onGround = false;
    float steer = 0.0f;       // radians, right positive
    float rotation = 0.0f;    // radians the wheel has rolled
    float suspension = 0.0f;  // metres the spring is extended
};

// A vehicle as its controller sees it: wheels to command and read back.
class VehicleDrive {
  public:
    virtual ~VehicleDrive() = default;
    virtual int wheelCount() const = 0;
    virtual WheelState wheel(int index) const = 0;
    virtual void command(int index, const WheelCommand& c) = 0;
};

class PhysicsBackend {
  public:
    virtual ~PhysicsBackend() = default;
    // Volumes and bodies join while they are active and enabled.
    virtual void addCollider(Collider& c) = 0;
    virtual void removeCollider(Collider& c) = 0;
    virtual void addBody(RigidBody& b) = 0;
    virtual void removeBody(RigidBody& b) = 0;
    // One fixed step: read transforms of moved objects, integrate, write back.
    virtual void step(float dt) = 0;
    // Every pair of volumes touching after the last step that should produce
    // events (trigger against anything; solid against solid with at least one
    // dynamic body). Order does not matter; the engine sorts.
    virtual void touchingPairs(std::vector<std::pair<Collider*, Collider*>>& out) = 0;

    // A vehicle for `owner`, riding on the body of `chassis`; a backend
    // without vehicles ignores it.
    virtual void attachVehicle(const Component& owner, const SceneObject& chassis,
                               VehicleDesign design) = 0;
    virtual void detachVehicle(const Component& owner) = 0;
    // The vehicle of `owner` while it takes part in the step, else nullptr
    // (not built yet, or its body is kinematic).
    virtual VehicleDrive* vehicle(const Component& owner) = 0;

    // How far a ball of `radius` gets along the segment from -> to before it
    // meets standing scenery (solid volumes that nothing has moved), as a
    // fraction of the segment: 1 when the way is clear. Moving things and
    // bodies are not in its way. A camera uses it to stay out of walls.
    virtual float sweepScenery(Vec3 from, Vec3 to, float radius) = 0;
};

}  // namespace busline
