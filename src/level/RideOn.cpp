#include "level/RideOn.h"

#include "level/GameManager.h"
#include "platform/core/Animator.h"
#include "platform/core/RigidBody.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/VehicleController.h"

namespace busline {

namespace {

// A passenger whose walk ended this close to the bus's middle is in its seat;
// one who walked out stands at the kerb, further off.
constexpr float kAboard = 3.0f;

bool frozenWithEngineOff(const SceneObject& bus) {
    return bus.require<RigidBody>("RigidBody").isKinematic &&
           !bus.require<VehicleController>("VehicleController").engineRunning;
}

}  // namespace

// No fields: everything it works on is the level controller's.
void RideOn::describe(ScriptType<RideOn>&) {}

void RideOn::update() {
    GameManager* game = GameManager::_Instance.get();
    if (!game || !game->Bus) return;
    const bool holding = frozenWithEngineOff(*game->Bus);
    if (holding && !holding_) walked_.assign(game->Passengers.size(), false);
    holding_ = holding;
    if (!holding || !everyoneThere(*game)) return;
    seatPassengers(*game);
    giveTheBusBack(*game);
    holding_ = false;
}

bool RideOn::everyoneThere(const GameManager& game) {
    bool all = true;
    for (size_t k = 0; k < game.Passengers.size(); ++k) {
        const PathMover& mover = game.Passengers[k]->require<PathMover>("PathMover");
        if (mover.isMoving()) walked_[k] = true;
        all = all && walked_[k] && mover.finished();
    }
    return all;
}

// Aboard, the passengers ride with the bus until the drop-off detaches them.
void RideOn::seatPassengers(GameManager& game) {
    for (ObjectRef& figure : game.Passengers)
        if (figure->parent() != game.Bus.get() &&
            glm::distance(figure->position(), game.Bus->position()) < kAboard)
            figure->setParent(game.Bus.get());
}

void RideOn::giveTheBusBack(GameManager& game) {
    SceneObject& bus = *game.Bus;
    if (game.Doors.validIndex(game.BusNo))
        if (SceneObject* doors = game.Doors[game.BusNo].get()) {
            Animator& animator = doors->require<Animator>("Animator");
            animator.setBool("OpenDoor", false);
            animator.setBool("CloseDoor", true);
        }
    bus.require<RigidBody>("RigidBody").release();
    bus.require<VehicleController>("VehicleController").engineRunning = true;
    game.Follow_Cam->setActive(true);
    game.Drive_Canvs->setActive(true);
    game.Map_GamePlay->setActive(true);
}

}  // namespace busline
