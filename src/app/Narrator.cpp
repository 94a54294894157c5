/*
 * Tells a run by polling: for each thing it follows it keeps the value or count last seen,
 * compares it with the engine's after a frame, tells the difference and stores the new one. The
 * constructor takes the first readings, so what was already there is not told as news. Lines go to
 * the chronicle stamped with the game time and the scene's name. sceneBuilt has to come before the
 * poll that sees the load, and finish comes last, to flush what the chronicle still holds.
 */
#include "app/Narrator.h"

#include <cstdio>
#include <utility>

namespace busline::app {

namespace {

// With items a, b, c and `from` 1 this gives "b, c"; a `from` at or past the end gives an empty
// text.
std::string joined(const std::vector<std::string>& items, size_t from) {
    std::string text;
    for (size_t i = from; i < items.size(); ++i) text += (i == from ? "" : ", ") + items[i];
    return text;
}

std::string speedWords(float speed) {
    char text[64];
    std::snprintf(text, sizeof text, "game clock at speed %g", double(speed));
    return text;
}

}  // namespace

Narrator::Narrator(Engine& engine, std::ostream* out, std::string countdownLabel)
    : engine_(engine), chronicle_(out), countdownPath_(std::move(countdownLabel)) {
    sceneLoads_ = engine.sceneLoads();
    adCalls_ = engine.ads().calls().size();
    logWritten_ = engine.log().written();
    linksOpened_ = engine.links().opened().size();
    for (const auto& [key, value] : engine.store().entries()) stored_[key] = value;
    clockSpeed_ = engine.clock().speed();
    audioPaused_ = engine.audioPaused();
    steeringMode_ = engine.controls().modeNumber();
    quit_ = engine.quitRequested();
}

void Narrator::sceneBuilt(const Scene& scene) {
    // Only one built scene waits at a time; building another before the load replaces it.
    built_ = std::make_unique<SceneWatch>(scene);
}

void Narrator::poll() {
    // Goes first because it looks up the countdown's label in a new scene, which pollCountdown
    // then reads.
    pollScene();
    pollCountdown();
    pollAds();
    pollLog();
    pollStore();
    pollSwitches();
}

void Narrator::note(const std::string& text) {
    tell("> " + text);
}

void Narrator::finish() {
    chronicle_.flush();
}

std::string Narrator::sceneName() const {
    const Scene* scene = engine_.scene();
    return scene ? scene->name() : "-";
}

void Narrator::tell(std::string text) {
    chronicle_.add(now(), sceneName(), std::move(text));
}

void Narrator::pollScene() {
    Scene* scene = engine_.scene();
    if (!scene) return;
    // The load count is compared, not the scene's address, since a reloaded scene may land at the
    // same address.
    if (engine_.sceneLoads() != sceneLoads_) {
        sceneLoads_ = engine_.sceneLoads();
        // The watch made at build time is used only if it is for this very scene. Otherwise a new
        // one starts from the scene as it is now, and its start-up changes go untold.
        const bool fromFile = built_ && built_->scene() == scene;
        watch_ = fromFile ? std::move(built_) : std::make_unique<SceneWatch>(*scene);
        built_.reset();
        tell("scene loaded (" + std::to_string(scene->allObjects().size()) + " objects)");
        // The old scene's countdown must not carry over. A scene without the label leaves the
        // reference null, and pollCountdown then does nothing.
        countdown_.reset();
        SceneObject* label = scene->find(countdownPath_);
        countdownLabel_ = Ref<TextLabel>(label ? label->get<TextLabel>() : nullptr);
    }
    if (!watch_) return;
    for (SceneWatch::Change& c : watch_->changes()) {
        if (!c.reading) {
            // Events are told at once; readings go to the chronicle under their key. The
            // countdown's reading is dropped here because pollCountdown tells it.
            tell(std::move(c.text));
        } else if (c.key != countdownPath_) {
            chronicle_.addReading(now(), sceneName(), std::move(c.key), std::move(c.text));
        }
    }
}

void Narrator::pollCountdown() {
    TextLabel* label = countdownLabel_.get();
    if (!label) return;
    if (std::optional<std::string> line = countdown_.observe(now(), label->text)) tell(*line);
}

void Narrator::pollAds() {
    const std::vector<std::string>& calls = engine_.ads().calls();
    // A shorter list means it was emptied since the last poll: with 5 seen and 2 there now, both
    // are told as new.
    if (calls.size() < adCalls_) adCalls_ = 0;
    if (calls.size() == adCalls_) return;
    tell("ads: " + joined(calls, adCalls_));
    adCalls_ = calls.size();
}

void Narrator::pollLog() {
    const DebugLog& log = engine_.log();
    const size_t fresh = log.written() - logWritten_;
    logWritten_ = log.written();
    // The log counts all lines written but may hold fewer. If 3 are fresh and 200 held, the loop
    // starts at 197; if 300 are fresh, it starts at 0 and tells the 200 still held.
    const size_t kept = fresh < log.lines().size() ? fresh : log.lines().size();
    for (size_t i = log.lines().size() - kept; i < log.lines().size(); ++i)
        chronicle_.addRepeating(now(), sceneName(), "log \"" + log.lines()[i] + "\"");
}

// Gathers the changes of one poll into a single line; a key not seen before counts as changed.
void Narrator::pollStore() {
    std::string changed;
    for (const auto& [key, value] : engine_.store().entries()) {
        auto known = stored_.find(key);
        if (known != stored_.end() && known->second == value) continue;
        stored_[key] = value;
        changed += (changed.empty() ? "" : ", ") + key + " = " + std::to_string(value);
    }
    if (!changed.empty()) tell("stored " + changed);
}

void Narrator::pollSwitches() {
    if (engine_.clock().speed() != clockSpeed_) {
        clockSpeed_ = engine_.clock().speed();
        tell(speedWords(clockSpeed_));
    }
    if (engine_.audioPaused() != audioPaused_) {
        audioPaused_ = engine_.audioPaused();
        tell(audioPaused_ ? "all audio paused" : "all audio resumed");
    }
    if (engine_.controls().modeNumber() != steeringMode_) {
        steeringMode_ = engine_.controls().modeNumber();
        tell("steering mode " + std::to_string(steeringMode_));
    }
    const std::vector<std::string>& opened = engine_.links().opened();
    // The member itself is the loop's counter, so it ends at the list's size and no link is told
    // twice.
    for (; linksOpened_ < opened.size(); ++linksOpened_)
        tell("link opened: " + opened[linksOpened_]);
    if (engine_.quitRequested() != quit_) {
        quit_ = engine_.quitRequested();
        // A request taken back is noted silently, so a later one is told again.
        if (quit_) tell("the game asks to quit");
    }
}

}  // namespace busline::app
