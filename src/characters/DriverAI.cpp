/*
 * Walks the driver to the bus one step per frame and then swaps his figure for the start button.
 * Nothing happens until MoveToward raises a flag; from then on each update moves, turns and
 * measures, and ends in board once he is close enough.
 */
#include "characters/DriverAI.h"

#include <string>

#include "level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

void DriverAI::describe(ScriptType<DriverAI>& t) {
    t.field("MoveToPoint", &DriverAI::MoveToPoint)
        .field("Speed", &DriverAI::Speed)
        .field("BusDistance", &DriverAI::BusDistance)
        .field("Driver", &DriverAI::Driver)
        .field("Start_btn", &DriverAI::Start_btn)
        .state("MoveTo", &DriverAI::walking)
        .op("MoveToward", &DriverAI::MoveToward)
        .expectFilled("MoveToPoint")
        .expectFilled("Driver")
        .expectFilled("Start_btn");
}

void DriverAI::onStart() {
    MoveTo = false;
    anim = Ref<Animator>(object().get<Animator>());
    anim.setFieldName("anim");
}

void DriverAI::MoveToward() {
    MoveTo = true;
}

void DriverAI::update() {
    if (!MoveTo) return;
    anim->setBool("Walk", true);
    engine().published().set("driverWalking", 1.0);
    const int busNo = GameManager::_Instance->BusNo;
    const Vec3 aim = MoveToPoint[busNo]->position();
    SceneObject& self = object();
    // The step scales with frame time: at speed 1 a 0.02 s frame moves him 0.02 units, so from 3
    // units away he boards after about 2.5 s.
    self.moveTowards(aim, Speed * engine().clock().deltaTime());
    engine().log().write(std::to_string(busNo));
    self.lookAt(aim);
    if (glm::distance(self.position(), aim) <= BusDistance)
        board();
    else
        engine().published().cue("passengers");
}

void DriverAI::board() {
    anim->setBool("Walk", false);
    // Reset before the figure is hidden, because update raises it on each walking frame and will
    // not run again to lower it.
    engine().published().set("driverWalking", 0.0);
    Driver->setActive(false);
    Start_btn->setActive(true);
}

}  // namespace busline
