// The game drawn and heard on any host: once the host has made a current
// OpenGL (or ES) context, the screen draws the frame view of each engine
// frame (the 3D scene, then every screen with Dear ImGui and the driving
// controls), mixes the sound the host's device pulls, and turns what the
// host reports of the player (WindowInput) into the engine's input stream.
//
// The host runs the engine and owns the window, its events and its audio
// device; the screen asks nothing of it but the drawable's size each frame.
// When the window loses focus during a level the game pauses as its pause
// button does (a press of "Canvas/Pause_btn" through the input stream); F3
// shows the profiler's live table (ProfilerOverlay.h). What the settings
// store says (a file moved aside, read-only, a save that failed or works
// again) shows at the foot of the screen as it comes. The window's own
// buttons stand among the scene's: Settings on the menu, and on the pause
// screen while the player steers by tilt, Calibrate.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/DrivingControls.h"
#include "frontend/Gl.h"
#include "frontend/PngFile.h"
#include "frontend/SceneRenderer.h"
#include "frontend/ScreenLayout.h"
#include "frontend/ScreenPainter.h"
#include "frontend/WindowInput.h"
#include "platform/core/Profiler.h"
#include "platform/view/FrameView.h"

struct ImGuiContext;

namespace busline {
class Engine;
}

namespace busline::frontend {

class ProfilerOverlay;
class SoundMixer;

struct ScreenOptions {
    GlDialect dialect = GlDialect::Desktop33;
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    double splashSeconds = 2.0;  // real time the title card stands before the menu
};

class GameScreen {
  public:
    // Sets up drawing on the current context and becomes the engine's input
    // and render hook; nullptr with `problem` saying why it could not.
    static std::unique_ptr<GameScreen> open(Engine& engine, const ScreenOptions& options,
                                            std::string& problem);
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;
    ~GameScreen();

    // Before each engine frame: the title card's time, the profiler key and
    // a focus lost since the last frame.
    void beforeFrame();
    // The title card stands one frame, then the menu is built behind it; it
    // gives way once the menu is built and the card has stood its time or
    // the player has pressed something.
    void leaveSplash();
    // After each engine frame: the settings the player changed.
    void afterFrame();
    // After the host has shown the frame of `realSeconds`, its buffer swap
    // having taken `swap` (zero for a frame not shown): the profiler's
    // books, frames timed swap to swap.
    void frameShown(float realSeconds, Profiler::Clock::duration swap);
    // The host's window lost the focus.
    void focusLost() { focusLost_ = true; }
    // The drawable's size, in pixels, for the frames to come.
    void resize(int width, int height);
    // The screen's pixel ratio (device pixels per CSS pixel) and safe-area
    // insets (device pixels), for the frames to come: touch targets and
    // everything the player touches fit by them (ScreenLayout.h).
    void setDisplay(const Display& display) { display_ = display; }
    // Whether the player has chosen the picture tier; until they do, a
    // host's measure of the device may choose it (not kept in the store).
    bool qualityChosen() const;
    bool highQuality() const;
    void suggestQuality(bool high);
    // "low" or "high" as the player chose, "unset" while they have not.
    std::string quality() const;
    // The lean the player holds now becomes straight ahead, and is kept.
    // False without a tilt sensor's reading.
    bool calibrateTilt();
    // Whether engine frames draw (a run to a moment of game time draws none).
    void setDrawing(bool drawing) { drawing_ = drawing; }
    // True once per engine frame that drew.
    bool takeDrawn();
    // The frame drawn last, read back from the back buffer, top row first.
    Image readFrame() const;

    WindowInput& input() { return input_; }
    const FrameView& view() const { return view_; }
    const RenderStats& stats() const;
    SoundMixer& sound();
    ProfilerOverlay& profilerTable();
    // Whether the window's settings dialog is open.
    bool settingsOpen() const;
    // The highlighted button, by object path, as of the last frame.
    const std::string& highlighted() const;
    // The buttons a press reaches now, with their places in the drawable:
    // the settings dialog's while it is open, else the screen's.
    const std::vector<LiveButton>& liveButtons() const;
    // Where the last frame drew its banners and its driving controls.
    const std::vector<PixelRect>& bannerRects() const;
    std::vector<PixelRect> controlRects() const;
    // The same, each with its control.
    const std::vector<ControlArea>& controlAreas() const;
    // The scene's widgets drawn last, by object path, and where each live
    // button (the window's own among them) takes a touch.
    const std::vector<std::string>& drawnWidgets() const;
    const std::vector<std::pair<std::string, PixelRect>>& touchTargets() const;
    // Something the player should know that did not stop the screen (no
    // font, settings not saved, a store message), once.
    std::string takeNotice() { return std::exchange(notice_, {}); }

  private:
    struct Parts;
    GameScreen(Engine& engine, const ScreenOptions& options);
    bool create(std::string& problem);
    void draw(const Engine& engine);
    void paintScreens(const Engine& engine);
    bool controlsShown() const;
    ScreenLayout layout() const;
    std::vector<WindowButton> ownButtons(const Engine& engine) const;
    void pressOwn(const std::vector<std::string>& ids);
    std::optional<float> calibratedLean() const;
    void askOnFirstRun();
    void keepSettings();
    void pauseOnFocusLoss();
    void followStore();
    void paintStoreNotice(const ScreenLayout& layout) const;

    Engine& engine_;
    ScreenOptions options_;
    std::unique_ptr<Parts> parts_;
    WindowInput input_;
    FrameView view_;
    int width_ = 1, height_ = 1;
    Display display_;
    PanelPointer lastPanel_;  // the pointer the panels followed last frame
    bool drawing_ = true;
    bool drawn_ = false;
    RenderStats stats_;  // the last frame's, the screens' draws with the scene's
    bool focusLost_ = false;
    std::string notice_;
    size_t storeMessagesShown_ = 0;
    std::string storeNotice_;          // the store's last message, shown for a while
    double storeNoticeShownAt_ = 0.0;  // real time
};

}  // namespace busline::frontend
