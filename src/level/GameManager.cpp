#include "level/GameManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "level/GP_UIManager.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/paths/PathContainer.h"
#include "platform/paths/PathMover.h"
#include "platform/physics/VehicleController.h"
#include "progress/Progress.h"
#include "progress/StoredKeys.h"

namespace busline {

namespace {

constexpr double kCountdownSeconds = 240.0;
constexpr int kCountdownMinutes = 4;
constexpr const char* kExpiredLabel = "0 0 : 0 0";
// Game_Menu_fun's one argument: the Controls button cycles the steering mode.
constexpr const char* kStepSteeringCommand = "Control";
// In levels 2 to 9, child 2 of the level's root holds its path passengers.
constexpr int kPassengerGroupChild = 2;

bool inRange(int value, int first, int last) {
    return value >= first && value <= last;
}

// A number in the digit pattern "0 0": two places with a space between them
// and a leading zero, so 3 reads "0 3" and 59 reads "5 9".
std::string spacedDigits(int value) {
    return std::to_string(value / 10) + " " + std::to_string(value % 10);
}

}  // namespace

// The class-level reference names itself in reports, so a scene without a
// level controller says so wherever a script reaches for it.
Ref<GameManager> GameManager::_Instance = Ref<GameManager>::named("GameManager::_Instance");
bool GameManager::m_startTimer = false;

void GameManager::describe(ScriptType<GameManager>& t) {
    t.field("Map_GamePlay", &GameManager::Map_GamePlay)
        .field("carController", &GameManager::carController)
        .field("levels", &GameManager::levels)
        .field("Startingpoints", &GameManager::Startingpoints)
        .field("levelno", &GameManager::levelno)
        .field("Buses", &GameManager::Buses)
        .field("Bus", &GameManager::Bus)
        .field("BusNo", &GameManager::BusNo)
        .field("Drive_Cam", &GameManager::Drive_Cam)
        .field("L1_Cam", &GameManager::L1_Cam)
        .field("Sky_Box", &GameManager::Sky_Box)
        .field("Particles", &GameManager::Particles)
        .field("m_timerLabel", &GameManager::m_timerLabel)
        .field("Start_btn", &GameManager::Start_btn)
        .field("Instructionss", &GameManager::Instructionss)
        .field("ishorn", &GameManager::ishorn)
        .field("Follow_Cam", &GameManager::Follow_Cam)
        .field("Drive_Canvs", &GameManager::Drive_Canvs)
        .field("BlacknWhite_Panel", &GameManager::BlacknWhite_Panel)
        .field("OpenDoor_btn", &GameManager::OpenDoor_btn)
        .field("EndDoorOpen_btn", &GameManager::EndDoorOpen_btn)
        .field("isOpenDoor", &GameManager::isOpenDoor)
        .field("isEndOpenDoor", &GameManager::isEndOpenDoor)
        .field("Horn_audio", &GameManager::Horn_audio)
        .field("Turbo_Blow_Sound", &GameManager::Turbo_Blow_Sound)
        .field("HL_Sound", &GameManager::HL_Sound)
        .field("Message_S", &GameManager::Message_S)
        .field("Seatbelt_btn", &GameManager::Seatbelt_btn)
        .field("Ending_Cam", &GameManager::Ending_Cam)
        .field("City_M", &GameManager::City_M)
        .field("Buttonsss", &GameManager::Buttonsss)
        .field("Nos_btn", &GameManager::Nos_btn)
        .field("Mode2", &GameManager::Mode2)
        .field("Healthslider", &GameManager::Healthslider)
        .field("count_change", &GameManager::count_change)
        .field("Doors", &GameManager::Doors)
        .field("Passengers", &GameManager::Passengers)
        .field("Paths", &GameManager::Paths);

    t.op("Game_Menu_fun", &GameManager::Game_Menu_fun, {kStepSteeringCommand})
        .op("ButtonVanish", &GameManager::ButtonVanish)
        .op("Seltbelt_btn_Fun", &GameManager::Seltbelt_btn_Fun)
        .op("Continuebtn", &GameManager::Continuebtn)
        .op("Continuebtn_One", &GameManager::Continuebtn_One)
        .op("Panel", &GameManager::Panel)
        .op("Play_Horn", &GameManager::Play_Horn)
        .op("Tubro_Sound", &GameManager::Tubro_Sound)
        .op("Voice_Message", &GameManager::Voice_Message)
        .op("HL_Sound_Fun", &GameManager::HL_Sound_Fun)
        .op("Sky_Boxes", &GameManager::Sky_Boxes)
        .op("ParticleStart", &GameManager::ParticleStart)
        .op("OpenDoorFun", &GameManager::OpenDoorFun)
        .op("EndDoorOpenFun", &GameManager::EndDoorOpenFun)
        .sequence("DelayfALSELEVEL", &GameManager::DelayfALSELEVEL)
        .sequence("DelayDriver", &GameManager::DelayDriver)
        .sequence("Passengers_MoveToBus", &GameManager::Passengers_MoveToBus)
        .sequence("Passengers_DropToBus", &GameManager::Passengers_DropToBus);
    t.state("m_startTimer", &GameManager::timerRunning)
        .state("m_leftTime", &GameManager::leftTime)
        .state("Stop", &GameManager::stopArmed);

    // Start-up indexes the per-level lists by the stored level and the per-bus
    // lists by the stored bus without further checks.
    t.expectLength("levels", progress::kLevelCount)
        .expectLength("Startingpoints", progress::kLevelCount)
        .expectLength("Instructionss", progress::kLevelCount)
        .expectFilled("levels")
        .expectFilled("Startingpoints")
        .expectFilled("Buses")
        .expectSameLength("carController", "Buses")
        .expectSameLength("Paths", "Buses")
        .expectSameLength("Doors", "Buses")
        .expectComponent("Buses", "VehicleController")
        .expectComponent("Paths", "PathContainer")
        .expectFilled("m_timerLabel");
    // What start-up switches in some range of levels, and the instruction
    // panel every level hides: an empty one would end a start-up half done.
    for (const char* used :
         {"carController", "Instructionss", "Start_btn", "Follow_Cam", "Drive_Canvs", "City_M",
          "Buttonsss", "Nos_btn", "Mode2", "Healthslider"})
        t.expectFilled(used);
}

void GameManager::onCreate() {
    engine().clock().setSpeed(1.0f);
}

// ---------------------------------------------------------------- start-up

void GameManager::onStart() {
    ishorn = false;
    Stop = true;
    isOpenDoor = false;

    levelno = progress::storedLevel(engine());
    BusNo = progress::storedBus(engine(), Buses.size());
    Bus = Buses[BusNo];

    // A reference left over from an unloaded scene reads as empty.
    if (!_Instance.get()) _Instance = Ref<GameManager>(this);

    applyLevelRange();
    showDrivingScreen();
    armCountdown();
    showOnlyCurrentLevel();
    placeBus();
    applyMusicSetting();
    if (inRange(levelno, 2, 9)) listPathPassengers();

    engine().ads().hideAllBanners();
    engine().ads().showBanner(BannerPosition::TopRight);
    publish();
}

// After everything else of the frame, what the driving screen tells the
// player: the level played and the countdown, running or stopped.
void GameManager::lateUpdate() {
    publish();
}

void GameManager::publish() {
    Published& shown = engine().published();
    shown.set("level", levelno);
    shown.set("countdown", m_leftTime);
    shown.set("countdownRunning", m_startTimer ? 1.0 : 0.0);
    // The passengers on the level's path walk to the bus and off it again.
    for (size_t k = 0; k < Passengers.size(); ++k) {
        const SceneObject* o = Passengers[k].get();
        const Animator* walk = o && o->activeInHierarchy() ? o->get<Animator>() : nullptr;
        if (walk && walk->getBool("walk")) shown.cue("passengers");
    }
}

void GameManager::applyLevelRange() {
    if (inRange(levelno, 0, 9)) {
        City_M->setActive(true);
        Healthslider->setActive(false);
    } else if (inRange(levelno, 15, 24)) {
        carController[BusNo]->setNitrous(true);
        Nos_btn->setActive(true);
        City_M->setActive(false);
        Healthslider->setActive(false);
        hideButtonGroup();
    } else if (inRange(levelno, 30, 39)) {
        carController[BusNo]->setNitrous(false);
        City_M->setActive(true);
        Healthslider->setActive(true);
        hideButtonGroup();
    }
}

void GameManager::hideButtonGroup() {
    for (size_t i = 0; i < Buttonsss.size(); ++i) Buttonsss[i]->setActive(false);
}

void GameManager::showDrivingScreen() {
    if (levelno == 0) {
        Follow_Cam->setActive(true);
        Drive_Canvs->setActive(true);
        Start_btn->setActive(true);
        engine().controls().setMode(int(SteeringMode::TouchButtons));
        startSequence(DelayfALSELEVEL());
        return;
    }
    engine().controls().setMode(int(SteeringMode::TouchButtons));
    Start_btn->setActive(true);
}

void GameManager::armCountdown() {
    m_elapsed.reset();
    m_leftTime = kCountdownSeconds;
    m_startingMinutes = kCountdownMinutes;
    m_seconds = 0;
    m_startTimer = true;
}

void GameManager::showOnlyCurrentLevel() {
    for (size_t i = 0; i < levels.size(); ++i) levels[i]->setActive(int(i) == levelno);
}

void GameManager::placeBus() {
    SceneObject& start = *Startingpoints[levelno];
    Bus->setPosition(start.position());
    Bus->setRotation(start.rotation());
    Bus->setActive(true);
}

void GameManager::applyMusicSetting() {
    // "music_on" 1 is the menu's sound-off switch; other values leave the music
    // alone.
    const int music = engine().store().get(keys::kMusicOn);
    if (music == 1) {
        Mode2->setEnabled(false);
    } else if (music == 0) {
        Mode2->setEnabled(true);
    }
}

void GameManager::listPathPassengers() {
    SceneObject& group = levels[levelno]->child(kPassengerGroupChild);
    Passengers.clear();
    for (size_t k = 0; k < group.childCount(); ++k) Passengers.push_back(group.childRef(k));
    Ref<PathContainer> path(&Paths[BusNo]->require<PathContainer>("PathContainer"));
    for (size_t k = 0; k < Passengers.size(); ++k)
        Passengers[k]->require<PathMover>("PathMover").setPath(path);
}

TimedSequence GameManager::DelayfALSELEVEL() {
    co_await waitSeconds(1e-12);
    // Everything under the level goes through disable and enable once more,
    // after every scene-start callback has run.
    SceneObject& level = *levels[progress::storedLevel(engine())];
    level.setActive(false);
    level.setActive(true);
}

// ---------------------------------------------------------------- countdown

void GameManager::update() {
    if (!m_startTimer) return;
    // Once the time has run out the countdown never moves again this level.
    if (m_leftTime <= 0.0) return;
    // Counted up exactly and subtracted once, so four minutes of frames end
    // on the frame that completes them.
    m_elapsed.add(engine().clock().deltaSeconds());
    m_leftTime = kCountdownSeconds - m_elapsed.value;
    if (m_leftTime < kTimeTolerance) m_leftTime = std::min(m_leftTime, 0.0);
    m_startingMinutes = int(std::floor(m_leftTime / 60.0));
    m_seconds = int(std::floor(std::fmod(m_leftTime, 60.0)));
    if (m_leftTime > 0.0) {
        m_timerLabel->text = spacedDigits(m_startingMinutes) + " : " + spacedDigits(m_seconds);
        return;
    }
    m_timerLabel->text = kExpiredLabel;
    m_startTimer = false;
    if (Stop) {
        Stop = false;
        GP_UIManager::_Instance->FailedFun();
    }
}

// -------------------------------------------------------- driving screen

void GameManager::Game_Menu_fun(const std::string& command) {
    if (command == kStepSteeringCommand) stepSteeringMode();
}

void GameManager::stepSteeringMode() {
    // From a fresh level: steering wheel, touch buttons, tilt, steering wheel...
    if (count_change == 1) {
        engine().controls().setMode(int(SteeringMode::TouchButtons));
        count_change = 2;
    } else if (count_change == 2) {
        engine().controls().setMode(int(SteeringMode::Tilt));
        count_change = 3;
    } else {
        engine().controls().setMode(int(SteeringMode::SteeringWheel));
        count_change = 1;
    }
}

void GameManager::ButtonVanish() {
    Start_btn->setActive(false);
    Seatbelt_btn->setActive(true);
}

void GameManager::Seltbelt_btn_Fun() {
    Seatbelt_btn->setActive(false);
}

void GameManager::Continuebtn() {
    Instructionss[levelno]->setActive(false);
}

void GameManager::Continuebtn_One() {
    Instructionss[levelno]->setActive(false);
    m_startTimer = true;
    ishorn = true;
}

void GameManager::Panel() {
    startSequence(DelayDriver());
}

TimedSequence GameManager::DelayDriver() {
    co_await waitSeconds(5);
    BlacknWhite_Panel->setActive(false);
}

void GameManager::Play_Horn() {
    Horn_audio->play();
}

void GameManager::Tubro_Sound() {
    Turbo_Blow_Sound->play();
}

void GameManager::Voice_Message() {
    Message_S->play();
}

void GameManager::HL_Sound_Fun() {
    HL_Sound->play();
}

void GameManager::Sky_Boxes(int index) {
    scene().setSkyMaterial(Sky_Box[index]);
}

void GameManager::ParticleStart() {
    if (inRange(levelno, 20, 29)) Particles[levelno]->setActive(true);
}

// Showing a door button lowers its flag again (DoorButton), so every stop
// waits for a press of its own.
void GameManager::OpenDoorFun() {
    isOpenDoor = true;
    OpenDoor_btn->setActive(false);
}

void GameManager::EndDoorOpenFun() {
    isEndOpenDoor = true;
    EndDoorOpen_btn->setActive(false);
}

// -------------------------------------------------------- path passengers

TimedSequence GameManager::Passengers_MoveToBus() {
    co_await waitSeconds(1);
    for (size_t next = 0; next < Passengers.size(); ++next) {
        co_await waitSeconds(1);
        SceneObject& figure = *Passengers[next];
        figure.require<PathMover>("PathMover").startMove();
        figure.require<Animator>("Animator").setBool("walk", true);
    }
}

TimedSequence GameManager::Passengers_DropToBus() {
    co_await waitSeconds(2);
    for (size_t next = 0; next < Passengers.size(); ++next) {
        PathMover& mover = Passengers[next]->require<PathMover>("PathMover");
        mover.reverse = true;
        mover.moveToPath = false;
        co_await waitSeconds(1);
        // Looked up again: the figure may have gone during the wait.
        SceneObject& figure = *Passengers[next];
        figure.require<PathMover>("PathMover").startMove();
        Animator& animator = figure.require<Animator>("Animator");
        animator.setBool("sit", false);
        animator.setBool("walk", true);
    }
}

}  // namespace busline
