#include "WindowTestSupport.h"

#include <set>

namespace busline::frontend::test {

int coarseColours(const Image& image) {
    std::set<int> seen;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 7)
        seen.insert((image.rgba[i] >> 5) << 6 | (image.rgba[i + 1] >> 5) << 3 |
                    (image.rgba[i + 2] >> 5));
    return int(seen.size());
}

std::filesystem::path shotFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "busline-shots";
    std::filesystem::create_directories(folder);
    return folder;
}

namespace {

// Keeps SDL's video and the OpenGL driver loaded for the whole test run: the
// driver keeps allocations of its own until it is unloaded, which the leak
// checker would otherwise blame on an unknown module after each window.
void keepDriverLoaded() {
    static const bool loaded = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // An off-screen window never has the focus a controller's events wait for.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
        return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    }();
    (void)loaded;
}

}  // namespace

OffscreenWindow::OffscreenWindow(Engine& engine, int width, int height, bool es) {
    keepDriverLoaded();
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.vsync = false;
    options.es = es;
    std::string problem;
    window_ = GameWindow::open(engine, options, problem);
    if (!window_) throw std::runtime_error("no off-screen window: " + problem);
}

Image OffscreenWindow::shoot(const std::string& name) {
    const std::filesystem::path file = shotFolder() / (name + ".png");
    const std::string written = window_->drawAndCapture(file);
    if (!written.empty()) throw std::runtime_error(written);
    Image image;
    const std::string read = readPng(file, image);
    if (!read.empty()) throw std::runtime_error(read);
    return image;
}

void pushKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x, e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void click(OffscreenWindow& screen, int x, int y) {
    pushMouse(SDL_MOUSEMOTION, x, y);
    pushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    screen.frames(1);
    pushMouse(SDL_MOUSEBUTTONUP, x, y);
    screen.frames(2);
}

void OffscreenWindow::frames(int count, float seconds) {
    for (int i = 0; i < count; ++i) window_->frame(seconds);
}

}  // namespace busline::frontend::test
