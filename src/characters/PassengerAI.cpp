/*
 * Walks a figure through the list of points that belongs to the bus in play. MoveToward raises a
 * flag, and each update then picks the list by bus number and takes one step along it. The flag
 * drops at the last point, which ends the walk.
 */
#include "characters/PassengerAI.h"

#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void PassengerAI::describe(ScriptType<PassengerAI>& t) {
    t.field("Speed", &PassengerAI::Speed)
        .field("Distance", &PassengerAI::Distance)
        .field("MoveToPoint_1", &PassengerAI::MoveToPoint_1)
        .field("MoveToPoint_4", &PassengerAI::MoveToPoint_4)
        .field("MoveToPoint_3", &PassengerAI::MoveToPoint_3)
        .field("MoveToPoint_2", &PassengerAI::MoveToPoint_2)
        .state("MoveTo", &PassengerAI::walking)
        .op("MoveToward", &PassengerAI::MoveToward)
        .expectFilled("MoveToPoint_1")
        .expectFilled("MoveToPoint_4")
        .expectFilled("MoveToPoint_3")
        .expectFilled("MoveToPoint_2");
}

void PassengerAI::onStart() {
    MoveTo = false;
    anim = Ref<Animator>(object().get<Animator>());
    anim.setFieldName("anim");
}

void PassengerAI::MoveToward() {
    MoveTo = true;
}

void PassengerAI::update() {
    if (!MoveTo) return;
    // Read every frame: the bus in play is the level controller's to say.
    if (List<ObjectRef>* points = pointsFor(GameManager::_Instance->BusNo)) walkStep(*points);
}

List<ObjectRef>* PassengerAI::pointsFor(int busNo) {
    switch (busNo) {
        case 0:
            return &MoveToPoint_1;
        case 1:
            return &MoveToPoint_4;
        case 2:
            return &MoveToPoint_3;
        case 3:
            return &MoveToPoint_2;
        // A bus number outside 0 to 3 makes update skip the step: the figure stands still but
        // still counts as walking.
        default:
            return nullptr;
    }
}

void PassengerAI::walkStep(List<ObjectRef>& points) {
    SceneObject& self = object();
    // The list must hold at least one point, as this reads it before any check.
    const Vec3 aim = points[count]->position();
    self.moveTowards(aim, Speed * engine().clock().deltaTime());
    anim->setBool("Walk", true);
    // Faces the point it moved towards, even when the next one is chosen below.
    self.lookAt(aim);
    const int last = points.count() - 1;
    // At most one point is passed per frame. With three points last is 2: reaching point 1 moves
    // count to 2, and the walk ends in that same frame only if point 2 is within Distance too. A
    // one-point list never advances and goes straight to the end test.
    if (glm::distance(self.position(), aim) <= Distance && count < last) ++count;
    if (count == last && glm::distance(self.position(), points[count]->position()) <= Distance) {
        anim->setBool("Walk", false);
        MoveTo = false;
        return;
    }
    // Not reached on the frame of arrival, so the cue stops with the walk.
    engine().published().cue("passengers");
}

}  // namespace busline
