/*
 * Holds the parts of the bus events that do not depend on which script runs them, so they need no
 * template. The templated base and its scripts call these helpers, which act on the body or marker
 * passed in, or reach the level through the shared instances.
 */
#include "bus_events/BusEventBase.h"

#include "platform/core/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Sprite.h"

namespace busline::bus_events {

GameManager& levelController() {
    return *GameManager::_Instance;
}

GP_UIManager& resultScreens() {
    return *GP_UIManager::_Instance;
}

void freezeBody(SceneObject& body) {
    body.require<RigidBody>("RigidBody").freeze();
}

void releaseBody(SceneObject& body) {
    body.require<RigidBody>("RigidBody").release();
}

void stopBusEngine() {
    levelController().Bus->require<VehicleController>("VehicleController").stopEngine();
}

void pushForward(SceneObject& body) {
    body.require<RigidBody>("RigidBody").addForce(kPushForce * body.forward());
}

void enterDriveZone() {
    // The timer flag is static, so it is set on the class and not through the instance.
    GameManager::m_startTimer = true;
    GameManager& gm = levelController();
    gm.Drive_Cam->setActive(true);
    gm.L1_Cam->setActive(false);
}

void markCovered(SceneObject& marker) {
    marker.require<Sprite>("Sprite").color = Color{0.0f, 1.0f, 0.0f, 1.0f};
}

void markLeft(SceneObject& marker) {
    // The channels run from 0 to 1: 235/255 is about 0.92 and 4/255 about 0.016.
    marker.require<Sprite>("Sprite").color = Color{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
}

}  // namespace busline::bus_events
