#include "app/WindowPlay.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

#include "app/StopSignals.h"
#include "app/StoreNotices.h"
#include "autopilot/Autopilot.h"
#include "autopilot/MonkeyInput.h"
#include "autopilot/WorldRoad.h"
#include "frontend/ProfilerOverlay.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "game/LevelRun.h"
#include "hosts/sdl/GameWindow.h"

namespace busline::app {

namespace {

constexpr float kScreenshotFrame = 1.0f / 60.0f;

// Wayland's library prints its own complaint when it has no folder to find
// the display's socket in; without one there is no Wayland display to find,
// so it is not tried, and no display says so in the window's one line.
void skipUnreachableWayland() {
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    const bool absolute = socket && socket[0] == '/';
    if (std::getenv("SDL_VIDEODRIVER") || absolute || std::getenv("XDG_RUNTIME_DIR")) return;
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

std::unique_ptr<sdl::GameWindow> openWindow(Engine& engine, const WindowPlayOptions& o,
                                            std::string& problem) {
    skipUnreachableWayland();
    sdl::WindowOptions window;
    window.fullscreen = o.fullscreen;
    window.width = o.width;
    window.height = o.height;
    window.stopRequested = [] { return stopSignal() != 0; };
    if (!o.screenshot.empty()) {
        window.vsync = false;
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // a picture needs no sound
    }
    // Off screen a buffer swap hands nothing to a display and so never
    // waits for the drawing: software rendering would queue frame after
    // frame and stall for seconds when it catches up, and the profile would
    // time frames it has not drawn. Each frame is finished instead.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    window.finishFrames = driver && std::string_view(driver) == "offscreen";
    auto game = sdl::GameWindow::open(engine, window, problem);
    if (!game && !o.screenshot.empty() && (!driver || std::string_view(driver) == "x11")) {
        // A screenshot needs no screen: draw off screen instead.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        problem.clear();
        game = sdl::GameWindow::open(engine, window, problem);
    }
    return game;
}

}  // namespace

bool playInWindow(const WindowPlayOptions& o, SettingsStore store, int& status,
                  std::string& problem) {
    GameOptions options;
    options.content = GameContent::locate(o.content);
    options.store = std::move(store);
    if (!o.quality.empty()) {
        frontend::WindowSettings settings = frontend::WindowSettings::read(options.store);
        settings.highQuality = o.quality == "high";
        settings.qualityChosen = true;
        if (!settings.write(options.store)) std::cerr << "the quality setting was not saved\n";
    }
    if (o.level >= 0) options.startScene = "GamePlay";
    Game game(std::move(options));
    StoreNotices notices(std::cerr);
    notices.poll(game.engine().store());
    // A store in memory is a demo player, set up to play the level; a stored
    // player plays only what the menu would let them.
    if (o.level >= 0) {
        const std::string refused = prepareLevel(game.engine().store(), o.level, o.bus);
        if (!refused.empty()) {
            std::cerr << "busline play: " << refused << '\n';
            status = 1;
            return true;
        }
    }
    autopilot::Autopilot pilot(autopilot::onWorldRoads(game.contentFolder()));
    autopilot::MonkeyInput monkey(uint64_t(o.monkey < 0 ? 0 : o.monkey));
    for (const std::string& p : game.problems()) std::cerr << p << '\n';
    if (game.engine().sceneList().empty()) {
        status = 1;
        return true;
    }
    auto window = openWindow(game.engine(), o, problem);
    if (!window) return false;
    if (!window->notice().empty()) std::cerr << window->notice() << '\n';
    InputSource* player = &window->input();
    if (o.level >= 0 && !o.yourself)
        player = o.monkey >= 0 ? static_cast<InputSource*>(&monkey) : &pilot;
    game.setInput(player);
    if (o.profile) window->profilerTable().keepWholeRun();
    game.start();
    if (!o.screenshot.empty()) {
        window->advanceTo(o.at, kScreenshotFrame);
        const std::string written = window->drawAndCapture(o.screenshot);
        if (!written.empty()) std::cerr << written << '\n';
        status = written.empty() ? 0 : 1;
    } else {
        window->run();
        const bool kept = notices.finish(game.engine().store());
        status = game.engine().store().everySaveFailed() || !kept ? 1 : 0;
        if (const int signal = stopSignal()) {
            std::cerr << "busline: stopped by " << signalName(signal) << ", progress "
                      << (kept ? "saved" : "not saved") << '\n';
            status = stoppedStatus(signal);
        }
    }
    if (o.profile) std::cout << Profile::table(window->profilerTable().wholeRun());
    return true;
}

}  // namespace busline::app
