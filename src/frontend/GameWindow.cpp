/*
 * Runs the engine inside an SDL window, one engine step per pass of the loop. SDL events go into
 * input_, which the engine reads as its input stream; the step calls back through the render hook
 * into draw(), which rebuilds view_, paints the 3D scene, lays the Dear ImGui screens over it and
 * lets the sound follow. Presses made on those screens go back into input_. The hook sets
 * drewFrame_, and only then is the buffer captured or swapped. Nothing here works before create()
 * has succeeded, since every other method uses what it built.
 */
#include "frontend/GameWindow.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>

#include "frontend/DrivingControls.h"
#include "frontend/PngFile.h"
#include "frontend/ProfilerOverlay.h"
#include "frontend/ScreenPainter.h"
#include "frontend/SetupScreen.h"
#include "frontend/SoundMixer.h"
#include "frontend/WindowSettings.h"
#include "platform/core/Engine.h"
#include "platform/services/FileSystem.h"
#include "platform/view/FrameViewBuilder.h"

namespace busline::frontend {

namespace {

constexpr const char* kPauseButton = "Canvas/Pause_btn";
constexpr const char* kSplashScene = "Splash";
constexpr const char* kMenuScene = "MainMenu";
constexpr float kLongestFrame = 0.1f;  // a stall is played as this, not as a jump

}  // namespace

// Everything that lives on the SDL window or its GL context. Handles stay null, and imguiRenderer
// false, until their step of create() succeeds, so a half-built window can be torn down by the
// same destructor.
struct GameWindow::Parts {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ImGuiContext* imgui = nullptr;
    bool imguiRenderer = false;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<ScreenPainter> painter;
    std::unique_ptr<SoundMixer> sound;
    std::unique_ptr<ProfilerOverlay> profilerTable;
    DrivingControls controls;
    SetupScreen setup;
    WindowSettings settings;
    bool askedOnFirstRun = false;
    bool settingsDone = false;  // kept once the frame is over: drawing changes nothing
    FrameViewBuilder builder;
    // Real time at which the title card was first seen; negative while another scene is current,
    // 1e300 once the menu has been asked for.
    double splashStarted = -1.0;

    // Tears down in reverse order of need: what holds GL objects goes while the context still
    // exists, the context before its window, and the SDL subsystems last.
    ~Parts() {
        sound.reset();
        renderer.reset();
        if (imguiRenderer) ImGui_ImplOpenGL3_Shutdown();
        if (imgui) ImGui::DestroyContext(imgui);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    }
};

// The constructor is private, so make_unique cannot be used. When create() fails, w goes out of
// scope and its destructor releases whatever had been set up.
std::unique_ptr<GameWindow> GameWindow::open(Engine& engine, const WindowOptions& options,
                                             std::string& problem) {
    std::unique_ptr<GameWindow> w(new GameWindow(engine, options));
    if (!w->create(problem)) return nullptr;
    return w;
}

GameWindow::GameWindow(Engine& engine, const WindowOptions& options)
    : engine_(engine), options_(options) {}

GameWindow::~GameWindow() {
    // The hook captures this, so it must be gone before the members are destroyed. The input is
    // withdrawn only if it is still this window's, leaving a later one in place.
    engine_.setRenderHook({});
    if (engine_.input() == &input_) engine_.setInput(nullptr);
}

// SDL falls back on its off-screen driver when there is no display; a
// window nobody can see is no window to play in, unless it was asked for by
// name (screenshots, tests).
bool GameWindow::showsOnScreen(std::string& problem) {
    // SDL returns null when no driver is running, which a std::string must not be built from.
    const std::string chosen = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With SDL_VIDEODRIVER=offscreen the chosen and asked names match and the window goes ahead;
    // with the variable unset, the same driver is refused. The null test on asked has to come
    // before the comparison.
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
    // Made only after SDL has started, because the destructor of Parts quits the same subsystems
    // and the two calls must balance.
    parts_ = std::make_unique<Parts>();
    if (!showsOnScreen(problem)) return false;
    // SDL reads these attributes when the window and context are created, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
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
        problem = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(parts_->window, parts_->context);
    // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);

    IMGUI_CHECKVERSION();
    parts_->imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Null names keep Dear ImGui from writing its layout and log files into the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    std::string fontProblem;
    parts_->painter = std::make_unique<ScreenPainter>(options_.font, fontProblem);
    // A font problem does not stop the window: it becomes a notice, and a sound problem below is
    // joined to it with "; ".
    if (!fontProblem.empty()) notice_ = fontProblem;
    parts_->imguiRenderer = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!parts_->imguiRenderer) {
        problem = "the screen renderer could not start on this OpenGL";
        return false;
    }
    parts_->renderer = std::make_unique<SceneRenderer>();
    if (!parts_->renderer->problem().empty()) {
        problem = "the scene renderer could not start: " + parts_->renderer->problem();
        return false;
    }
    parts_->settings = WindowSettings::read(engine_.store());
    engine_.ads().setEnabled(parts_->settings.ads);
    std::string soundProblem;
    parts_->sound = std::make_unique<SoundMixer>(soundProblem);
    if (!soundProblem.empty()) notice_ += (notice_.empty() ? "" : "; ") + soundProblem;
    parts_->profilerTable = std::make_unique<ProfilerOverlay>(engine_);
    // The engine is hooked up last: every failing return lies above, so it never holds a pointer
    // into a window that failed to open.
    engine_.setInput(&input_);
    engine_.setRenderHook([this](const Engine& e) {
        if (drawing_) draw(e);
    });
    return true;
}

const RenderStats& GameWindow::stats() const {
    return parts_->renderer->stats();
}

const SoundMixer& GameWindow::sound() const {
    return *parts_->sound;
}

ProfilerOverlay& GameWindow::profilerTable() {
    return *parts_->profilerTable;
}

void GameWindow::run() {
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    bool going = true;
    while (going) {
        const Uint64 now = SDL_GetPerformanceCounter();
        // A stall of 2.5 s is handed on as 0.1 s, so game time falls behind real time instead of
        // leaping.
        const float seconds = std::min(float(double(now - last) / frequency), kLongestFrame);
        last = now;
        going = frame(seconds);
    }
}

// The order matters: events come first so a close ends the loop before another step, and the focus
// pause and splash act before the engine runs. Settings are stored only after the step, since the
// dialog is painted inside it.
bool GameWindow::frame(float realSeconds) {
    pumpEvents();
    if (closed_ || engine_.quitRequested()) return false;
    pauseOnFocusLoss();
    leaveSplash();
    if (input_.takeProfilerKey()) parts_->profilerTable->toggle();
    drewFrame_ = false;
    stepEngine(realSeconds);
    parts_->profilerTable->frameDone(realSeconds);
    keepSettings();
    if (drawing_ && drewFrame_) {
        // Captured before the swap, because the back buffer's contents are undefined after it.
        if (input_.takeScreenshot()) {
            const std::string problem = capture(files::join(options_.screenshots, "busline.png"));
            notice_ = problem.empty() ? "screenshot written to " +
                                            files::join(options_.screenshots, "busline.png")
                                      : problem;
        }
        // Reached only when the hook drew, so a back buffer without a new frame is not shown.
        SDL_GL_SwapWindow(parts_->window);
        if (options_.finishFrames) glFinish();
    }
    // Asked again because the step itself may have made the game quit.
    return !closed_ && !engine_.quitRequested();
}

// A scene load parses its file into a document tree many times the size of
// the scene it builds, and frees it at once; the allocator keeps those pages
// unless told, so the window's memory would stay at the load's peak.
void GameWindow::stepEngine(float realSeconds) {
    engine_.stepFrame(realSeconds);
    // Compares counts, so memory is handed back once on a frame that loaded scenes and not on
    // ordinary frames.
    if (engine_.sceneLoads() == sceneLoadsSeen_) return;
    sceneLoadsSeen_ = engine_.sceneLoads();
    malloc_trim(0);
}

// Steps by a fixed frame time as fast as the engine allows. With drawing_ false the hook does
// nothing, so view_ stays as the last drawn frame left it.
void GameWindow::advanceTo(double gameSeconds, float frameSeconds) {
    drawing_ = false;
    // The small margin absorbs rounding in the summed frame times: for a target of 10, a clock at
    // 9.9999999995 counts as arrived and no extra frame runs.
    while (engine_.clock().time() + 1e-9 < gameSeconds && !engine_.quitRequested()) {
        pumpEvents();
        leaveSplash();
        stepEngine(frameSeconds);
        parts_->profilerTable->frameDone(frameSeconds);
    }
    drawing_ = true;
}

// Steps by zero seconds so the hook draws the present moment. If the hook was not called,
// drewFrame_ is still false and no file is written.
std::string GameWindow::drawAndCapture(const std::string& file) {
    pumpEvents();
    drewFrame_ = false;
    engine_.stepFrame(0.0f);
    if (!drewFrame_) return "nothing was drawn: the engine has no scene";
    const std::string problem = capture(file);
    SDL_GL_SwapWindow(parts_->window);
    return problem;
}

// Empties SDL's queue. Each event also reaches input_, including those handled here. A lost focus
// is only noted; it waits for the next frame() to act on it.
void GameWindow::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closed_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            focusLost_ = true;
        input_.handle(e);
    }
}

// Looks for the button in view_, the last frame drawn. Where it is absent or not interactable the
// loss is simply forgotten, as the flag is cleared first.
void GameWindow::pauseOnFocusLoss() {
    if (!focusLost_) return;
    focusLost_ = false;
    for (const WidgetView& w : view_.widgets)
        if (w.path == kPauseButton && w.interactable) input_.press(kPauseButton);
}

void GameWindow::leaveSplash() {
    const Scene* scene = engine_.currentScene();
    if (!scene || scene->name() != kSplashScene) {
        parts_->splashStarted = -1.0;
        return;
    }
    const double now = engine_.clock().realTime();
    // The card's time starts when it is first seen here, not when the window opens: first seen at
    // 3.0 with splashSeconds 2.0, it gives way at 5.0. A press ends it sooner.
    if (parts_->splashStarted < 0.0) parts_->splashStarted = now;
    const bool skipped = input_.anyPress();
    if (skipped || now - parts_->splashStarted >= options_.splashSeconds) {
        engine_.loadScene(1);
        // Makes the elapsed time hugely negative, so the time test cannot pass again while the
        // card is still the current scene.
        parts_->splashStarted = 1e300;  // asked once
    }
}

void GameWindow::draw(const Engine& engine) {
    int width = 0, height = 0;
    // Asked on each drawn frame, so a resize takes effect at once; on dense displays the size in
    // pixels can differ from the window's own size.
    SDL_GL_GetDrawableSize(parts_->window, &width, &height);
    // The view is built first because the renderer, the screens and the sound all read it.
    parts_->builder.build(engine, view_);
    parts_->renderer->draw(view_, width, height, parts_->settings.view());
    paintScreens(engine, width, height);
    parts_->sound->follow(engine, view_);
    drewFrame_ = true;
}

void GameWindow::paintScreens(const Engine& engine, int width, int height) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    // Dear ImGui needs a time step above zero, so a frame with no elapsed time is given 0.0001 s.
    io.DeltaTime = std::max(engine.clock().realDeltaTime(), 1e-4f);
    io.MousePos = ImVec2(input_.mouseX(), input_.mouseY());
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = input_.mouseDown(b);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    const ScreenLayout layout{float(width), float(height)};
    ScreenKeys keys;
    keys.next = input_.takeTab();
    keys.confirm = input_.takeEnter();
    ScreenActions actions;
    DriveInput held;
    // One window over the whole screen holds every widget and control, so
    // none hides another from the mouse.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    parts_->painter->paint(view_, engine.ads(), layout, keys, actions);
    // Driving controls appear only with a bus in view, no screen covering it and the setting
    // allowing them; otherwise held keeps its initial value.
    if (view_.hasBus && !parts_->painter->covered() && parts_->settings.onScreenControls())
        held = parts_->controls.paint(engine.controls().mode(), view_, layout,
                                      parts_->painter->font());
    // Has to stay before ImGui::End() so that the button belongs to the full-screen window.
    if (view_.scene == kMenuScene) settingsButton(layout);
    ImGui::End();
    ImGui::PopStyleVar();
    if (parts_->setup.paint(parts_->settings, layout, parts_->painter->font()))
        parts_->settingsDone = true;
    if (parts_->setup.isOpen()) {
        // The dialog has the player's attention: nothing under it is pressed or held.
        actions = {};
        held = {};
    }
    // Called on every drawn frame, even with nothing pressed or held, and after the dialog has had
    // its chance to clear both.
    input_.fromScreen(held, actions.presses, actions.closeAd);
    parts_->profilerTable->paint(layout, parts_->painter->font());

    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Acts once after the dialog reports it is done. The ads switch follows the new choice even when
// saving failed, so the choice still holds for this run.
void GameWindow::keepSettings() {
    if (!parts_->settingsDone) return;
    parts_->settingsDone = false;
    if (!parts_->settings.write(engine_.store()))
        notice_ = "the window's settings could not be saved";
    engine_.ads().setEnabled(parts_->settings.ads);
}

void GameWindow::settingsButton(const ScreenLayout& layout) {
    Parts& p = *parts_;
    // The dialog opens by itself on the first menu frame while no way to play is chosen. The flag
    // keeps it from opening again on each later frame if the player leaves the choice unmade.
    if (p.settings.playWith == PlayWith::Unchosen && !p.askedOnFirstRun) {
        p.askedOnFirstRun = true;
        p.setup.open();
    }
    // On the 1280 by 720 layout this puts the corner at (1080, 636), leaving 20 units to the right
    // and bottom edges.
    const PixelRect r = layout.place(1280 - 20 - 180, 720 - 20 - 64, 180, 64, 1, 1);
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    ImGui::PushFont(p.painter->font());
    ImGui::SetWindowFontScale(0.55f * layout.scale());
    if (ImGui::Button("Settings", ImVec2(r.width, r.height))) p.setup.open();
    // The scale applies to the whole window, so it is put back for any widget added after the
    // button.
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopFont();
}

// Reads the back buffer, so it must run after drawing and before the swap.
std::string GameWindow::capture(const std::string& file) {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(parts_->window, &width, &height);
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * size_t(height) * 4);
    // Rows are packed without padding, matching the width * 4 bytes per row that the buffer is
    // sized for.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // OpenGL's rows run bottom to top; a PNG's top to bottom.
    const size_t row = size_t(width) * 4;
    // Swaps rows from the outside in. With a height of 5, rows 0 and 4 then 1 and 3 trade places,
    // and the middle row stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(image.rgba.begin() + long(y * row),
                         image.rgba.begin() + long((y + 1) * row),
                         image.rgba.begin() + long((height - 1 - y) * row));
    // Alpha is every fourth byte, starting at index 3. Blending can leave it below 255, which
    // would make the PNG partly see-through.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return writePng(file, image);
}

}  // namespace busline::frontend
