/*
 * Plays one level without a window, driven by the autopilot or by seeded monkey input, and turns
 * the result into an exit status. start() must come first: it chooses the level in the store,
 * builds the narrator, sets the input and begins the level run. frame() then advances the run
 * until it returns false, and finish() closes the narration and any recording and prints the
 * outcome. The three share one Run; once start() sets its `failed` status, frame() does nothing
 * more and finish() just returns that status.
 */
#include "app/HeadlessLevel.h"

#include <iostream>
#include <optional>

#include "app/Narrator.h"
#include "app/StopSignals.h"
#include "app/StoreNotices.h"
#include "autopilot/Autopilot.h"
#include "autopilot/MonkeyInput.h"
#include "autopilot/RoutePlan.h"
#include "autopilot/WorldRoad.h"
#include "game/Fnv1a.h"
#include "game/Game.h"
#include "game/GameContent.h"
#include "game/LevelRun.h"
#include "game/LevelStart.h"
#include "level/GameManager.h"
#include "platform/core/Collider.h"
#include "platform/core/Profiler.h"
#include "platform/core/RigidBody.h"
#include "platform/services/FileSystem.h"
#include "recording/RecordingInput.h"
#include "recording/RecordingWriter.h"
#include "recording/Replay.h"

namespace busline::app {

namespace {


// In seconds, which makes 50 frames for each second of game time.
constexpr double kFrameTime = 0.02;
constexpr const char* kCountdownLabel = "Canvas/Timer";
constexpr const char* kOutcomePrefix = "outcome: ";
constexpr const char* kNoRoad = "no road yet";
constexpr const char* kGamePlay = "GamePlay";
// The exit status of a level that has no road to drive yet.
constexpr int kExitNoRoad = 2;

// Without a data folder the store lives in memory only, so the run leaves no settings file behind.
SettingsStore openStore(const LevelPlayOptions& o) {
    if (o.dataDir.empty()) return SettingsStore::inMemory();
    return SettingsStore(files::join(o.dataDir, "settings.db"));
}

GameOptions gameOptions(const LevelPlayOptions& o) {
    GameOptions options;
    options.content = GameContent::locate(o.content);
    options.store = openStore(o);
    options.startScene = kGamePlay;
    options.frameTime = kFrameTime;
    return options;
}

// Volumes that end a level when the bus reaches them.
bool endsTheLevel(const std::string& tag) {
    const auto kind = autopilot::placeKindOfTag(tag);
    return kind == autopilot::PlaceKind::Station || kind == autopilot::PlaceKind::Park ||
           tag == "FinishStunt" || tag == "Garage_Point";
}

// Searches the object and everything below it, whether active or not: an end that is still
// switched off counts as a place to drive to.
bool hasFinalPlace(const SceneObject& o) {
    if (o.get<Collider>() && endsTheLevel(o.tag())) return true;
    for (const auto& child : o.children())
        if (hasFinalPlace(*child)) return true;
    return false;
}

// Ground: a solid box no body carries, wide enough to drive a bus on.
constexpr float kGroundSpan = 20.0f;

// `underBody` is handed down the tree, so a collider anywhere below a rigid body is taken as part
// of something that moves. Both spans must reach the limit: a box of 20 by 20 counts, one of 40 by
// 5 does not. The object's scale is not considered.
bool hasGround(const SceneObject& o, bool underBody) {
    const bool body = underBody || o.get<RigidBody>();
    if (const Collider* c = o.get<Collider>(); c && !c->isTrigger && !body &&
                                               o.activeInHierarchy() && c->size.x >= kGroundSpan &&
                                               c->size.z >= kGroundSpan)
        return true;
    for (const auto& child : o.children())
        if (hasGround(*child, body)) return true;
    return false;
}

// A level can be driven when it has an end to drive to and solid ground to drive on.
bool levelHasRoad(const Engine& engine) {
    // A missing manager, a level number out of range or an empty level slot all mean there is no
    // road.
    const GameManager* game = GameManager::_Instance.get();
    if (!game || !game->levels.validIndex(game->levelno)) return false;
    const SceneObject* level = game->levels[game->levelno].get();
    if (!level || !hasFinalPlace(*level)) return false;
    // The end must lie inside the level's own tree, but the ground may be under any root of the
    // scene.
    for (const auto& root : engine.currentScene()->roots())
        if (hasGround(*root, false)) return true;
    return false;
}

// The soak passes when nothing broke the player's progress: saves reached the
// store, and a stored file opens again without a problem.
bool storeStillSound(const SettingsStore& store) {
    if (store.everySaveFailed()) {
        std::cerr << "every save failed\n";
        return false;
    }
    // A store without a file has nothing to open again.
    if (store.file().empty()) return true;
    const SettingsStore again(store.file());
    for (const std::string& m : again.messages())
        std::cerr << store.file() << ": " << m << '\n';
    return again.messages().empty();
}

}  // namespace

namespace {

// Reads the game's content folder, so the game must be built before the pilot.
autopilot::AutopilotOptions drivingOptions(const LevelPlayOptions& o, const Game& game) {
    autopilot::AutopilotOptions driving = autopilot::onWorldRoads(game.contentFolder());
    driving.blind = o.blind;
    return driving;
}

}  // namespace

// Members are built in the order they are declared, and that order matters: `options` feeds
// `game`, and `game` feeds `pilot`. levelRun comes after them because its callbacks reach back
// into this object through `this`, which also means a Run must stay where it was built.
struct HeadlessLevel::Run {
    explicit Run(const LevelPlayOptions& o)
        : options(o),
          game(gameOptions(o)),
          pilot(drivingOptions(o, game)),
          monkey(uint64_t(o.monkey < 0 ? 0 : o.monkey)),
          levelRun(
              game.engine(), [this] { game.start(); }, [this] { game.frame(); },
              [this] {
                  // The narrator is empty until start() fills it, so the level run must not begin
                  // before that. The pilot's notes are passed on ahead of the poll, which puts
                  // them before the changes that the poll finds.
                  for (const std::string& note : pilot.takeNotes()) narrator->note(note);
                  narrator->poll();
                  notices.poll(game.engine().store());
              }) {}

    // Seed 0 is a valid monkey; only a negative number means the autopilot. The monkey is built in
    // either case, with seed 0 when it is not used.
    bool byMonkey() const { return options.monkey >= 0; }
    bool startRecording(InputSource*& player);

    LevelPlayOptions options;
    Game game;
    Profiler profiler;
    StoreNotices notices{std::cerr};
    std::optional<Narrator> narrator;  // from the start, once the level is chosen in the store
    autopilot::Autopilot pilot;
    autopilot::MonkeyInput monkey;
    std::optional<RecordingWriter> writer;
    std::optional<RecordingInput> recorder;
    LevelRun levelRun;
    int failed = -1;  // an exit status when the run could not be played
};

// Puts a recorder between the game and the player: `player` comes in as the real input source and
// goes out as the recorder wrapped around it. When no header can be made, the reason is printed
// and `player` stays as it was.
bool HeadlessLevel::Run::startRecording(InputSource*& player) {
    std::string problem;
    const std::optional<RecordingHeader> header =
        Replay::header(game, options.level, options.bus, problem);
    if (!header) {
        std::cerr << problem << '\n';
        return false;
    }
    // The writer comes first because the recorder is built on it; it is also declared first, so it
    // is destroyed last.
    writer.emplace(options.record, *header);
    recorder.emplace(player, *writer);
    player = &*recorder;
    return true;
}

HeadlessLevel::HeadlessLevel(const LevelPlayOptions& options)
    : run_(std::make_unique<Run>(options)) {}

// Defined here, where Run is a complete type, because unique_ptr needs that to delete it.
HeadlessLevel::~HeadlessLevel() = default;

bool HeadlessLevel::start() {
    Run& r = *run_;
    const LevelPlayOptions& o = r.options;
    for (const std::string& p : r.game.problems()) std::cerr << p << '\n';
    Engine& engine = r.game.engine();
    // Tells what opening the store had to report before the level choice below touches it.
    r.notices.poll(engine.store());
    if (o.profile) engine.setProfiler(&r.profiler);
    // Without a data folder the player is one made up in memory for this
    // level; with one it is the stored player, who plays only what is open.
    if (o.dataDir.empty()) {
        openLevel(engine.store(), o.level, o.bus);
    } else if (const std::string refused = chooseStoredLevel(engine.store(), o.level, o.bus);
               !refused.empty()) {
        std::cerr << "busline play: " << refused << '\n';
        r.failed = 1;
        return false;
    }
    r.narrator.emplace(engine, o.quiet ? nullptr : &std::cout, kCountdownLabel);
    r.game.watchScenes([&r](const Scene& scene) { r.narrator->sceneBuilt(scene); });
    // The cast gives both branches one type; without it the two unrelated pointer types would not
    // compile.
    InputSource* player = r.byMonkey() ? static_cast<InputSource*>(&r.monkey) : &r.pilot;
    // The recorder must be in place before setInput(), so that the game reads its input through it
    // from the first frame.
    if (!o.record.empty() && !r.startRecording(player)) {
        r.failed = 1;
        return false;
    }
    r.game.setInput(player);
    if (!o.quiet) {
        std::cout << "Busline, headless: level " << o.level << " with bus " << o.bus
                  << ", played by "
                  << (r.byMonkey() ? "a monkey (seed " + std::to_string(o.monkey) + ")"
                      : o.blind    ? "the autopilot, blind to the road"
                                   : "the autopilot")
                  << "\n  content: " << r.game.contentFolder() << "\n\n";
    }
    r.levelRun.setStopWhen([] { return stopSignal() != 0; });
    // Only the autopilot needs an end and ground to drive on; a monkey may play a level that has
    // neither.
    if (!r.byMonkey()) r.levelRun.setPlayable(levelHasRoad);
    // The time option applies to the monkey alone; the autopilot gets the default limit.
    return r.levelRun.begin(r.byMonkey() ? o.seconds : LevelRun::kDefaultLimit);
}

// The test of `failed` comes first, so a run that could not start is never advanced.
bool HeadlessLevel::frame() { return run_->failed < 0 && run_->levelRun.advance(); }

int HeadlessLevel::finish() {
    Run& r = *run_;
    // Must precede the rest: after a failed start the narrator may not exist.
    if (r.failed >= 0) return r.failed;
    const LevelOutcome outcome = r.levelRun.result();
    r.narrator->finish();
    if (r.options.profile) std::cout << '\n' << Profile::table(r.profiler.profile()) << '\n';
    const std::string hash = ", hash " + Fnv1a::hex(r.game.stateHash());
    // The recording closes with the hash of the final state. If that fails, the status is 1 and no
    // outcome line is printed.
    if (r.writer && !r.writer->finish(r.game.stateHash())) {
        std::cerr << r.writer->problem() << '\n';
        return 1;
    }
    // Done before the cases below, so that a run stopped by a signal can also say whether its
    // progress was saved.
    const bool kept = r.notices.finish(r.game.engine().store());
    // A stop signal takes precedence over the monkey's and the autopilot's results, and the status
    // then depends on the signal alone.
    if (const int signal = stopSignal()) {
        std::cout << kOutcomePrefix << "stopped by " << signalName(signal) << " after "
                  << outcome.gameTime << " s of game time, progress "
                  << (kept ? "saved" : "not saved") << hash << '\n';
        return stoppedStatus(signal);
    }
    if (r.byMonkey()) {
        const Scene* scene = r.game.engine().currentScene();
        std::cout << kOutcomePrefix << "monkey played " << outcome.gameTime << " s of game time, "
                  << r.monkey.pressesMade() << " presses, ended in scene \""
                  << (scene ? scene->name() : std::string()) << "\"" << hash << '\n';
        // Groups as (sound && kept) ? 0 : 1. The store is examined first, so its problems are
        // printed even when `kept` is false.
        return storeStillSound(r.game.engine().store()) && kept ? 0 : 1;
    }
    // A level without a road gets a status of its own, 2, so a caller can tell it from a level
    // that was played and failed, which gives 1.
    if (!outcome.playable) {
        std::cout << kOutcomePrefix << kNoRoad << hash << '\n';
        return kExitNoRoad;
    }
    const std::string health =
        outcome.health ? ", health " + std::to_string(*outcome.health) : std::string();
    std::cout << kOutcomePrefix << describeOutcome(outcome) << hash << health << '\n';
    // Finishing the level is not enough: if the progress was not kept, the status is still 1.
    return outcome.completed && kept ? 0 : 1;
}

}  // namespace busline::app
