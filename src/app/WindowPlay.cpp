#include "app/WindowPlay.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

#include "app/GameContent.h"
#include "app/GameScripts.h"
#include "frontend/GameWindow.h"
#include "harness/HeadlessRunner.h"
#include "platform/physics/bullet/BulletPhysics.h"
#include "progress/StoredKeys.h"

namespace busline::app {

namespace {

constexpr float kScreenshotFrame = 1.0f / 60.0f;

// What the window's keys do in the scenes of this game: the pause key works
// the pause and resume buttons, the horn key the horn button.
void windowKeys(Engine& engine, GameKey key) {
    const auto shown = [&](const char* path) {
        const SceneObject* o = engine.scene() ? engine.scene()->find(path) : nullptr;
        return o && o->activeInHierarchy();
    };
    switch (key) {
        case GameKey::Pause:
            if (shown("Canvas/Pause_Panel"))
                engine.pressPath("Canvas/Pause_Panel/Resume_btn");
            else if (shown("Canvas/Pause_btn"))
                engine.pressPath("Canvas/Pause_btn");
            break;
        case GameKey::Horn:
            if (shown("Canvas/Horn_btn")) engine.pressPath("Canvas/Horn_btn");
            break;
        case GameKey::Camera:
        case GameKey::CloseAd:
            break;
    }
}

}  // namespace

bool playInWindow(const WindowPlayOptions& o, SettingsStore store, int& status,
                  std::string& problem) {
    GameContent content(GameContent::locate(o.content));
    std::vector<std::string> problems;
    if (!content.read(problems)) {
        for (const std::string& p : problems) std::cerr << p << '\n';
        status = 1;
        return true;
    }
    HeadlessRunner runner(registerGameScripts, std::move(store));
    Engine& engine = runner.engine();
    engine.setPhysics(std::make_unique<BulletPhysics>());
    engine.setKeyHandler(windowKeys);
    content.install(engine, {}, problems);
    for (const std::string& p : problems) std::cerr << p << '\n';

    frontend::WindowOptions window;
    window.fullscreen = o.fullscreen;
    if (!o.screenshot.empty()) window.vsync = false;
    auto game = frontend::GameWindow::open(engine, window, problem);
    if (!game && !o.screenshot.empty() && !std::getenv("SDL_VIDEODRIVER")) {
        // A screenshot needs no screen: draw off screen instead.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        problem.clear();
        game = frontend::GameWindow::open(engine, window, problem);
    }
    if (!game) return false;
    if (!game->notice().empty()) std::cerr << game->notice() << '\n';

    if (o.level >= 0) {
        engine.store().set(keys::kLevel, o.level);
        engine.store().set(keys::kBusNo, o.bus);
        engine.loadScene("GamePlay");
    } else {
        engine.loadScene(0);
    }
    if (!o.screenshot.empty()) {
        game->advanceTo(o.at, kScreenshotFrame);
        const std::string written = game->drawAndCapture(o.screenshot);
        if (!written.empty()) std::cerr << written << '\n';
        status = written.empty() ? 0 : 1;
        return true;
    }
    game->run();
    status = 0;
    return true;
}

}  // namespace busline::app
