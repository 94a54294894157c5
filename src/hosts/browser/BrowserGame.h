// The game in a phone's browser: a WASI reactor (site/game.wasm) that the
// page drives through its exports, drawing with WebGL 2 through the shared
// front end (frontend/GameScreen.h) as the SDL window does on the desktop:
// the title card, the menu, the garage, every screen and the driving
// controls, the sound pulled by the page's Web Audio, the settings in the
// browser's storage. BrowserGame is the host; Exports.cpp only forwards the
// page's calls to it, and PageImports.cpp binds the page's functions.
//
// The module's interface, as built:
//
// Exports (extern "C"):
//   int  busline_start()      after the page made its WebGL 2 context
//        current: reads WASI's arguments (PageArguments.h), opens the game;
//        1 on success, else 0 with the reason on stderr
//   void busline_resize(int width, int height, float pixelRatio, float insetLeft,
//        float insetTop, float insetRight, float insetBottom)   device pixels;
//        the screens place what the player touches inside the safe area and
//        size touch targets by the pixel ratio (frontend/ScreenLayout.h)
//   int  busline_frame(double seconds)   real seconds since the last call;
//        the game runs frames of 1/60 s, as many as are due (FramePacer.h),
//        drawing only the last: flags 1 drew (0: no game frame was due and
//        the canvas was left as it was), 2 moving (a level's clock runs, the
//        title card stands, or a delayed call of the scripts waits for its
//        time, as the menu's three seconds before a level: keep the full
//        rate; a menu's own animations, the garage's turntables, may run at
//        30 a second or stand until the next input), 4 driving (a level is
//        being played, its end not reached: keep the screen awake)
//   void busline_pointer(int phase, int id, float x, float y)   phase 0
//        down, 1 move, 2 up, 3 cancel (as up); id 0 the mouse, >= 1 a finger
//   void busline_key(int key, int down, int repeat)   key: frontend::Key's index
//   void busline_orientation(float beta, float gamma, float screenAngle)
//        the front end reads the lean from them (frontend/TiltReading.h)
//   void busline_page_hidden(int hidden)   1: pauses a level as its pause
//        button does (one game frame runs at once so the pause takes hold),
//        silences the sound and saves; 0: sound again, the game stays paused
//   void busline_back()   the phone's back gesture: pauses a level; nothing
//        elsewhere
//   int  busline_audio_open(int sampleRate)   1, or 0 for a rate outside
//        8 to 384 kHz
//   int  busline_audio(int frames)   a pointer to `frames` interleaved stereo
//        float32 samples, valid until the next call
//   int  busline_state()   a pointer to NUL-terminated JSON: {"scene", "level",
//        "bus", "speedKmh", "headingDeg" (the bus's forward from +z toward +x,
//        0 to 360), "complete", "failed", "paused", "openLevels",
//        "steeringMode" ("buttons", "tilt", "wheel", "joystick"), "quality"
//        ("low", "high", "unset"), "frame" (game frames so far), "buttons"
//        (those a press reaches now: [{"path", "x", "y", "width", "height"}]
//        in device pixels, in drawing order; the settings dialog's
//        "##setup/<caption>" while it is open, the full-screen ad's
//        "##close-ad" alone while it shows), "controls" (the driving
//        controls on the screen: [{"path": "Left", "Right", "Brake", "Gas",
//        "Nitro", "Wheel" or "Stick", "x", "y", "width", "height"}], the
//        same units)}
//   void busline_set_quality(int high)   the page's guess, taken only while
//        the player has chosen no tier
//   void busline_close()   ends the run: the recording's end line, unsaved
//        settings saved once more, the closing line on stdout
//
// Imports: module "env", every gl* function the renderer and ImGui's OpenGL
// ES 3.0 renderer call, with GLES3/gl3.h's C signatures; the list is written
// at build time to site/gl-imports.txt from the module's own imports. ImGui
// asks glGetIntegerv for GL_MAJOR_VERSION and GL_MINOR_VERSION and, when both
// come back 0, glGetString(GL_VERSION), whose answer it only reads: the page
// may return 0 there. Module "busline" (the page's): storage_size,
// storage_read, storage_write, storage_move_aside (PageStorage.h) and
// open_link(ptr, len) for the game's http and https links. WASI preview 1:
// args, clocks, fd_write, the preopened /content, /fonts and /record.
//
// Arguments: `play [--level N --bus B [--yourself]] [--record FILE] [--fresh]
// [--content DIR]`. --record needs --level: a run from the title card leaves
// the card when real time says so, which no replay can follow. The
// recording ends, end line and all, when the level's result shows (as a
// headless run ends there), or at busline_close if that comes first; the
// file is then one `busline replay FILE` plays to the same state hash.
// With --level the autopilot drives unless --yourself is given; what the
// player presses still reaches the game (WatchedPilot.h), so the page can
// pause it.
//
// What a page should know beyond the calls' shapes: a call at a display
// faster than 60 Hz may run no game frame and draw nothing (flag 1 clear);
// the page hidden and the back gesture pause only where the level's pause
// button shows and no dialog covers it, as a window's lost focus does;
// busline_state answers {"scene": ""} before busline_start and after
// busline_close; a blob moved aside is told as moved to
// "busline.settings.corrupt-N", the number being the page's; the module
// imports no clock of the page's (now_ms): WASI's clock is enough.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "autopilot/Autopilot.h"
#include "frontend/GameScreen.h"
#include "game/Game.h"
#include "hosts/browser/FramePacer.h"
#include "hosts/browser/PageArguments.h"
#include "hosts/browser/PageAudio.h"
#include "hosts/browser/WatchedPilot.h"
#include "recording/RecordingInput.h"
#include "recording/RecordingWriter.h"

namespace busline {
class SettingsBlobHost;
}

namespace busline::browser {

// busline_frame's flags.
inline constexpr int kDrew = 1;
inline constexpr int kMoving = 2;
inline constexpr int kDriving = 4;

// The page's window.open of an http or https address; none: links stay unopened.
using LinkOpener = void (*)(const std::string& address);

struct BrowserStart {
    PageArguments arguments;
    // Where the settings live unless --fresh; none: in memory.
    std::shared_ptr<SettingsBlobHost> storage;
    frontend::GlDialect dialect = frontend::GlDialect::Es30;
    std::string font = "/fonts/DejaVuSans.ttf";
    LinkOpener openLink = nullptr;
};

class BrowserGame {
  public:
    // The game on its content and store, its screen opened on the current
    // context; nullptr with `problem` saying why it could not start.
    static std::unique_ptr<BrowserGame> start(const BrowserStart& start, std::string& problem);
    ~BrowserGame();
    BrowserGame(const BrowserGame&) = delete;
    BrowserGame& operator=(const BrowserGame&) = delete;

    void resize(int width, int height, float pixelRatio, float insetLeft, float insetTop,
                float insetRight, float insetBottom);
    // The page's frame of `realSeconds`; busline_frame's flags.
    int frame(double realSeconds);
    void pointer(int phase, int id, float x, float y);
    void key(int key, bool down, bool repeat);
    void orientation(float beta, float gamma, float screenAngle);
    void pageHidden(bool hidden);
    void back();
    bool openAudio(int sampleRate) { return audio_->open(sampleRate); }
    const float* pullAudio(int frames) { return audio_->pull(frames); }
    void suggestQuality(bool high) { screen_->suggestQuality(high); }
    // The JSON text of busline_state, made afresh.
    const std::string& state();
    // Ends the run; 0 when its recording (if any) and its progress were kept.
    int close();

    Game& game() { return game_; }
    frontend::GameScreen& screen() { return *screen_; }

  private:
    BrowserGame(const BrowserStart& start, SettingsStore store);
    bool open(const BrowserStart& start, std::string& problem);
    bool startRecording(InputSource*& player, std::string& problem);
    void runGameFrame(bool draw);
    void afterGameFrame();
    bool finishRecording();
    int flags(bool drew) const;
    bool levelEnded() const;

    PageArguments arguments_;
    LinkOpener openLink_;
    Game game_;
    std::unique_ptr<frontend::GameScreen> screen_;
    autopilot::Autopilot pilot_;
    std::optional<WatchedPilot> watched_;
    std::optional<RecordingWriter> writer_;
    std::optional<RecordingInput> recorder_;
    InputSource* player_ = nullptr;  // whoever plays, without the recorder
    bool recorded_ = false;          // the recording has its end line
    FramePacer pacer_;
    std::unique_ptr<PageAudio> audio_;  // pulls the screen's mixer
    size_t linksOpened_ = 0;            // the game's links handed to the page so far
    std::string state_;
    bool closed_ = false;
};

}  // namespace busline::browser
