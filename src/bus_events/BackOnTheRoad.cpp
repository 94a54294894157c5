/*
 * Tracks how long the bus has stood still and which checkpoint it last passed, and uses both to
 * put it back on the road on request. The fixed step keeps the timer and the remembered position
 * up to date; recover() reads them, picks the nearest spot on the road's boxes and turns the bus
 * toward the current checkpoint. Level and bus come from the GameManager instance, and lookups
 * that find nothing give null, which the callers check.
 */
#include "bus_events/BackOnTheRoad.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "level/GameManager.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/RigidBody.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

namespace {

constexpr float kRestHeight = 0.15f;  // the bus's origin over the ground, resting on its wheels
constexpr float kHalfBus = 1.5f;      // kept from the road's edge, so all of the bus stands on it

SceneObject* childPath(SceneObject* o, std::initializer_list<const char*> names) {
    // Once a name is missing the pointer stays null through the remaining names, so a null start
    // is fine too.
    for (const char* name : names) o = o ? o->findChild(name) : nullptr;
    return o;
}

bool insideFootprint(const SceneObject& box, const Collider& c, Vec3 p) {
    // Undoing the box's position and rotation lets a turned road piece be tested as an upright
    // rectangle around its collider's centre.
    const Vec3 local = glm::inverse(box.rotation()) * (p - box.position()) - c.center;
    // Height is left out: a bus above or below the piece still counts as over it.
    return std::abs(local.x) <= c.size.x * 0.5f && std::abs(local.z) <= c.size.z * 0.5f;
}

// The point of the box's footprint nearest to `p`, a bus's half width in
// from its sides.
Vec3 nearestOnFootprint(const SceneObject& box, const Collider& c, Vec3 p) {
    Vec3 local = glm::inverse(box.rotation()) * (p - box.position()) - c.center;
    // A piece 8 wide leaves 2.5 to each side of its middle; one narrower than 3 gives 0, which
    // puts the bus on the centre line and keeps the clamp's bounds in order.
    const float across = std::max(0.0f, c.size.x * 0.5f - kHalfBus);
    local.x = std::clamp(local.x, -across, across);
    local.z = std::clamp(local.z, -c.size.z * 0.5f, c.size.z * 0.5f);
    // The top face of the box, so the result lies on the surface.
    local.y = c.size.y * 0.5f;
    return box.position() + box.rotation() * (local + c.center);
}

}  // namespace

void BackOnTheRoad::describe(ScriptType<BackOnTheRoad>& t) {
    t.field("standstillSeconds", &BackOnTheRoad::standstillSeconds)
        .field("standstillSpeed", &BackOnTheRoad::standstillSpeed)
        .op("recover", &BackOnTheRoad::recover);
}

SceneObject* BackOnTheRoad::level() const {
    GameManager* game = GameManager::_Instance.get();
    if (!game || game->levelno < 0 || game->levelno >= int(game->levels.size())) return nullptr;
    return game->levels[size_t(game->levelno)].get();
}

SceneObject* BackOnTheRoad::currentCheckpoint() const {
    SceneObject* level = this->level();
    Scene* scene = engine().scene();
    if (!level || !scene) return nullptr;
    SceneObject* group = scene->find("Checkpoints/" + level->name());
    if (!group) return nullptr;
    // The first active child counts as the current checkpoint, so the order of the children
    // matters if several are active.
    for (const auto& c : group->children())
        if (c->activeSelf()) return c.get();
    return nullptr;
}

bool BackOnTheRoad::onRoad(Vec3 p) const {
    SceneObject* road = childPath(level(), {"Props", "Scenery", "Road"});
    if (!road) return true;  // a level without a built road: nowhere to go back to
    for (const auto& piece : road->children())
        if (const Collider* c = piece->get<Collider>(); c && insideFootprint(*piece, *c, p))
            return true;
    return false;
}

Vec3 BackOnTheRoad::onTheRoadNear(Vec3 p) const {
    SceneObject* road = childPath(level(), {"Props", "Scenery", "Road"});
    if (!road) return p;
    Vec3 best = p;
    // Distances are compared on the flat, so a piece's height does not affect the choice. With no
    // collider on any piece, `p` comes back unchanged.
    float nearest = 1e30f;
    for (const auto& piece : road->children()) {
        const Collider* c = piece->get<Collider>();
        if (!c) continue;
        const Vec3 q = nearestOnFootprint(*piece, *c, p);
        const float d = glm::distance(Vec3{q.x, 0, q.z}, Vec3{p.x, 0, p.z});
        if (d < nearest) {
            nearest = d;
            best = q;
        }
    }
    return best;
}

void BackOnTheRoad::fixedUpdate() {
    GameManager* game = GameManager::_Instance.get();
    SceneObject* bus = game ? game->Bus.get() : nullptr;
    if (!bus) return;
    const RigidBody* body = bus->get<RigidBody>();
    const bool still = !body || glm::length(body->velocity) < standstillSpeed;
    // One step at or above the speed limit starts the count again from zero. A bus without a rigid
    // body counts as still.
    still_ = still ? still_ + engine().options().fixedStep : 0.0;
    // Until a checkpoint has been passed, the level's starting point serves as the place to return
    // to.
    if (!hasReached_ && game->levelno < int(game->Startingpoints.size())) {
        if (SceneObject* start = game->Startingpoints[size_t(game->levelno)].get()) {
            reached_ = start->position();
            hasReached_ = true;
        }
    }
    SceneObject* shown = currentCheckpoint();
    // Only a change of checkpoint goes further. From none to the first, nothing has been passed
    // and `reached_` stays; from the first to the second, the first one's position is stored.
    if (shown == shown_.get()) return;
    if (SceneObject* passed = shown_.get()) {
        reached_ = passed->position();
        hasReached_ = true;
    }
    shown_ = ObjectRef(shown);
}

bool BackOnTheRoad::mayRecover() const {
    GameManager* game = GameManager::_Instance.get();
    SceneObject* bus = game ? game->Bus.get() : nullptr;
    // The small tolerance absorbs rounding in the summed steps, which could otherwise end just
    // short of the limit and cost one more step.
    return bus && bus->activeInHierarchy() && hasReached_ && still_ + 1e-6 >= standstillSeconds &&
           !onRoad(bus->position());
}

void BackOnTheRoad::recover() {
    if (!mayRecover()) return;
    SceneObject& bus = *GameManager::_Instance->Bus;
    const SceneObject* next = currentCheckpoint();
    // Measured from the remembered place, not from where the bus strayed to. With no checkpoint
    // showing, the bus keeps its own direction.
    Vec3 ahead = next ? next->position() - reached_ : bus.forward();
    ahead.y = 0.0f;
    // A checkpoint straight above or at the remembered place gives no direction, so the bus's own
    // is used.
    if (glm::length(ahead) < 1e-3f) ahead = bus.forward();
    // Angle from the z axis toward x: ahead (0, 0, 5) gives 0, ahead (5, 0, 0) gives a quarter
    // turn.
    const float heading = std::atan2(ahead.x, ahead.z);
    const Vec3 at = onTheRoadNear(reached_);
    bus.setPosition(Vec3{at.x, at.y + kRestHeight, at.z});
    bus.setRotation(glm::angleAxis(heading, kWorldUp));
    // Without this the bus would carry its remaining speed into the new place.
    if (RigidBody* body = bus.get<RigidBody>()) body->velocity = Vec3{0.0f};
    // Another recovery needs the full standstill time again.
    still_ = 0.0;
}

}  // namespace busline
