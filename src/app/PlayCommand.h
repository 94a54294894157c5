// `busline play`: until the windowed game exists, plays the road of one level
// headless, from the menu through level 3 and on into level 4, and tells
// second by second of game time what happens (see PlayCommand.cpp).
#pragma once

namespace CLI {
class App;
}

namespace busline::app {

void addPlayCommand(CLI::App& app, int& status);

}  // namespace busline::app
