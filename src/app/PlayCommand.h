// `busline play`: opens the game in a window on the menu, or plays a chosen
// level; headless, it plays the level-3 road from the menu on into level 4
// and tells second by second of game time what happens (see PlayCommand.cpp).
#pragma once

namespace CLI {
class App;
}

namespace busline::app {

void addPlayCommand(CLI::App& app, int& status);

}  // namespace busline::app
