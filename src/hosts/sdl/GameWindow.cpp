/*
 * Opens an SDL window with an OpenGL context, puts the front end's GameScreen and the sound device
 * on it, and drives the engine from there. Each frame pumps events into the screen's input, steps
 * the engine, and swaps buffers only if something was drawn. run() does this in real time;
 * advanceTo() steps without drawing up to a given game time, and drawAndCapture() writes a single
 * frame to a file. Closing the window only sets closed_, which frame() turns into the end of the
 * loop.
 */
#include "hosts/sdl/GameWindow.h"

#include <SDL.h>
#include <imgui.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>

#include "frontend/Gl.h"
#include "frontend/PngFile.h"
#include "frontend/ProfilerOverlay.h"
#include "hosts/sdl/SdlAudio.h"
#include "hosts/sdl/SdlEvents.h"
#include "platform/core/Engine.h"
#include "platform/services/FileSystem.h"

namespace busline::sdl {

namespace {

constexpr float kLongestFrame = 0.1f;  // a stall is played as this, not as a jump

// ImGui copies and pastes through the system's clipboard. SDL hands out a
// copy that is ours to free, kept until the next one is asked for.
const char* clipboardText(void*) {
    static char* last = nullptr;
    SDL_free(last);
    last = SDL_GetClipboardText();
    return last;
}

void setClipboardText(void*, const char* text) {
    SDL_SetClipboardText(text);
}

}  // namespace

// Made only once SDL_InitSubSystem has succeeded, so the destructor's SDL_QuitSubSystem always has
// an init to match. Window and context may still be null if create() stopped early.
struct GameWindow::Parts {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<SdlAudio> audio;
    SdlEvents events;

    ~Parts() {
        // The context goes before the window it was made for.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

std::unique_ptr<GameWindow> GameWindow::open(Engine& engine, const WindowOptions& options,
                                             std::string& problem) {
    std::unique_ptr<GameWindow> w(new GameWindow(engine, options));
    // On failure the half-built window is destroyed here, and its destructors release whatever
    // create() had got so far.
    if (!w->create(problem)) return nullptr;
    return w;
}

GameWindow::GameWindow(Engine& engine, const WindowOptions& options)
    : engine_(engine), options_(options) {}

// The device stops pulling before the mixer goes, and the screen's GPU
// objects go while their context is still there.
GameWindow::~GameWindow() {
    if (parts_) parts_->audio.reset();
    screen_.reset();
}

// SDL falls back on its off-screen driver when there is no display; a
// window nobody can see is no window to play in, unless it was asked for by
// name (screenshots, tests).
bool GameWindow::showsOnScreen(std::string& problem) {
    const std::string chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // The off-screen driver is accepted only when SDL_VIDEODRIVER names that same driver: with the
    // variable unset, "offscreen" is refused.
    if ((chosen == "offscreen" || chosen == "dummy") && !(asked && chosen == asked)) {
        problem = "no display (SDL offers only its " + chosen + " driver)";
        return false;
    }
    return true;
}

bool GameWindow::create(std::string& problem) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        problem = std::string("no display: ") + SDL_GetError();
        return false;
    }
    parts_ = std::make_unique<Parts>();
    if (!showsOnScreen(problem)) return false;
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first. The version asked for is ES 3.0 or desktop 3.3 core.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options_.es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        options_.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    parts_->window = SDL_CreateWindow("Busline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options_.width, options_.height, flags);
    if (!parts_->window) {
        problem = std::string("no window: ") + SDL_GetError();
        return false;
    }
    parts_->context = SDL_GL_CreateContext(parts_->window);
    if (!parts_->context) {
        problem = std::string(options_.es ? "no OpenGL ES 3.0 context: "
                                          : "no OpenGL 3.3 core context: ") +
                  SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(parts_->window, parts_->context);
    SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);

    options_.screen.dialect =
        options_.es ? frontend::GlDialect::Es30 : frontend::GlDialect::Desktop33;
    // Opened after the context is current, as it needs one for its GPU objects.
    screen_ = frontend::GameScreen::open(engine_, options_.screen, problem);
    if (!screen_) return false;
    notice_ = screen_->takeNotice();
    ImGuiIO& io = ImGui::GetIO();
    io.GetClipboardTextFn = &clipboardText;
    io.SetClipboardTextFn = &setClipboardText;
    std::string soundProblem;
    parts_->audio = std::make_unique<SdlAudio>(screen_->sound(), soundProblem);
    // A missing sound device does not stop the window from opening; its message joins any notice
    // the screen already left.
    if (!soundProblem.empty()) notice_ += (notice_.empty() ? "" : "; ") + soundProblem;
    return true;
}

void GameWindow::run() {
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    bool going = true;
    while (going) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // After a two-second stall the game moves on by 0.1 s and the rest is dropped.
        const float seconds = std::min(float(double(now - last) / frequency), kLongestFrame);
        last = now;
        going = frame(seconds);
    }
}

bool GameWindow::frame(float realSeconds) {
    pumpEvents();
    if (options_.stopRequested && options_.stopRequested()) closed_ = true;
    if (closed_ || engine_.quitRequested()) return false;
    screen_->beforeFrame();
    // The answer is dropped on purpose: this clears the mark of an earlier drawing, so the test
    // after the step speaks for this frame alone.
    screen_->takeDrawn();
    stepEngine(realSeconds);
    screen_->afterFrame();
    if (std::string n = screen_->takeNotice(); !n.empty()) notice_ = n;
    Profiler::Clock::duration swap{};
    if (screen_->takeDrawn()) {
        // Captured before the swap, since the back buffer's contents are undefined after it.
        if (screen_->input().takeScreenshot()) {
            const std::string file = files::join(options_.screenshots, "busline.png");
            const std::string problem = capture(file);
            notice_ = problem.empty() ? "screenshot written to " + file : problem;
        }
        const auto before = Profiler::Clock::now();
        SDL_GL_SwapWindow(parts_->window);
        // glFinish waits for the GPU, so the measured swap time then includes the drawing still
        // queued.
        if (options_.finishFrames) glFinish();
        swap = Profiler::Clock::now() - before;
    }
    screen_->frameShown(realSeconds, swap);
    return !closed_ && !engine_.quitRequested();
}

// A scene load parses its file into a document tree many times the size of
// the scene it builds, and frees it at once; the allocator keeps those pages
// unless told, so the window's memory would stay at the load's peak.
void GameWindow::stepEngine(float realSeconds) {
    engine_.stepFrame(realSeconds);
    // The trim walks the heap, so it runs only after a step that loaded a scene.
    if (engine_.sceneLoads() == sceneLoadsSeen_) return;
    sceneLoadsSeen_ = engine_.sceneLoads();
    malloc_trim(0);
}

void GameWindow::advanceTo(double gameSeconds, float frameSeconds) {
    screen_->setDrawing(false);
    // Drawing is off while the game catches up and is switched on again before returning.
    while (engine_.clock().time() + 1e-9 < gameSeconds && !engine_.quitRequested()) {
        pumpEvents();
        screen_->leaveSplash();
        stepEngine(frameSeconds);
        screen_->frameShown(frameSeconds, {});
    }
    screen_->setDrawing(true);
}

std::string GameWindow::drawAndCapture(const std::string& file) {
    pumpEvents();
    screen_->takeDrawn();
    // A step of no time draws the scene as it stands, without moving the game on.
    engine_.stepFrame(0.0f);
    if (!screen_->takeDrawn()) return "nothing was drawn: the engine has no scene";
    const std::string problem = capture(file);
    SDL_GL_SwapWindow(parts_->window);
    return problem;
}

void GameWindow::pumpEvents() {
    int width = 0, height = 0;
    // Events are translated against the size from before they are handled; it is asked again after
    // the loop because one of them may have resized the window.
    SDL_GL_GetDrawableSize(parts_->window, &width, &height);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closed_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            screen_->focusLost();
        parts_->events.translate(e, width, height, screen_->input());
    }
    SDL_GL_GetDrawableSize(parts_->window, &width, &height);
    screen_->resize(width, height);
}

std::string GameWindow::capture(const std::string& file) {
    return frontend::writePng(file, screen_->readFrame());
}

}  // namespace busline::sdl
