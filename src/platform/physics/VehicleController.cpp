/*
 * Turns driver input into wheel commands once per physics step. Enabling hands the wheel layout to
 * the physics backend and keeps the backend pointer, which the stepping and query code tests
 * before use. Each fixedUpdate measures the speed along the bus, lets command() decide the total
 * forces without changing any state, eases the steering toward the wanted share, and then splits
 * the totals over the wheels. Only steer_ carries over from one step to the next here.
 */
#include "platform/physics/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/RigidBody.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

namespace {

// Below this forward speed (m/s) the brake pedal selects reverse.
constexpr float kReverseBelow = 0.5f;
// Share of full drive left at `speed` when the limit is `top`: full up to
// half the limit (the engine pulls through the low gears), then fading to
// none at the limit.
float taper(float speed, float top) {
    // Also avoids a division by zero. With a top of 25 and a speed of 20, the share is 2 * (1 -
    // 0.8) = 0.4; a negative speed, rolling against the drive, clamps to full.
    if (top <= 0.0f) return 0.0f;
    return std::clamp(2.0f * (1.0f - speed / top), 0.0f, 1.0f);
}

}  // namespace

void VehicleController::describe(ScriptType<VehicleController>& t) {
    t.field("engineRunning", &VehicleController::engineRunning);
    t.field("nitrous", &VehicleController::nitrous);
    t.field("wheelPositions", &VehicleController::wheelPositions);
    t.field("wheelRadius", &VehicleController::wheelRadius);
    t.field("suspensionRestLength", &VehicleController::suspensionRestLength);
    t.field("suspensionStiffness", &VehicleController::suspensionStiffness);
    t.field("tyreGrip", &VehicleController::tyreGrip);
    t.field("engineForce", &VehicleController::engineForce);
    t.field("topSpeedKmh", &VehicleController::topSpeedKmh);
    t.field("reverseSpeedKmh", &VehicleController::reverseSpeedKmh);
    t.field("brakeForce", &VehicleController::brakeForce);
    t.field("handbrakeForce", &VehicleController::handbrakeForce);
    t.field("rollingResistance", &VehicleController::rollingResistance);
    t.field("maxSteerAngle", &VehicleController::maxSteerAngle);
    t.field("steerTime", &VehicleController::steerTime);
    t.field("nitrousPower", &VehicleController::nitrousPower);
    t.op("stopEngine", &VehicleController::stopEngine);
}

// What the speedometer shows: the speed along the bus, as the wheels turn.
float VehicleController::speedKmh() const {
    const RigidBody* body = object().get<RigidBody>();
    // The dot product drops sideways and vertical motion, and abs makes reversing read as
    // positive.
    return body ? std::abs(glm::dot(body->velocity, object().forward())) * kKmhPerMs : 0.0f;
}

// onEnable passes this on when it attaches the vehicle. The engine, brake and steering fields are
// left out because fixedUpdate reads them afresh each step.
VehicleDesign VehicleController::design() const {
    VehicleDesign d;
    d.wheelPositions = wheelPositions.items();
    d.wheelRadius = wheelRadius;
    d.suspensionRestLength = suspensionRestLength;
    d.suspensionStiffness = suspensionStiffness;
    d.tyreGrip = tyreGrip;
    return d;
}

std::vector<WheelState> VehicleController::wheelStates() const {
    std::vector<WheelState> states;
    VehicleDrive* vehicle = physics_ ? physics_->vehicle(*this) : nullptr;
    if (!vehicle) return states;
    for (int i = 0; i < vehicle->wheelCount(); ++i) states.push_back(vehicle->wheel(i));
    return states;
}

void VehicleController::onEnable() {
    PhysicsBackend* physics = engine().physics();
    if (!physics) return;
    object().require<RigidBody>("RigidBody (the body a VehicleController drives)");
    if (wheelPositions.empty())
        raiseContentError("a VehicleController needs at least one wheel in wheelPositions");
    physics->attachVehicle(*this, object(), design());
    // Set only once the vehicle is attached, so a non-null pointer also tells onDisable that there
    // is something to detach.
    physics_ = physics;
    wheelbase_ = wheelbaseOf(wheelPositions.items());
    steer_ = 0.0f;
}

void VehicleController::onDisable() {
    if (physics_) physics_->detachVehicle(*this);
    physics_ = nullptr;
}

VehicleController::Command VehicleController::command(const DriveInput& in,
                                                      float forwardSpeed) const {
    Command c;
    const bool boosting = nitrous && in.boost;
    const float power = boosting ? nitrousPower : 1.0f;
    // The boost raises the limit as well as the force; otherwise the taper would still cut the
    // drive at the ordinary top speed.
    const float top = topSpeedKmh / kKmhPerMs * power;
    // Any throttle rules out reverse, so pressing both pedals brakes. With the engine off this
    // stays false, and the pedal keeps braking at a standstill.
    const bool reversing =
        engineRunning && in.brake > 0.0f && in.throttle <= 0.0f && forwardSpeed < kReverseBelow;
    if (in.brake > 0.0f && !reversing) c.brake = std::min(in.brake, 1.0f) * brakeForce;
    // In reverse the brake pedal acts as the throttle and c.brake stays 0. The speed is negated so
    // that taper sees a positive value: at 12 km/h backwards with a limit of 15, 0.4 of the force
    // is left.
    if (engineRunning && reversing)
        c.drive = -std::min(in.brake, 1.0f) * engineForce *
                  taper(-forwardSpeed, reverseSpeedKmh / kKmhPerMs);
    else if (engineRunning && c.brake == 0.0f)
        c.drive =
            std::clamp(in.throttle, 0.0f, 1.0f) * engineForce * power * taper(forwardSpeed, top);
    // Comes after the drive is chosen, so that the handbrake overrides it in both directions.
    if (in.handbrake) {
        c.handbrake = handbrakeForce;
        c.drive = 0.0f;
    }
    c.steer = std::clamp(in.steer, -1.0f, 1.0f);
    return c;
}

void VehicleController::fixedUpdate() {
    if (!physics_) return;
    VehicleDrive* vehicle = physics_->vehicle(*this);
    if (!vehicle) return;
    const RigidBody& body = object().require<RigidBody>("RigidBody");
    const float dt = engine().options().fixedStep;
    const float forwardSpeed = glm::dot(body.velocity, object().forward());
    const Command c = command(engine().controls().input(), forwardSpeed);

    const float step = steerTime > 0.0f ? dt / steerTime : 1.0f;
    // Limits the change per step, not the position: with a steerTime of 0.5 and a dt of 0.02, the
    // wheels move at most 0.04 of the lock, both turning in and straightening.
    steer_ += std::clamp(c.steer - steer_, -step, step);
    const float wheelAngle = steer_ * steeringLock(maxSteerAngle, wheelbase_, forwardSpeed);

    const int wheels = vehicle->wheelCount();
    int rear = 0;
    // Counted before the command loop, since each rear wheel's share depends on the total.
    for (int i = 0; i < wheels; ++i) rear += vehicle->wheel(i).front ? 0 : 1;
    // Bullet's brake is the most impulse a wheel may use per step to stop
    // rolling; rolling resistance is a small brake that never lets go.
    const float rolling = rollingResistance * body.mass * kGravity / float(wheels);
    for (int i = 0; i < wheels; ++i) {
        const bool front = vehicle->wheel(i).front;
        float brake = c.brake / float(wheels) + rolling;
        float drive = 0.0f;
        if (!front && rear > 0) {
            brake += c.handbrake / float(rear);
            drive = c.drive / float(rear);
        }
        // Brake is multiplied by dt to make an impulse out of a force, while drive is passed on as
        // a force. Wheel angles go out in radians, and rear wheels stay straight.
        vehicle->command(i, {drive, brake * dt, front ? glm::radians(wheelAngle) : 0.0f});
    }
}

}  // namespace busline
