// The game, wired once: every game script in the registry, the engine on the
// Bullet physics backend (always: there is no game without physics), the
// content folder's scenes, scene list and links, the settings store, the game
// keys, and the player as an input source. `busline play`, `busline replay`,
// the window, physics scenarios and whole-level benchmarks all start here.
//
//   Game game({.content = "content", .store = SettingsStore::inMemory()});
//   game.setInput(&player);
//   game.start();                 // scene list position 0, one frame
//   while (...) game.frame();     // one frame of frameTime real seconds
//   game.stateHash();
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/GameContent.h"
#include "platform/core/Engine.h"
#include "platform/core/ScriptRegistry.h"

namespace busline {

struct GameOptions {
    // The content folder; empty: none, and whoever runs the game registers
    // its scenes (the scenario runner).
    std::string content;
    SettingsStore store = SettingsStore::inMemory();
    // The scene start() opens; empty: position 0 of the scene list (the launch scene).
    std::string startScene;
    double frameTime = 1.0 / 60.0;  // real seconds per frame()
    bool echoLog = false;           // copy the debug log (content errors too) to standard error
    // Scripts besides the game's, for tests whose scenes use scripts of their own.
    std::function<void(ScriptRegistry&)> moreScripts;
};

class Game {
  public:
    explicit Game(GameOptions options);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // What could not be read of the content (scene list, links); empty when
    // all was. The game still runs, without what failed.
    const std::vector<std::string>& problems() const { return problems_; }
    Engine& engine() { return engine_; }
    const Engine& engine() const { return engine_; }
    const std::string& contentFolder() const { return content_.folder(); }
    double frameTime() const { return frameTime_; }
    const std::string& startScene() const { return startScene_; }

    // The player; not owned, nullptr for none.
    void setInput(InputSource* source) { engine_.setInput(source); }
    // Sees every scene as its file built it, before it starts (the narrator).
    void watchScenes(std::function<void(const Scene&)> watcher) { watcher_ = std::move(watcher); }

    // Loads the start scene (by default scene list position 0) and runs one frame.
    void start();
    void frame();
    uint64_t stateHash() const;
    // The last line of every headless run: "ended in scene \"GamePlay\"
    // after 3065 frames (61.30 s of game time), hash 0123456789abcdef".
    std::string closingLine() const;

  private:
    static ScriptRegistry gameRegistry(const std::function<void(ScriptRegistry&)>& more);

    ScriptRegistry registry_;
    Engine engine_;
    GameContent content_;
    std::string startScene_;
    double frameTime_;
    std::vector<std::string> problems_;
    std::function<void(const Scene&)> watcher_;
};

}  // namespace busline
