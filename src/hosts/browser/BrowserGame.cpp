/*
 * Runs one game inside a web page: real time from the page becomes fixed game frames, page events
 * become front-end input, and the game's state goes back as flags and JSON. start() builds the
 * object and open() wires it up; no other call is possible before both succeed, since they use
 * screen_ and audio_ unchecked. Input reaches the game through a chain: the screen's input, then
 * the autopilot's wrapper if it drives, then the recorder if one is asked for. After a game frame,
 * afterGameFrame() ends a due recording and passes on notices and links. close() ends the run,
 * after which frame() does nothing.
 */
#include "hosts/browser/BrowserGame.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <iterator>

#include "autopilot/WorldRoad.h"
#include "frontend/InputEvents.h"
#include "game/GameContent.h"
#include "game/LevelStart.h"
#include "level/GP_UIManager.h"
#include "progress/Progress.h"
#include "progress/StoredKeys.h"
#include "recording/Replay.h"

namespace busline::browser {

namespace {

constexpr const char* kSplashScene = "Splash";
constexpr int kLevels = 40;
// F12 counts as the last key here; key() refuses an index at or past this count.
constexpr int kKeys = int(frontend::Key::F12) + 1;
constexpr double kPi = 3.14159265358979323846;

// The page's pointer phases: down, move, up, cancel (a cancelled touch lifts).
constexpr frontend::PointerPhase kPhases[] = {frontend::PointerPhase::Down,
                                              frontend::PointerPhase::Move,
                                              frontend::PointerPhase::Up,
                                              frontend::PointerPhase::Up};

// The steering modes as busline_state names them, by SteeringMode's number.
constexpr const char* kSteeringNames[] = {"buttons", "tilt", "wheel", "joystick"};

// A fresh run ignores the page's storage even when it is given, so the player's settings are
// neither read nor written.
SettingsStore storeFor(const BrowserStart& start) {
    if (start.arguments.fresh || !start.storage) return demoStore();
    return SettingsStore(start.storage);
}

GameOptions gameOptions(const PageArguments& a, SettingsStore store) {
    GameOptions options;
    options.content = GameContent::locate(a.content);
    options.store = std::move(store);
    // Without a level the start scene keeps its default.
    if (a.level >= 0) options.startScene = kGamePlayScene;
    options.frameTime = FramePacer::kFrameSeconds;
    return options;
}

// A text as a JSON string; the game's names are plain, but a scene's name
// comes from content and is escaped all the same.
std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value) {
    // JSON has no NaN or infinity, and one of them would make the whole state text unreadable to
    // the page.
    if (!std::isfinite(value)) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The buttons a press reaches now, with their places in device pixels, as
// a JSON list: what a test taps, as a player's finger would.
std::string jsonButtons(const std::vector<frontend::LiveButton>& buttons) {
    std::string out = "[";
    for (const frontend::LiveButton& b : buttons) {
        // A size of 1 is the opening bracket alone, so the first entry gets no comma.
        if (out.size() > 1) out += ", ";
        out += "{\"path\": " + jsonText(b.path) + ", \"x\": " + jsonNumber(b.rect.x) +
               ", \"y\": " + jsonNumber(b.rect.y) + ", \"width\": " + jsonNumber(b.rect.width) +
               ", \"height\": " + jsonNumber(b.rect.height) + "}";
    }
    return out + "]";
}

// The driving controls on the screen now, each by its name with its place
// in device pixels, as a JSON list.
std::string jsonControls(const std::vector<frontend::ControlArea>& areas) {
    std::vector<frontend::LiveButton> named;
    for (const frontend::ControlArea& a : areas) named.push_back({frontend::controlName(a.control), a.rect});
    return jsonButtons(named);
}

// Degrees from +z toward +x of the bus's forward, 0 to 360.
double headingOf(const Quat& rotation) {
    const Vec3 forward = rotation * Vec3(0.0f, 0.0f, 1.0f);
    // A forward that points straight up or down has no heading; 0 is given for it.
    if (std::abs(forward.x) + std::abs(forward.z) < 1e-6f) return 0.0;
    // With x first, +z is 0 and +x is 90: forward (1, 0, 0) gives atan2(1, 0), 90 degrees, while
    // (-1, 0, 0) gives -90 and is returned as 270.
    const double degrees = std::atan2(double(forward.x), double(forward.z)) * 180.0 / kPi;
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

}  // namespace

std::unique_ptr<BrowserGame> BrowserGame::start(const BrowserStart& start, std::string& problem) {
    std::unique_ptr<BrowserGame> game(new BrowserGame(start, storeFor(start)));
    // A failed open destroys the half-built game, so the destructor must cope with screen_ and
    // audio_ still null.
    if (!game->open(start, problem)) return nullptr;
    return game;
}

// pilot_ reads the content folder from game_, so game_ must stay declared before it in the class.
BrowserGame::BrowserGame(const BrowserStart& start, SettingsStore store)
    : arguments_(start.arguments),
      openLink_(start.openLink),
      game_(gameOptions(start.arguments, std::move(store))),
      pilot_(autopilot::onWorldRoads(game_.contentFolder())) {}

// The screen's GPU objects go while the page's context is still there.
BrowserGame::~BrowserGame() {
    // The input goes first because it may point into screen_, watched_ or recorder_, which are all
    // destroyed before game_. The audio pulls from the screen's mixer, so it goes before the
    // screen.
    game_.setInput(nullptr);
    audio_.reset();
    screen_.reset();
}

bool BrowserGame::open(const BrowserStart& start, std::string& problem) {
    // Content problems are only reported; an empty scene list is what stops the start.
    for (const std::string& p : game_.problems()) std::cerr << p << '\n';
    if (game_.engine().sceneList().empty()) {
        problem = "the content at " + arguments_.content + " lists no scenes";
        return false;
    }
    if (!arguments_.record.empty() && arguments_.level < 0) {
        problem = "--record needs --level: a run from the title card cannot be replayed";
        return false;
    }
    // The store must be prepared before the recording header is taken and the game starts, as both
    // work from these settings.
    if (arguments_.level >= 0) {
        problem = prepareLevel(game_.engine().store(), arguments_.level, arguments_.bus);
        if (!problem.empty()) return false;
    }
    frontend::ScreenOptions screen;
    screen.dialect = start.dialect;
    screen.font = start.font;
    screen_ = frontend::GameScreen::open(game_.engine(), screen, problem);
    if (!screen_) return false;
    if (const std::string notice = screen_->takeNotice(); !notice.empty())
        std::cerr << notice << '\n';
    audio_ = std::make_unique<PageAudio>(screen_->sound());
    // Each wrapper takes the source chosen so far, so the recorder, added last, sees exactly what
    // the game is given, autopilot included.
    InputSource* player = &screen_->input();
    if (arguments_.level >= 0 && !arguments_.yourself) {
        watched_.emplace(pilot_, screen_->input());
        player = &*watched_;
    }
    if (!arguments_.record.empty() && !startRecording(player, problem)) return false;
    game_.setInput(player);
    game_.start();
    // Notices and links from the start itself are passed on now rather than after the first frame.
    afterGameFrame();
    return true;
}

// The recorder wraps whoever plays, from the settings the level starts on.
bool BrowserGame::startRecording(InputSource*& player, std::string& problem) {
    const std::optional<RecordingHeader> header =
        Replay::header(game_, arguments_.level, arguments_.bus, problem);
    if (!header) return false;
    writer_.emplace(arguments_.record, *header);
    if (!writer_->problem().empty()) {
        problem = writer_->problem();
        return false;
    }
    // Kept so that finishRecording() can take the recorder out and leave the same player in
    // charge.
    player_ = player;
    recorder_.emplace(player, *writer_);
    player = &*recorder_;
    return true;
}

void BrowserGame::resize(int width, int height, float pixelRatio, float insetLeft, float insetTop,
                         float insetRight, float insetBottom) {
    screen_->resize(width, height);
    frontend::Display display;
    // An unusable ratio leaves Display's default; an unusable or negative inset becomes 0.
    if (std::isfinite(pixelRatio) && pixelRatio > 0.0f) display.pixelRatio = pixelRatio;
    auto inset = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; };
    display.insetLeft = inset(insetLeft);
    display.insetTop = inset(insetTop);
    display.insetRight = inset(insetRight);
    display.insetBottom = inset(insetBottom);
    screen_->setDisplay(display);
}

int BrowserGame::frame(double realSeconds) {
    if (closed_) return 0;
    // With three frames due, 0 and 1 run undrawn and 2 draws. A quit request ends the loop early,
    // possibly before the drawing one.
    const int due = pacer_.framesDue(realSeconds);
    bool drew = false;
    for (int i = 0; i < due && !game_.engine().quitRequested(); ++i) {
        runGameFrame(i == due - 1);
        // takeDrawn() stands before the || so that it is called for every frame, even once drew is
        // true.
        drew = screen_->takeDrawn() || drew;
    }
    return flags(drew);
}

void BrowserGame::runGameFrame(bool draw) {
    screen_->setDrawing(draw);
    screen_->beforeFrame();
    // Discards a drawn mark left from before, so the next takeDrawn() tells of this frame alone.
    screen_->takeDrawn();
    game_.frame();
    screen_->afterFrame();
    afterGameFrame();
    screen_->frameShown(float(FramePacer::kFrameSeconds), {});
    screen_->setDrawing(true);
}

// What the player should know goes to the console too (the screen shows it
// at its foot); the links the game opened go to the page.
void BrowserGame::afterGameFrame() {
    if (writer_ && !recorded_ && levelEnded()) finishRecording();
    if (const std::string notice = screen_->takeNotice(); !notice.empty())
        std::cerr << notice << '\n';
    // The list only has its new tail handed over: linksOpened_ moves on even without an opener, so
    // no link is offered twice.
    const std::vector<std::string>& opened = game_.engine().links().opened();
    for (; linksOpened_ < opened.size(); ++linksOpened_)
        if (openLink_) openLink_(opened[linksOpened_]);
}

// The run recorded so far, closed: the player plays on unrecorded.
bool BrowserGame::finishRecording() {
    // Set before the writer finishes, so a failure is reported once and not tried again by the
    // next frame or by close().
    recorded_ = true;
    game_.setInput(player_);
    if (writer_->finish(game_.stateHash())) return true;
    std::cerr << writer_->problem() << '\n';
    return false;
}

bool BrowserGame::levelEnded() const {
    // No instance means no level screens exist, which counts as not ended.
    const GP_UIManager* screens = GP_UIManager::_Instance.get();
    return screens && (screens->completed() || screens->failed());
}

int BrowserGame::flags(bool drew) const {
    const Engine& engine = game_.engine();
    const Scene* scene = engine.currentScene();
    const std::string name = scene ? scene->name() : std::string();
    // The clock is not asked here, so a paused level still counts as driving: drawn, with no
    // delayed call waiting, it gives 1 + 4 = 5, and 7 while its clock runs.
    const bool inLevel = name == kGamePlayScene && screen_->view().hasBus && !levelEnded();
    const bool moving =
        (inLevel && engine.clock().running()) || name == kSplashScene || engine.anyInvokePending();
    return (drew ? kDrew : 0) | (moving ? kMoving : 0) | (inLevel ? kDriving : 0);
}

void BrowserGame::pointer(int phase, int id, float x, float y) {
    // Phase 4 and up would read past kPhases, and a non-finite position is dropped before it
    // reaches the front end.
    if (phase < 0 || phase >= int(std::size(kPhases)) || id < frontend::kMouseRightPointer) return;
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    frontend::PointerEvent e;
    // The page sends the mouse's right button as a pointer of its own; the
    // front end knows it as the mouse's second button, as a window reports it.
    e.id = id == frontend::kMouseRightPointer ? frontend::kMousePointer : id;
    if (id == frontend::kMouseRightPointer) e.button = frontend::MouseButton::Right;
    e.phase = kPhases[phase];
    e.x = x;
    e.y = y;
    screen_->input().handle(e);
}

void BrowserGame::key(int key, bool down, bool repeat) {
    if (key < 0 || key >= kKeys) return;
    screen_->input().handle(frontend::KeyEvent{frontend::Key(key), down, repeat});
}

void BrowserGame::orientation(float beta, float gamma, float screenAngle) {
    screen_->input().handle(frontend::OrientationEvent{beta, gamma, screenAngle});
}

// Hidden, a level pauses now rather than when the page is shown again, and
// what is unsaved is saved while the page may still be closed.
void BrowserGame::pageHidden(bool hidden) {
    // Comes before the return, since being shown again must also turn the sound back on.
    audio_->setMuted(hidden);
    if (!hidden || closed_) return;
    screen_->focusLost();
    // Run outside the pacer and undrawn, because a hidden page may ask for no further frames and
    // the pause needs one to take hold.
    runGameFrame(false);
    SettingsStore& store = game_.engine().store();
    if (store.hasUnsavedChanges()) store.save();
    afterGameFrame();
}

void BrowserGame::back() {
    // Unlike pageHidden(), no frame is run here; the pause waits for the next one that is due.
    screen_->focusLost();
}

// The text lives in state_, so the reference and any pointer into it hold only until the next
// call.
const std::string& BrowserGame::state() {
    const Engine& engine = game_.engine();
    const SettingsStore& store = engine.store();
    const Scene* scene = engine.currentScene();
    const std::string name = scene ? scene->name() : std::string();
    const bool inLevel = name == kGamePlayScene;
    // Outside the gameplay scene the screens are not consulted, so complete and failed are both
    // false there.
    const GP_UIManager* screens = inLevel ? GP_UIManager::_Instance.get() : nullptr;
    const FrameView& view = screen_->view();
    int open = 0;
    for (int level = 0; level < kLevels; ++level) open += progress::levelIsOpen(store, level) ? 1 : 0;
    // Indexes kSteeringNames without a check: a new steering mode needs its name added there, in
    // the same order.
    const int mode = engine.controls().modeNumber();
    auto flag = [](bool b) { return b ? "true" : "false"; };
    state_ = "{\"scene\": " + jsonText(name) +
             ", \"level\": " + std::to_string(store.get(keys::kLevel)) +
             ", \"bus\": " + std::to_string(store.get(keys::kBusNo)) +
             ", \"speedKmh\": " + jsonNumber(view.hasBus ? view.busSpeedKmh : 0.0) +
             ", \"headingDeg\": " + jsonNumber(view.hasBus ? headingOf(view.busRotation) : 0.0) +
             ", \"complete\": " + flag(screens && screens->completed()) +
             ", \"failed\": " + flag(screens && screens->failed()) +
             ", \"paused\": " + flag(inLevel && !engine.clock().running()) +
             ", \"openLevels\": " + std::to_string(open) +
             ", \"steeringMode\": " + jsonText(kSteeringNames[mode]) +
             ", \"quality\": " + jsonText(screen_->quality()) +
             ", \"frame\": " + std::to_string(engine.clock().frame()) +
             ", \"buttons\": " + jsonButtons(screen_->liveButtons()) +
             ", \"controls\": " + jsonControls(screen_->controlAreas()) + "}";
    return state_;
}

int BrowserGame::close() {
    if (closed_) return 0;
    // Set first, so a second close returns 0 and does no work.
    closed_ = true;
    int status = 0;
    if (writer_ && !recorded_ && !finishRecording()) status = 1;
    SettingsStore& store = game_.engine().store();
    // A failed save does not cut the ending short: the closing line is still printed, and the
    // status of 1 tells the page.
    if (store.hasUnsavedChanges() && !store.save()) {
        std::cerr << "This run's progress could not be saved to " << store.file() << ".\n";
        status = 1;
    }
    std::cout << game_.closingLine() << '\n';
    return status;
}

}  // namespace busline::browser
