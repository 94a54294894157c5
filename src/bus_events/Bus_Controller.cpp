/*
 * Turns the bus's entry into a tagged trigger volume into a level event, by way of one table that
 * pairs tags with handlers from this class and from its base. The handlers work on shared state:
 * the GameManager, the children of the current level object and the bus's own body. The passenger
 * stops end by starting a sequence on the GameManager, and the parking, stunt and garage finishes
 * end at the result screens. The wash starts a timed sequence of this script, which later undoes
 * the hold that the wash set up.
 */
#include "bus_events/Bus_Controller.h"

#include "bus_events/RotateCheckpoint.h"
#include "level/DoorSounds.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

using namespace bus_events;

namespace {

// Needs levelno to be a valid index into levels with a filled entry, since nothing is checked
// here. The handlers address the level's parts by child position, so reordering those children
// changes what they switch.
SceneObject& currentLevel(GameManager& gm) {
    return *gm.levels[gm.levelno];
}

}  // namespace

// One row per tag. Both finish tags share one handler, and the handlers not declared in this
// class, such as push and flyBy, come from BusEventBase.
const Bus_Controller::Entry Bus_Controller::kEntries[] = {
    {"Pick_Passengers", &Bus_Controller::pickPassengers},
    {"Drop_Passengers", &Bus_Controller::dropPassengers},
    {"Force", &Bus_Controller::push},
    {"FinishPark", &Bus_Controller::finishAndHold},
    {"FinishStunt", &Bus_Controller::finishAndHold},
    {"Wingsopen", &Bus_Controller::wingsOpen},
    {"Wingsclose", &Bus_Controller::wingsClose},
    {"Aeroplane_M", &Bus_Controller::flyBy},
    {"Change", &Bus_Controller::driveZone},
    {"Crash", &Bus_Controller::failAtOnce},
    {"Water", &Bus_Controller::water},
    {"BOpen", &Bus_Controller::balloonUp},
    {"Down", &Bus_Controller::balloonDown},
    {"Wash_Point", &Bus_Controller::wash},
    {"Garage_Point", &Bus_Controller::garage},
};

void Bus_Controller::describe(ScriptType<Bus_Controller>& t) {
    t.field("Water_Prticles", &Bus_Controller::Water_Prticles)
        .field("Garage_Wash_Object", &Bus_Controller::Garage_Wash_Object)
        .field("Wings", &Bus_Controller::Wings)
        .field("Ballon", &Bus_Controller::Ballon)
        .field("CamBallon", &Bus_Controller::CamBallon)
        .field("Aeroplne", &Bus_Controller::Aeroplne)
        .sequence("DelayForce", &Bus_Controller::DelayForce)
        .sequence("WingsDelay", &Bus_Controller::WingsDelay)
        .sequence("PlayEnd", &Bus_Controller::PlayEnd)
        .sequence("CarDown", &Bus_Controller::CarDown)
        .sequence("DelayFail", &Bus_Controller::DelayFail)
        .sequence("GoTo_Garage", &Bus_Controller::GoTo_Garage);
    // The child checks name the highest index that showWash touches: 18 effects need child 17 and
    // 4 spinners need child 3.
    t.expectFilled("Water_Prticles")
        .expectChild("Water_Prticles", kWashEffects - 1, "the last wash effect")
        .expectFilled("Garage_Wash_Object")
        .expectChild("Garage_Wash_Object", kWashSpinners - 1, "the last wash spinner")
        .expectFilled("Wings")
        .expectComponent("Wings", "Animator")
        .expectFilled("Ballon")
        .expectFilled("CamBallon")
        .expectComponent("Aeroplne", "AeroplaneAI");
    // Uses the same table as the dispatch, so a tag added there is declared here too.
    declareTags(t, kEntries);
}

// Hands out the GameManager's own field by reference, not a copy, so an assignment through it
// would replace Follow_Cam for its other users as well.
ObjectRef& Bus_Controller::drivingCamera() {
    return levelController().Follow_Cam;
}

void Bus_Controller::onTriggerEnter(SceneObject& volume) {
    dispatch(volume, kEntries);
}

void Bus_Controller::stopForPassengers() {
    GameManager& gm = levelController();
    gm.Map_GamePlay->setActive(false);
    gm.Turbo_Blow_Sound->play();
    stopBusEngine();
}

// The bus in play is picked by BusNo, which must index Buses here and Doors in the two callers.
void Bus_Controller::showPassengerScene() {
    GameManager& gm = levelController();
    freezeBody(object());
    gm.Follow_Cam->setActive(false);
    gm.Drive_Canvs->setActive(false);
    gm.Buses[gm.BusNo]->child(0).setActive(true);
}

void Bus_Controller::pickPassengers(SceneObject& volume) {
    GameManager& gm = levelController();
    stopForPassengers();
    SceneObject& level = currentLevel(gm);
    level.child(4).setActive(true);
    volume.destroy();
    level.child(0).setActive(false);
    level.child(1).setActive(true);
    showPassengerScene();
    // The door flag is read before it is raised, so soundDoors gets the old and the new state.
    // Raising it first would pass true twice and hide the change.
    Animator& doors = gm.Doors[gm.BusNo]->require<Animator>("Animator");
    soundDoors(engine().published(), doors.getBool("OpenDoor"), true);
    doors.setBool("OpenDoor", true);
    // The GameManager owns this sequence, not the bus script, and it starts only when the scene is
    // switched and the doors are told to open.
    gm.startSequence(gm.Passengers_MoveToBus());
}

// The riders stop riding with the bus before they walk off, keeping their
// place in the world.
void Bus_Controller::dropPassengers(SceneObject& volume) {
    GameManager& gm = levelController();
    stopForPassengers();
    for (ObjectRef& rider : gm.Passengers) rider->detach();
    volume.destroy();
    showPassengerScene();
    Animator& doors = gm.Doors[gm.BusNo]->require<Animator>("Animator");
    // Lowered before "OpenDoor" goes up, so the animator is not left with both door flags raised.
    doors.setBool("CloseDoor", false);
    soundDoors(engine().published(), doors.getBool("OpenDoor"), true);
    doors.setBool("OpenDoor", true);
    gm.startSequence(gm.Passengers_DropToBus());
}

// The parking bay and the stunt finish: the bus stops for good and the level
// completes at once.
void Bus_Controller::finishAndHold(SceneObject& volume) {
    stopBusEngine();
    volume.setActive(false);
    freezeBody(object());
    resultScreens().CompleteFun();
}

// The wash holds the bus for 10 seconds of game time with its engine running
// and the countdown untouched; afterwards the bus drives on to the garage.
void Bus_Controller::wash(SceneObject& volume) {
    // Everything switched from here on has its counterpart in GoTo_Garage, apart from the
    // destroyed volume and the level's child 2, which stays active. A new change made for the wash
    // needs its undoing there.
    GameManager& gm = levelController();
    SceneObject& level = currentLevel(gm);
    level.child(0).setActive(false);
    level.child(1).setActive(true);
    level.child(2).setActive(true);
    gm.Drive_Canvs->setActive(false);
    volume.destroy();
    gm.Follow_Cam->setActive(false);
    gm.Map_GamePlay->setActive(false);
    freezeBody(object());
    object().child(0).setActive(true);
    showWash(true);
    startSequence(GoTo_Garage());
}

// Gives control back to the player once the wait is over. The controller and the level are looked
// up after the wait, so the code acts on the level that is current then and holds no reference
// across the pause.
TimedSequence Bus_Controller::GoTo_Garage() {
    co_await waitSeconds(kWashSeconds);
    GameManager& gm = levelController();
    SceneObject& level = currentLevel(gm);
    level.child(0).setActive(false);
    level.child(1).setActive(true);
    gm.Map_GamePlay->setActive(true);
    gm.Drive_Canvs->setActive(true);
    object().child(0).setActive(false);
    gm.Follow_Cam->setActive(true);
    // The body is released only after the map, the controls and the driving camera are back, so
    // the bus cannot move before the player has them.
    releaseBody(object());
    showWash(false);
}

// Switches the sound cue, the effects and the spinners together, so the call with false must
// follow the call with true or the cue stays held. Effects are switched as whole objects, but for
// a spinner only its script is, so the machinery stays in the scene and merely stops turning.
void Bus_Controller::showWash(bool on) {
    engine().published().holdCue("wash", on);
    for (int i = 0; i < kWashEffects; ++i) Water_Prticles->child(i).setActive(on);
    for (int i = 0; i < kWashSpinners; ++i)
        Garage_Wash_Object->child(i).require<RotateCheckpoint>("RotateCheckpoint").setEnabled(on);
}

// The engine keeps running: the garage only completes the level.
void Bus_Controller::garage(SceneObject& volume) {
    // Unlike finishAndHold, this also hides the minimap, and it destroys the volume instead of
    // deactivating it.
    levelController().Map_GamePlay->setActive(false);
    volume.destroy();
    freezeBody(object());
    resultScreens().CompleteFun();
}

}  // namespace busline
