/*
 * Draws the engine's frames into the window with the scene renderer and ImGui, and turns pointers
 * and keys into the game's input. The engine's render hook calls draw, which builds a view of the
 * scene, draws the world, paints the screens, controls and dialogs over it, and lets the sound
 * follow the same view. What the player pressed or holds goes into input_, which the engine has as
 * its input. Drawing sees the engine as const, so whatever changes it waits: beforeFrame handles
 * focus loss and the title card, afterFrame saves settings and picks up store messages. The view
 * and painter state from the last drawn frame are what beforeFrame decides by.
 */
#include "frontend/GameScreen.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/DrivingControls.h"
#include "frontend/ProfilerOverlay.h"
#include "frontend/ScreenPainter.h"
#include "frontend/SetupScreen.h"
#include "frontend/SoundMixer.h"
#include "frontend/WindowSettings.h"
#include "platform/core/Engine.h"
#include "platform/view/FrameViewBuilder.h"

namespace busline::frontend {

namespace {

// The Canvas paths name widgets of the scenes. The ##window ids belong to buttons this class adds
// itself; ownButtons hands them to the painter and pressOwn acts on them when they come back.
constexpr const char* kPauseButton = "Canvas/Pause_btn";
constexpr const char* kPausePanel = "Canvas/Pause_Panel";
constexpr const char* kSettingsId = "##window/Settings";
constexpr const char* kCalibrateId = "##window/Calibrate";
constexpr const char* kSplashScene = "Splash";
constexpr const char* kMenuScene = "MainMenu";
constexpr double kNoticeSeconds = 8.0;  // real time a store message stays on screen

// False on the software rasterisers (Mesa's llvmpipe and softpipe, SwiftShader
// in a browser), where the high tier costs more than a frame has.
bool drawsOnGpu() {
    // Needs a current OpenGL context. With no name to go by the answer is false, which starts the
    // player on the low tier.
    const GLubyte* name = glGetString(GL_RENDERER);
    if (!name) return false;
    const std::string renderer(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (renderer.find(software) != std::string::npos) return false;
    return true;
}

}  // namespace

// Everything that lives as long as the screen and depends on ImGui or OpenGL, along with the
// dialog, the settings and the title card's progress.
struct GameScreen::Parts {
    ImGuiContext* imgui = nullptr;
    bool imguiRenderer = false;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<ScreenPainter> painter;
    SoundMixer sound;
    std::unique_ptr<ProfilerOverlay> profilerTable;
    DrivingControls controls;
    SetupScreen setup;
    WindowSettings settings;
    bool askedOnFirstRun = false;
    bool settingsDone = false;  // kept once the frame is over: drawing changes nothing
    FrameViewBuilder builder;
    // The title card: when it first stood, whether the menu is built behind
    // it, whether the player asked to go on, whether it was left.
    struct Card {
        double started = -1.0;
        bool menuBuilt = false;
        bool skipAsked = false;
        bool left = false;
    } card;

    // The order matters: ImGui's OpenGL backend keeps its data in the context, so it has to shut
    // down before the context is destroyed. The two checks let a screen whose creation failed
    // halfway be torn down as well.
    ~Parts() {
        renderer.reset();
        if (imguiRenderer) ImGui_ImplOpenGL3_Shutdown();
        if (imgui) ImGui::DestroyContext(imgui);
    }
};

// On failure the result is null and `problem` says why; the half-made screen is destroyed on
// return.
std::unique_ptr<GameScreen> GameScreen::open(Engine& engine, const ScreenOptions& options,
                                             std::string& problem) {
    std::unique_ptr<GameScreen> s(new GameScreen(engine, options));
    if (!s->create(problem)) return nullptr;
    return s;
}

GameScreen::GameScreen(Engine& engine, const ScreenOptions& options)
    : engine_(engine), options_(options) {}

GameScreen::~GameScreen() {
    // The hook holds a pointer to this object, so it must be gone before the object is. The input
    // is taken back only if it is still this screen's, so one set by someone else in the meantime
    // stays.
    engine_.setRenderHook({});
    engine_.ads().setOnScreen(false);
    if (engine_.input() == &input_) engine_.setInput(nullptr);
}

bool GameScreen::create(std::string& problem) {
    parts_ = std::make_unique<Parts>();
    IMGUI_CHECKVERSION();
    parts_->imgui = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without file names ImGui neither reads nor writes its own ini and log files; the settings go
    // through the engine's store.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    std::string fontProblem;
    parts_->painter = std::make_unique<ScreenPainter>(options_.font, fontProblem);
    // A font problem is only a notice, and the screen carries on; a renderer that does not start
    // ends the creation.
    if (!fontProblem.empty()) notice_ = fontProblem;
    parts_->imguiRenderer = ImGui_ImplOpenGL3_Init(imguiShaderVersion(options_.dialect));
    if (!parts_->imguiRenderer) {
        problem = "the screen renderer could not start on this OpenGL";
        return false;
    }
    parts_->renderer = std::make_unique<SceneRenderer>(options_.dialect);
    if (!parts_->renderer->problem().empty()) {
        problem = "the scene renderer could not start: " + parts_->renderer->problem();
        return false;
    }
    // The engine is given its input and hook only after both renderers have started, so a failed
    // creation never leaves it calling into this object.
    parts_->settings = WindowSettings::read(engine_.store(), drawsOnGpu());
    engine_.ads().setEnabled(parts_->settings.ads);
    engine_.ads().setOnScreen(true);
    parts_->profilerTable = std::make_unique<ProfilerOverlay>(engine_);
    engine_.setInput(&input_);
    engine_.setRenderHook([this](const Engine& e) {
        if (drawing_) draw(e);
    });
    return true;
}

const RenderStats& GameScreen::stats() const {
    return stats_;
}

SoundMixer& GameScreen::sound() {
    return parts_->sound;
}

bool GameScreen::settingsOpen() const {
    return parts_->setup.isOpen();
}

const std::string& GameScreen::highlighted() const {
    return parts_->painter->highlighted();
}

// While the settings dialog is open its buttons stand in for the screen's, since the screen's
// presses are dropped then.
const std::vector<LiveButton>& GameScreen::liveButtons() const {
    const Parts& p = *parts_;
    return p.setup.isOpen() ? p.setup.liveButtons() : p.painter->liveButtons();
}

const std::vector<PixelRect>& GameScreen::bannerRects() const {
    return parts_->painter->banners();
}

std::vector<PixelRect> GameScreen::controlRects() const {
    return parts_->controls.areas();
}

const std::vector<ControlArea>& GameScreen::controlAreas() const {
    return parts_->controls.controlAreas();
}

const std::vector<std::string>& GameScreen::drawnWidgets() const {
    return parts_->painter->drawn();
}

const std::vector<std::pair<std::string, PixelRect>>& GameScreen::touchTargets() const {
    return parts_->painter->touchTargets();
}

bool GameScreen::qualityChosen() const {
    return parts_->settings.qualityChosen;
}

bool GameScreen::highQuality() const {
    return parts_->settings.highQuality;
}

// Gives a default until the player has chosen. qualityChosen stays false, so quality() still
// answers "unset" and a later suggestion can replace this one.
void GameScreen::suggestQuality(bool high) {
    if (!parts_->settings.qualityChosen) parts_->settings.highQuality = high;
}

std::string GameScreen::quality() const {
    if (!qualityChosen()) return "unset";
    return highQuality() ? "high" : "low";
}

bool GameScreen::calibrateTilt() {
    const std::optional<float> lean = input_.tilt();
    if (!lean) return false;
    // The present lean becomes the new zero: calibrated at 12, a later reading of 15 comes out of
    // calibratedLean as 3.
    parts_->settings.tiltZeroDegrees = *lean;
    parts_->settingsDone = true;  // kept with the frame
    return true;
}

// An empty result means there is no sensor reading, and the driving controls then steer by the
// mouse in tilt mode.
std::optional<float> GameScreen::calibratedLean() const {
    const std::optional<float> lean = input_.tilt();
    if (!lean) return std::nullopt;
    return *lean - parts_->settings.tiltZeroDegrees;
}

ScreenLayout GameScreen::layout() const {
    return ScreenLayout{float(width_), float(height_), display_};
}

ProfilerOverlay& GameScreen::profilerTable() {
    return *parts_->profilerTable;
}

// A size of 0, as a minimised window can have, becomes 1, so the layout and readFrame never work
// on an empty picture.
void GameScreen::resize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

// Reading clears the flag, so it answers true once after a draw, however many draws came before
// the question.
bool GameScreen::takeDrawn() {
    const bool was = drawn_;
    drawn_ = false;
    return was;
}

void GameScreen::beforeFrame() {
    pauseOnFocusLoss();
    leaveSplash();
    if (input_.takeProfilerKey()) parts_->profilerTable->toggle();
}

// When a failed save and a new store message fall in the same frame, the store's message is the
// one left in notice_.
void GameScreen::afterFrame() {
    keepSettings();
    followStore();
}

void GameScreen::followStore() {
    const std::vector<std::string>& messages = engine_.store().messages();
    // storeMessagesShown_ counts the messages already dealt with. If several arrive at once only
    // the newest is shown: with 2 dealt with and 5 in the list, the fifth appears and the third
    // and fourth are passed over.
    if (storeMessagesShown_ >= messages.size()) return;
    storeMessagesShown_ = messages.size();
    storeNotice_ = messages.back();
    storeNoticeShownAt_ = engine_.clock().realTime();
    notice_ = storeNotice_;
}

void GameScreen::paintStoreNotice(const ScreenLayout& layout) const {
    if (storeNotice_.empty() || engine_.clock().realTime() - storeNoticeShownAt_ > kNoticeSeconds)
        return;
    const float scale = layout.scale();
    // The place is a point, 12 units above the middle of the bottom edge. The pivot (0.5, 1) puts
    // the window's bottom centre there, so a longer message grows upwards and stays on the screen.
    const PixelRect at = layout.place(640, 720 - 12, 0, 0, 0.5f, 1.0f);
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y), ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(10 * scale, 6 * scale));
    ImGui::Begin("##storeNotice", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImFont* font = parts_->painter->font();
    if (font) ImGui::PushFont(font);
    // Dividing by the font's own size makes the text 18 units high with any font: one loaded at 36
    // pixels, at scale 2, gets 18 / 36 * 2 = 1 and is drawn 36 pixels high.
    ImGui::SetWindowFontScale(18.0f / ImGui::GetFont()->FontSize * scale);
    ImGui::PushTextWrapPos(1180 * scale);
    ImGui::TextUnformatted(storeNotice_.c_str());
    ImGui::PopTextWrapPos();
    if (font) ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleVar();
}

void GameScreen::frameShown(float realSeconds, Profiler::Clock::duration swap) {
    parts_->profilerTable->frameDone(realSeconds, swap);
}

// Handles each loss of focus once, by pressing the scene's own pause button as the player would.
// If the button is missing or cannot be pressed the loss is simply forgotten, and nothing pauses
// later.
void GameScreen::pauseOnFocusLoss() {
    if (!focusLost_) return;
    focusLost_ = false;
    // Over a dialog (a result screen, the pause screen itself) there is
    // nothing to pause.
    if (parts_->painter->covered()) return;
    for (const WidgetView& w : view_.widgets)
        if (w.path == kPauseButton && w.interactable) input_.press(kPauseButton);
}

// Takes the title card on by one step a frame: the first call notes the time, the next has the
// menu prepared, and from then on a press or the end of splashSeconds loads it.
void GameScreen::leaveSplash() {
    const Scene* scene = engine_.currentScene();
    Parts::Card& card = parts_->card;
    if (!scene || scene->name() != kSplashScene) {
        // Any other scene clears the progress, so a title card shown again starts from the
        // beginning.
        card = {};
        return;
    }
    // A press is remembered, so one made before the menu is prepared still skips the card as soon
    // as it can.
    card.skipAsked = input_.anyPress() || card.skipAsked;
    if (card.left) return;
    const double now = engine_.clock().realTime();
    if (card.started < 0.0) {
        // Returning here lets the card be drawn before the work of preparing the menu begins.
        card.started = now;
        return;
    }
    if (!card.menuBuilt) {
        card.menuBuilt = true;
        if (engine_.sceneList().size() > 1) engine_.prepareScene(engine_.sceneList()[1]);
    }
    if (card.skipAsked || now - card.started >= options_.splashSeconds) {
        engine_.loadScene(1);
        // The card may remain the current scene after the load is asked for; this flag keeps the
        // request from being repeated.
        card.left = true;
    }
}

// The world comes first, since the screens are painted over it. stats_ starts as the scene
// renderer's figures, and paintScreens adds ImGui's to them.
void GameScreen::draw(const Engine& engine) {
    parts_->builder.build(engine, view_);
    parts_->renderer->draw(view_, width_, height_, parts_->settings.view());
    stats_ = parts_->renderer->stats();
    paintScreens(engine);
    parts_->sound.follow(view_);
    drawn_ = true;
}

// The controls show over a level unless a dialog covers it or the player
// plays with keys or a pad.
bool GameScreen::controlsShown() const {
    const Parts& p = *parts_;
    return view_.hasBus && !p.painter->covered() && p.settings.onScreenControls() &&
           !p.setup.isOpen();
}

// Runs one ImGui frame from start to end. The driving controls read the pointers first, the panels
// get a pointer the controls do not hold, then the widgets, the controls and the dialog are
// painted, and last the outcome goes to input_.
void GameScreen::paintScreens(const Engine& engine) {
    Parts& p = *parts_;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width_), float(height_));
    // ImGui demands a time step above zero, and the clock can report 0.
    io.DeltaTime = std::max(engine.clock().realDeltaTime(), 1e-4f);
    const ScreenLayout layout = this->layout();
    p.painter->arrange(view_, engine.ads(), layout, p.settings.leftHanded && view_.hasBus);
    // Settled once for the frame. If the settings dialog opens further down, the controls are
    // still drawn this time, but what they hold is dropped.
    const bool controlsShown = this->controlsShown();
    DriveInput held;
    p.controls.setLeftHanded(p.settings.leftHanded);
    if (controlsShown)
        held = p.controls.read(engine.controls().mode(), view_, layout, input_.held(),
                               calibratedLean(), input_.mouseX(), input_.mouseY());
    else
        p.controls.hide(input_.held());  // hidden, they hold nothing
    // ImGui follows one pointer: never one that holds a driving control.
    PanelPointer pointer = input_.panelPointer(p.controls.taken());
    // A finger the panels followed is seen to lift where it was, not where
    // the next pointer is, so the button under it takes the press.
    const bool fingerLifted =
        lastPanel_.id != kMousePointer && lastPanel_.down[0] && pointer.id != lastPanel_.id;
    // The lift lasts one frame. If finger 3 lifts while finger 5 is down, ImGui now sees finger
    // 3's last place with no button down; lastPanel_ then has no button down either, so finger 5
    // comes through in the next frame. The mouse needs none of this, as it keeps its place when
    // its button goes up.
    if (fingerLifted) pointer = PanelPointer{lastPanel_.x, lastPanel_.y, {}, lastPanel_.id};
    lastPanel_ = pointer;
    io.MousePos = ImVec2(pointer.x, pointer.y);
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = pointer.down[b];
    // Software rendering pays for every pixel an edge's soft fringe
    // touches: the low tier draws the screens' shapes with hard edges, as
    // it draws the world without multisampling.
    ImGuiStyle& style = ImGui::GetStyle();
    style.AntiAliasedFill = p.settings.highQuality;
    style.AntiAliasedLines = p.settings.highQuality;
    p.painter->setHighTier(p.settings.highQuality);
    // ImGui::NewFrame takes in the size, time and pointer set above; set after it, they would
    // count only for the next frame.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();

    // The keys are read in one place and handed on to the screen or to the dialog, according to
    // which is open.
    ScreenKeys keys;
    keys.next = input_.takeTab();
    keys.confirm = input_.takeEnter();
    keys.step = input_.takeStep();
    keys.marked = input_.byKeys();
    // The keys belong to the settings dialog while it is open.
    const ScreenKeys screenKeys = p.setup.isOpen() ? ScreenKeys{} : keys;
    ScreenActions actions;
    // One window over the whole screen holds every widget and control, so
    // none hides another from the pointer.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("##screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    if (view_.scene == kMenuScene) askOnFirstRun();
    // The key that opens the dialog is not one the dialog takes as well.
    const bool setupWasOpen = p.setup.isOpen();
    const std::vector<WindowButton> own = ownButtons(engine);
    p.painter->paint(view_, engine.ads(), layout, p.controls.areas(), own, screenKeys, actions);
    if (controlsShown) p.controls.draw(p.painter->font());
    ImGui::End();
    ImGui::PopStyleVar();
    pressOwn(actions.windowPresses);
    // A true result only marks the settings as changed; keepSettings writes them once the frame is
    // over.
    if (p.setup.paint(p.settings, layout, p.painter->font(), setupWasOpen ? keys : ScreenKeys{},
                      input_.tilt()))
        p.settingsDone = true;
    // Asked afresh and not taken from setupWasOpen: in the very frame the Settings button opens
    // the dialog, the presses and held controls are already dropped.
    if (p.setup.isOpen()) {
        // The dialog has the player's attention: nothing under it is pressed or held.
        actions = {};
        held = {};
    }
    input_.fromScreen(held, actions.presses, actions.closeAd);
    input_.pointersRead();
    p.profilerTable->paint(layout, p.painter->font());
    paintStoreNotice(layout);

    ImGui::Render();
    const ImDrawData* drawn = ImGui::GetDrawData();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // ImGui's renderer draws each command of each list with one call.
    for (int i = 0; i < drawn->CmdListsCount; ++i)
        stats_.drawCalls += drawn->CmdLists[i]->CmdBuffer.Size;
    // ImGui's draw lists are indexed triangles, three indices to each.
    stats_.triangles += drawn->TotalIdxCount / 3;
}

// Saves once for each change. A failed write gives a notice and is not tried again until the
// settings change anew, while the ads setting takes effect for this run either way.
void GameScreen::keepSettings() {
    if (!parts_->settingsDone) return;
    parts_->settingsDone = false;
    if (!parts_->settings.write(engine_.store()))
        notice_ = "the window's settings could not be saved";
    engine_.ads().setEnabled(parts_->settings.ads);
}

// Opens the dialog at most once in a run, so a player who closes it without choosing is not asked
// again at each return to the menu.
void GameScreen::askOnFirstRun() {
    Parts& p = *parts_;
    if (p.settings.playWith != PlayWith::Unchosen || p.askedOnFirstRun) return;
    p.askedOnFirstRun = true;
    p.setup.open();
}

// Settings at the menu's bottom right; Calibrate beside the pause screen's
// panel while the player steers by the device's tilt.
std::vector<WindowButton> GameScreen::ownButtons(const Engine& engine) const {
    const ScreenLayout layout = this->layout();
    std::vector<WindowButton> own;
    // Positions are in a 1280 by 720 layout. The button starts at x 1080 and y 636 and ends 20
    // units short of the right and bottom edges, to which the last two arguments anchor it.
    if (view_.scene == kMenuScene)
        own.push_back(
            {kSettingsId, "Settings", layout.place(1280 - 20 - 180, 720 - 20 - 64, 180, 64, 1, 1)});
    // Without a sensor's reading (the mouse tilts) there is no lean to take.
    if (engine.controls().mode() != SteeringMode::Tilt || !input_.tilt()) return own;
    // The button appears only while the pause panel is among the view's widgets.
    for (const WidgetView& w : view_.widgets)
        if (w.path == kPausePanel)
            own.push_back({kCalibrateId, "Calibrate tilt",
                           layout.place(640 + 290 + 20, 360 + 190, 250, 80, 0.5f, 0.5f)});
    return own;
}

void GameScreen::pressOwn(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        if (id == kSettingsId) parts_->setup.open();
        // The result can be ignored, because ownButtons offers this button only while there is a
        // reading to take.
        if (id == kCalibrateId) calibrateTilt();
    }
}

// Reads the back buffer, so it has to run after drawing and before the buffers are swapped, with
// the context current.
Image GameScreen::readFrame() const {
    Image image;
    image.width = width_;
    image.height = height_;
    image.rgba.resize(size_t(width_) * size_t(height_) * 4);
    // Rows follow each other without padding, as the width * height * 4 bytes of the vector
    // require.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // OpenGL's rows run bottom to top; a picture's top to bottom.
    const size_t row = size_t(width_) * 4;
    // Swaps rows from the outside in and stops at the middle: with 5 rows, 0 and 4 change places,
    // then 1 and 3, and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(image.rgba.begin() + long(y * row),
                         image.rgba.begin() + long((y + 1) * row),
                         image.rgba.begin() + long((height_ - 1 - y) * row));
    // Blending leaves varying alpha values in the buffer; the picture is made fully opaque so that
    // it looks as the window does.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

}  // namespace busline::frontend
