// The browser host's parts that need no page: the pacing of game frames on
// any display, the page's command line,
// the settings in the browser's storage, the sound the page pulls and the
// watched autopilot's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "frontend/SoundMixer.h"
#include "hosts/browser/FramePacer.h"
#include "hosts/browser/PageArguments.h"
#include "hosts/browser/PageAudio.h"
#include "hosts/browser/PageStorage.h"
#include "hosts/browser/WatchedPilot.h"
#include "platform/core/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/view/FrameView.h"

namespace busline::browser {
namespace {

// --- Frame pacing ---------------------------------------------------------

struct Pace {
    const char* what;
    double seconds;  // of each call
    int calls;
    int frames;  // game frames due over all of them
};

// The first five rows cover two seconds each, so the sums agree whatever the display rate: 240
// calls of 1/120 s and 60 calls of 1/30 s both come to 120 frames. The last four rows cover input
// that must not be counted as it stands: a long stall is cut to six frames, and zero, negative or
// not-a-number times yield none.
TEST(FramePacer, GameFramesAreSixtyASecondAtEveryDisplayRate) {
    const Pace paces[] = {
        {"120 Hz", 1.0 / 120.0, 240, 120},
        {"144 Hz", 1.0 / 144.0, 288, 120},
        {"90 Hz", 1.0 / 90.0, 180, 120},
        {"60 Hz", 1.0 / 60.0, 120, 120},
        {"30 Hz (a menu)", 1.0 / 30.0, 60, 120},
        {"a stall of 5 s plays as a tenth of a second", 5.0, 1, 6},
        {"no time", 0.0, 10, 0},
        {"a negative time", -1.0, 3, 0},
        {"no number", std::numeric_limits<double>::quiet_NaN(), 3, 0},
    };
    for (const Pace& p : paces) {
        // Each row gets its own pacer, so time left over from one rate cannot add a frame to the
        // next.
        FramePacer pacer;
        int frames = 0, most = 0;
        for (int i = 0; i < p.calls; ++i) {
            const int due = pacer.framesDue(p.seconds);
            frames += due;
            most = std::max(most, due);
        }
        EXPECT_EQ(frames, p.frames) << p.what;
        // The total alone would not show a burst, so the largest single call is checked too: six
        // game frames is a tenth of a second.
        EXPECT_LE(most, 6) << p.what;
    }
}

// A call of 1/120 s is half a game frame. The first call only banks its time and the second
// completes the frame, so the order 0, 1 also shows that a new pacer starts with nothing banked.
TEST(FramePacer, AFastDisplayRunsAFrameOnEveryOtherCall) {
    FramePacer pacer;
    std::vector<int> due;
    for (int i = 0; i < 6; ++i) due.push_back(pacer.framesDue(1.0 / 120.0));
    EXPECT_EQ(due, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

// --- The page's command line ------------------------------------------------

struct Line {
    std::vector<std::string> words;
    bool accepted;
    // A level of -1 stands for the menu. In refused rows these values are fillers, since the loop
    // moves on before comparing them.
    int level, bus;
    bool yourself, fresh;
    std::string record;
    std::string says;  // part of the problem when refused
};

// Each accepted row is compared field by field, while a refused row only has to name the cause in
// its message. Options that depend on a level are refused without one, and numbers out of range
// are refused rather than clamped.
TEST(PageArguments, ThePageStartsTheMenuOrALevel) {
    const Line lines[] = {
        {{"play"}, true, -1, 0, false, false, "", ""},
        {{"play", "--fresh"}, true, -1, 0, false, true, "", ""},
        {{"play", "--level", "3", "--bus", "2"}, true, 3, 2, false, false, "", ""},
        {{"play", "--level", "3", "--bus", "0", "--yourself", "--record", "/record/busline.rec"},
         true, 3, 0, true, false, "/record/busline.rec", ""},
        {{"play", "--level", "40"}, false, 0, 0, false, false, "", "--level"},
        {{"play", "--level", "3", "--bus", "4"}, false, 0, 0, false, false, "", "--bus"},
        {{"play", "--yourself"}, false, 0, 0, false, false, "", "--yourself needs --level"},
        {{"play", "--bus", "1"}, false, 0, 0, false, false, "", "--bus needs --level"},
        {{"play", "--headless"}, false, 0, 0, false, false, "", "--headless"},
        {{"replay", "run.rec"}, false, 0, 0, false, false, "", "usage"},
        {{}, false, 0, 0, false, false, "", "usage"},
    };
    for (const Line& l : lines) {
        std::string joined;
        for (const std::string& w : l.words) joined += w + " ";
        std::string problem;
        const std::optional<PageArguments> a = readPageArguments(l.words, problem);
        // This has to be an ASSERT: a line that is wrongly accepted or refused ends the test here,
        // before the checks below treat it as the other kind.
        ASSERT_EQ(a.has_value(), l.accepted) << joined << problem;
        if (!a) {
            EXPECT_NE(problem.find(l.says), std::string::npos) << joined << problem;
            continue;
        }
        EXPECT_EQ(a->level, l.level) << joined;
        EXPECT_EQ(a->bus, l.bus) << joined;
        EXPECT_EQ(a->yourself, l.yourself) << joined;
        EXPECT_EQ(a->fresh, l.fresh) << joined;
        EXPECT_EQ(a->record, l.record) << joined;
        // No row sets the content path, so this holds the default for every accepted line.
        EXPECT_EQ(a->content, "/content") << joined;
    }
}

// --- The browser's storage --------------------------------------------------

// localStorage as the page's functions reach it, with a browser that can
// refuse writes and another tab that can save between two reads.
struct FakeLocalStorage {
    std::map<std::string, std::string> keys;
    int refusals = 0;      // writes refused before one is taken
    int writes = 0;        // writes asked for
    int growBeforeRead = 0;  // reads that find the blob grown since its size was asked
};

// The fakes are free functions with no context argument, so the storage they share has to be a
// global. Each storage test starts with local = {} to drop the keys and counters of the one
// before.
FakeLocalStorage local;
constexpr const char* kKey = "busline.settings";

// Returns -1 for a key that is absent, which keeps it apart from a blob that is present but empty,
// whose size is 0.
int fakeSize() {
    const auto it = local.keys.find(kKey);
    return it == local.keys.end() ? -1 : int(it->second.size());
}

// Returns the bytes copied, -1 when the key is absent, or -2 when the blob does not fit the
// capacity. The growBeforeRead counter gives the same -2 without changing the blob, so the reader
// sees a size that went stale. No terminating null is written; the returned length marks the end.
int fakeRead(char* to, int capacity) {
    const auto it = local.keys.find(kKey);
    if (it == local.keys.end()) return -1;
    if (local.growBeforeRead > 0) {
        --local.growBeforeRead;
        return -2;
    }
    if (int(it->second.size()) > capacity) return -2;
    it->second.copy(to, it->second.size());
    return int(it->second.size());
}

int fakeWrite(const char* from, int length) {
    // Counted before the refusal is decided, so writes includes the attempts that failed.
    ++local.writes;
    if (local.refusals > 0) {
        --local.refusals;
        return 0;
    }
    local.keys[kKey] = std::string(from, size_t(length));
    return 1;
}

// Returns 1 when a blob was moved and 0 when there was none. The suffix is fixed at 1, so a second
// move would replace the first copy.
int fakeMoveAside() {
    const auto it = local.keys.find(kKey);
    if (it == local.keys.end()) return 0;
    // The copy has to come before the erase, which invalidates the iterator it reads from.
    local.keys[std::string(kKey) + ".corrupt-1"] = it->second;
    local.keys.erase(it);
    return 1;
}

// Every store made here works on the same global storage, so making a second one acts like loading
// the page again: it sees only what an earlier store managed to save.
SettingsStore browserStore() {
    return SettingsStore(std::make_shared<PageStorage>(
        PageStorageCalls{&fakeSize, &fakeRead, &fakeWrite, &fakeMoveAside}));
}

// Counts the messages that contain the text; one that repeats it still counts once.
size_t told(const SettingsStore& store, const std::string& what) {
    size_t n = 0;
    for (const std::string& m : store.messages()) n += m.find(what) != std::string::npos ? 1 : 0;
    return n;
}

// Two refusals make the first two saves fail and let the third through. The second failure must
// add no message, so the refusal is still the last one told when back() is read.
TEST(PageStorage, ARefusedSaveIsToldOnceKeptInMemoryAndSavedByTheNextSave) {
    local = {};
    local.refusals = 2;
    SettingsStore store = browserStore();
    store.set("Points", 120);
    EXPECT_FALSE(store.save());
    store.set("Points", 150);
    EXPECT_FALSE(store.save());
    EXPECT_EQ(told(store, "Could not save settings to the browser's storage"), 1u);
    EXPECT_NE(store.messages().back().find("full or blocked"), std::string::npos)
        << store.messages().back();
    EXPECT_EQ(store.get("Points"), 150) << "progress stays in memory";
    EXPECT_TRUE(store.hasUnsavedChanges());

    EXPECT_TRUE(store.save());
    EXPECT_EQ(local.writes, 3) << "every save tried the storage again";
    EXPECT_EQ(store.messages().size(), 2u) << "the save that works again is told too";
    EXPECT_FALSE(store.hasUnsavedChanges());
    // A fresh store has no memory of the first, so 150 here can only come from the blob the third
    // save wrote.
    const SettingsStore again = browserStore();
    EXPECT_EQ(again.get("Points"), 150);
    EXPECT_TRUE(again.messages().empty());
}

// With two stale reads the store must try at least a third time, and it does so without a message.
// With ten it gives up before the blob can be read and says so, which shows that the retries are
// bounded.
TEST(PageStorage, ABlobThatGrowsWhileReadIsReadAgain) {
    local = {};
    SettingsStore first = browserStore();
    first.set("level", 7);
    ASSERT_TRUE(first.save());
    // Set after the save, so that only the store made next meets the stale reads.
    local.growBeforeRead = 2;
    const SettingsStore reread = browserStore();
    EXPECT_EQ(reread.get("level"), 7);
    EXPECT_TRUE(reread.messages().empty());

    local.growBeforeRead = 10;  // another tab that never stops saving
    const SettingsStore beaten = browserStore();
    ASSERT_FALSE(beaten.messages().empty());
    EXPECT_NE(beaten.messages().front().find("kept changing"), std::string::npos)
        << beaten.messages().front();
}

// The JSON text is not in the store's own format. It must survive under the other key, and its 5
// must not leak into the settings, so points reads 0 as an unset key does.
TEST(PageStorage, ABlobNotOursIsMovedAsideUnderAKeyOfItsOwn) {
    local = {};
    local.keys[kKey] = "{\"points\": 5}";
    const SettingsStore store = browserStore();
    ASSERT_EQ(store.messages().size(), 1u);
    EXPECT_NE(store.messages()[0].find("busline.settings.corrupt-N"), std::string::npos)
        << store.messages()[0];
    EXPECT_EQ(local.keys.count("busline.settings.corrupt-1"), 1u);
    EXPECT_EQ(store.get("points"), 0);
}

// --- The sound the page pulls -----------------------------------------------

// A mixer sounding the horn, as a frame that starts it leaves it.
void soundTheHorn(frontend::SoundMixer& mixer) {
    FrameView view;
    view.soundsStarted = {"horn"};
    mixer.follow(view);
}

// The reference the page's sound is compared with: one channel from a new mixer, starting at the
// horn's first sample. The comparisons rely on every new mixer giving the same samples for the
// same view.
std::vector<float> mixed(int count) {
    frontend::SoundMixer mixer;
    soundTheHorn(mixer);
    std::vector<float> samples(static_cast<size_t>(count));
    mixer.fill(samples.data(), count);
    return samples;
}

struct Rate {
    int sampleRate;
    int step;  // mixer samples per page frame
};

// The rates divide 44100 evenly, so page frame n must equal mixer sample n * step with no
// blending. Eight pulls of 128 make 1024 frames; at step 4 the last one reads sample 4092, just
// inside the 4096 mixed.
TEST(PageAudio, ThePagePullsTheMixersSamplesAtItsOwnRateInBothChannels) {
    const std::vector<float> mixer = mixed(4096);
    // Without this check two silent outputs would match and the test would pass on nothing.
    ASSERT_GT(*std::max_element(mixer.begin(), mixer.end()), 0.01f) << "the horn sounds";
    for (const Rate& r : {Rate{44100, 1}, Rate{22050, 2}, Rate{11025, 4}}) {
        frontend::SoundMixer source;
        soundTheHorn(source);
        PageAudio audio(source);
        ASSERT_TRUE(audio.open(r.sampleRate));
        std::vector<float> pulled;
        for (int pull = 0; pull < 8; ++pull) {  // in quanta of 128, as a worklet pulls
            const float* out = audio.pull(128);
            // A pull of 128 frames returns 256 floats, left and right interleaved. They are copied
            // at once, so nothing depends on the pointer after the next pull.
            pulled.insert(pulled.end(), out, out + 256);
        }
        for (size_t frame = 0; frame < pulled.size() / 2; ++frame) {
            ASSERT_EQ(pulled[frame * 2], pulled[frame * 2 + 1]) << r.sampleRate << " Hz, " << frame;
            ASSERT_FLOAT_EQ(pulled[frame * 2], mixer[frame * size_t(r.step)])
                << r.sampleRate << " Hz, frame " << frame;
        }
    }
}

TEST(PageAudio, AtFortyEightKilohertzTheSoundKeepsItsLength) {
    frontend::SoundMixer source;
    soundTheHorn(source);
    PageAudio audio(source);
    ASSERT_TRUE(audio.open(48000));
    const std::vector<float> mixer = mixed(44100);
    // Frame 48000 * k / 44100 of the page falls on mixer sample k exactly
    // when k is a multiple of 147 (44100 = 147 * 300, 48000 = 160 * 300).
    std::vector<float> pulled;
    // 375 pulls of 128 frames are 48000 frames, one second of the page's sound against one second
    // of the mixer's 44100 samples.
    for (int pull = 0; pull < 375; ++pull) {
        const float* out = audio.pull(128);
        for (int i = 0; i < 128; ++i) pulled.push_back(out[i * 2]);
    }
    // Steps of 2940 samples keep k a multiple of 147, so the integer division is exact: sample
    // 2940 is compared with page frame 3200.
    for (size_t k = 0; k < 44100; k += 147 * 20)
        EXPECT_NEAR(pulled[k / 147 * 160], mixer[k], 1e-5f) << "mixer sample " << k;
}

TEST(PageAudio, SilentBeforeItOpensWhileMutedAndAtRatesNoPageHas) {
    frontend::SoundMixer source;
    soundTheHorn(source);
    PageAudio audio(source);
    // Checks both channels of a real pull, so each use would also move the mixer on if the audio
    // were drawing from it.
    auto silent = [&](int frames) {
        const float* out = audio.pull(frames);
        for (int i = 0; i < frames * 2; ++i)
            if (out[i] != 0.0f) return false;
        return true;
    };
    EXPECT_TRUE(silent(256)) << "before it opens";
    EXPECT_FALSE(audio.open(4000));
    EXPECT_FALSE(audio.open(1000000));
    EXPECT_TRUE(silent(256)) << "at a refused rate";
    ASSERT_TRUE(audio.open(44100));
    audio.setMuted(true);
    EXPECT_TRUE(silent(256)) << "while muted";
    audio.setMuted(false);
    const float* out = audio.pull(256);
    // Index 200 is the left channel of frame 100, and at 44100 Hz that is mixer sample 100. Had
    // the silent pulls above used up samples, the horn would be further along here.
    EXPECT_FLOAT_EQ(out[200], mixed(256)[100]) << "muted, the mixer stood still";
    EXPECT_NE(audio.pull(0), nullptr);
    EXPECT_NE(audio.pull(-5), nullptr);
}

// --- The watched autopilot --------------------------------------------------

struct Scripted : InputSource {
    StepInput gives;
    // Replaces the whole output instead of adding to it, so polling two of these into the same
    // StepInput would keep only the second one's input.
    void poll(const Engine&, StepInput& out) override { out = gives; }
};

// The pilot leaves steer at 0 and the watcher asks for -1, so the two cannot be confused in the
// result. Presses are joined with the pilot's first, and the watcher's keys pass through.
TEST(WatchedPilot, ThePilotDrivesAndTheWatchersPressesReachTheGameToo) {
    Scripted pilot, watcher;
    pilot.gives.drive.throttle = 0.8f;
    pilot.gives.presses = {"Canvas/OpenDoor_btn"};
    watcher.gives.drive.steer = -1.0f;
    watcher.gives.presses = {"Canvas/Pause_btn"};
    watcher.gives.keys = {GameKey::Camera};
    WatchedPilot watched(pilot, watcher);
    const Engine engine(ScriptRegistry{}, SettingsStore::inMemory());
    StepInput out;
    watched.poll(engine, out);
    EXPECT_FLOAT_EQ(out.drive.throttle, 0.8f);
    EXPECT_FLOAT_EQ(out.drive.steer, 0.0f) << "the watcher does not steer";
    EXPECT_EQ(out.presses, (std::vector<std::string>{"Canvas/OpenDoor_btn", "Canvas/Pause_btn"}));
    EXPECT_EQ(out.keys, (std::vector<GameKey>{GameKey::Camera}));
}

}  // namespace
}  // namespace busline::browser
