// A window drawing off screen (SDL_VIDEODRIVER=offscreen, no display
// needed) on a given engine, and what a person would see in its pictures:
// pixels read back from the PNG the window writes.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/PngFile.h"
#include "frontend/WindowSettings.h"
#include "game/Game.h"
#include "hosts/sdl/GameWindow.h"
#include "platform/core/Engine.h"
#include "progress/StoredKeys.h"
#include "support/InputTap.h"

namespace busline::frontend::test {

using sdl::GameWindow;
using sdl::WindowOptions;

struct Rgb {
    int r, g, b;
};

inline Rgb pixel(const Image& image, int x, int y) {
    const size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
}

inline bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string text(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ")";
}

inline bool bluish(Rgb c) {
    return c.b > c.r + 30 && c.b > c.g;
}
inline bool whitish(Rgb c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

// Pixels in the rect [x0, x1) x [y0, y1) of the picture that pass `test`.
template <class Test>
int count(const Image& image, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(pixel(image, x, y)) ? 1 : 0;
    return n;
}

// How many distinct colours, counted coarsely: a blank or black frame has one.
int coarseColours(const Image& image);

class OffscreenWindow {
  public:
    // `es`: on an OpenGL ES 3.0 context instead of OpenGL 3.3 core.
    explicit OffscreenWindow(Engine& engine, int width = 1280, int height = 720, bool es = false);
    GameWindow& window() { return *window_; }
    // Draws a frame, writes it as a PNG in the test's folder and reads it back.
    Image shoot(const std::string& name);
    // Frames of `seconds` real time each, until `count` have run.
    void frames(int count, float seconds = 1.0f / 60.0f);

  private:
    std::unique_ptr<GameWindow> window_;
};

using Tap = busline::test::InputTap;

// Level 3 of the game's own content in an off-screen window, played with
// the mouse, its input tapped on its way to the engine.
struct LevelThreeWindow : ::testing::Test {
    std::unique_ptr<Game> game;
    std::unique_ptr<OffscreenWindow> screen;
    std::unique_ptr<Tap> tap;
    void open() {
        GameOptions options;
        options.content = BUSLINE_CONTENT;
        options.startScene = "GamePlay";
        options.store.set(keys::kLevel, 3);
        options.store.set("window_play_with", int(PlayWith::Mouse));
        game = std::make_unique<Game>(std::move(options));
        screen = std::make_unique<OffscreenWindow>(game->engine());
        tap = std::make_unique<Tap>(screen->window().input());
        game->setInput(tap.get());
        game->start();
    }
};

// Where the settings dialog's Keyboard and Done buttons stand at 1280 x 720.
inline constexpr int kKeyboardX = 347, kKeyboardY = 130;
inline constexpr int kDoneX = 960, kDoneY = 630;

// Synthetic SDL events, as a person at the window makes them.
void pushKey(SDL_Keycode key, bool down);
void pushMouse(Uint32 type, int x, int y);
// A left click at (x, y): move, press, a frame, release, two frames.
void click(OffscreenWindow& screen, int x, int y);

// The screenshots land here, for a person to look at after a failure.
std::filesystem::path shotFolder();

}  // namespace busline::frontend::test
