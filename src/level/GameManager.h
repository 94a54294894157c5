// The level controller of the gameplay scene and the shared blackboard of a
// level. When the scene starts it reads the chosen level and bus, shows that
// level alone with the bus at its starting point, applies the rules of the
// level's range, arms the four-minute countdown and places the banner. The
// other scripts of the level reach it through `_Instance` and read or switch
// its fields. It also serves the driving-screen buttons and sends the
// path-following passengers into and out of the bus.
#pragma once

#include <string>

#include "platform/core/AudioSource.h"
#include "platform/core/ExactSum.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/core/TimedSequence.h"
#include "platform/ui/TextLabel.h"

namespace busline {

template <class D>
class ScriptType;
class VehicleController;

class GameManager : public Script<GameManager> {
  public:
    static void describe(ScriptType<GameManager>& t);

    // The live level controller of the current scene (empty between scenes).
    static Ref<GameManager> _Instance;

    ObjectRef Map_GamePlay;
    List<Ref<VehicleController>> carController;  // one per bus, in the order of Buses
    List<ObjectRef> levels;                      // root object of each level, by level number
    List<ObjectRef> Startingpoints;              // the bus's pose at each level's start
    int levelno = 0;
    List<ObjectRef> Buses;  // every bus, by bus number
    ObjectRef Bus;          // Buses[BusNo]
    int BusNo = 0;
    ObjectRef Drive_Cam;
    ObjectRef L1_Cam;
    List<std::string> Sky_Box;  // sky materials Sky_Boxes can apply
    List<ObjectRef> Particles;  // a particle effect per level
    Ref<TextLabel> m_timerLabel;
    // The countdown runs while set; shared by every script of the level.
    static bool m_startTimer;
    ObjectRef Start_btn;
    List<ObjectRef> Instructionss;  // instruction panel of each level
    bool ishorn = false;            // the player confirmed the instructions
    ObjectRef Follow_Cam;
    ObjectRef Drive_Canvs;
    ObjectRef BlacknWhite_Panel;
    ObjectRef OpenDoor_btn;
    ObjectRef EndDoorOpen_btn;
    bool isOpenDoor = false;
    bool isEndOpenDoor = false;
    Ref<AudioSource> Horn_audio;
    Ref<AudioSource> Turbo_Blow_Sound;
    Ref<AudioSource> HL_Sound;
    Ref<AudioSource> Message_S;
    ObjectRef Seatbelt_btn;
    List<ObjectRef> Ending_Cam;  // closing camera of each aeroplane level, by level - 15
    ObjectRef City_M;
    List<ObjectRef> Buttonsss;
    ObjectRef Nos_btn;
    Ref<AudioSource> Mode2;  // the level music
    ObjectRef Healthslider;
    int count_change = 0;        // where the steering-mode cycle stands
    List<ObjectRef> Doors;       // door animator object of each bus
    List<ObjectRef> Passengers;  // path-following passengers of the level
    List<ObjectRef> Paths;       // walking path (PathContainer) made for each bus

    // Countdown state, read-only for other scripts.
    bool timerRunning() const { return m_startTimer; }
    double leftTime() const { return m_leftTime; }
    int startingMinutes() const { return m_startingMinutes; }
    int seconds() const { return m_seconds; }
    bool stopArmed() const { return Stop; }

    void onCreate() override;
    void onStart() override;
    void update() override;
    void lateUpdate() override;

    // Driving-screen commands.
    void Game_Menu_fun(const std::string& command);
    void ButtonVanish();
    void Seltbelt_btn_Fun();
    void Continuebtn();
    void Continuebtn_One();
    void Panel();
    void Play_Horn();
    void Tubro_Sound();
    void Voice_Message();
    void HL_Sound_Fun();
    void Sky_Boxes(int index);
    void ParticleStart();
    // Door buttons: a press raises the flag the stop sequence waits for.
    void OpenDoorFun();
    void EndDoorOpenFun();

    TimedSequence DelayfALSELEVEL();
    TimedSequence DelayDriver();
    TimedSequence Passengers_MoveToBus();
    TimedSequence Passengers_DropToBus();

  private:
    void publish();
    // Start-up steps, in the order onStart runs them.
    void applyLevelRange();
    void hideButtonGroup();
    void showDrivingScreen();
    void armCountdown();
    void showOnlyCurrentLevel();
    void placeBus();
    void applyMusicSetting();
    void listPathPassengers();
    void stepSteeringMode();

    bool Stop = false;  // the countdown may still fail the level
    int m_startingMinutes = 0;
    int m_seconds = 0;
    double m_leftTime = 0.0;
    ExactSum m_elapsed;  // game time the countdown has run
};

}  // namespace busline
