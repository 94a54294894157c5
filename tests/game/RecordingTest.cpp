// A run of the game recorded as its input stream and played back: the replay
// ends in the same state, hash for hash; a damaged, cut or foreign recording
// is refused with the file and the record named.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/Fnv1a.h"
#include "game/Game.h"
#include "game/ScriptedInput.h"
#include "recording/RecordingInput.h"
#include "recording/RecordingReader.h"
#include "recording/RecordingWriter.h"
#include "recording/Replay.h"

namespace busline {
namespace {

namespace fs = std::filesystem;

// A yard with a bus on a wide road, a horn and a button that stops the engine.
const fs::path kContent =
    fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "game" / "content";

StepInput pressing(std::vector<std::string> paths) {
    StepInput in;
    in.presses = std::move(paths);
    return in;
}

StepInput driving(float throttle, float steer) {
    StepInput in;
    in.drive.throttle = throttle;
    in.drive.steer = steer;
    return in;
}

// Away on the throttle, a turn, the horn and the camera keys, then the engine stopped.
std::vector<ScriptedInput::Cue> drive(float steer) {
    // Times are in seconds of the run. At 60 frames a second the default 240 frames last 4 s, so
    // the last cue at 3.5 s still falls inside; the tests with 60 frames or fewer end before the
    // turn at 2.0 s.
    return {{0.3, pressing({"Canvas/Horn_btn"})},
            {0.5, driving(1.0f, 0.0f)},
            {2.0, driving(1.0f, steer)},
            {2.5,
             [] {
                 StepInput in = driving(0.5f, 0.0f);
                 in.keys = {GameKey::Horn, GameKey::Camera};
                 return in;
             }()},
            {3.5, pressing({"Canvas/Stop_btn"})}};
}

// Recording and replay share the one file in a folder of the test's own, so each new recording
// replaces the one before, and a test can damage the file between the two.
class RecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps two test runs at once (two builds) apart.
        folder = fs::path(::testing::TempDir()) /
                 ("busline_recording_" + std::to_string(::getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was killed never reached TearDown, and process ids come round again, so an
        // old folder may be in the way.
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "run.rec";
    }
    void TearDown() override { fs::remove_all(folder); }

    GameOptions options(const fs::path& content) const {
        GameOptions o;
        o.content = content;
        o.frameTime = 1.0 / 60.0;  // some frames run no physics step
        o.store.set("level", 3);
        o.store.set("BusNo", 0);
        return o;
    }

    // Records `frames` frames of the level driven by `cues`; the closing line.
    std::string record(std::vector<ScriptedInput::Cue> cues, int frames = 240,
                       const fs::path& content = kContent) {
        Game game(options(content));
        std::string problem;
        // The header is taken before start(), while the settings are still those the run begins
        // with.
        std::optional<RecordingHeader> header = Replay::header(game, 3, 0, problem);
        EXPECT_TRUE(header) << problem;
        RecordingWriter writer(file, *header);
        ScriptedInput player(std::move(cues));
        // Sits between the player and the game: the game gets the scripted input through it, and
        // each poll is written down on the way.
        RecordingInput recorder(&player, writer);
        game.setInput(&recorder);
        game.start();
        // Counts from 1 because start() already runs the first frame: `frames` = 30 means start()
        // and 29 calls here.
        for (int i = 1; i < frames; ++i) game.frame();
        EXPECT_TRUE(writer.finish(game.stateHash())) << writer.problem();
        // Copied out now, because the game and its scene are gone once this function returns.
        busPosition = game.engine().scene()->find("Bus")->position();
        return game.closingLine();
    }

    // Replays the file; the closing line, or the problem.
    std::string replay(const fs::path& content = kContent) {
        // Each way out gives a string, so a test compares the result either with the closing line
        // of the recorded run or with the exact refusal. The hash check is reached only when the
        // whole stream has played.
        std::string problem;
        std::optional<Recording> recording = Replay::load(file, content, problem);
        if (!recording) return problem;
        Game game(Replay::options(*recording, content));
        ReplayInput input(recording->polls, file.string());
        if (!Replay::play(game, input, problem)) return problem;
        EXPECT_EQ(game.stateHash(), recording->finalHash);
        return game.closingLine();
    }

    // getline drops the line breaks, and with them whether the last line had one; rewrite()
    // therefore takes that as an argument.
    std::vector<std::string> lines() const {
        std::ifstream in(file);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    void rewrite(const std::vector<std::string>& all, bool lastBreak = true) const {
        std::ofstream out(file, std::ios::trunc);
        for (size_t i = 0; i < all.size(); ++i)
            out << all[i] << (i + 1 < all.size() || lastBreak ? "\n" : "");
    }
    // The line of record `n` (counting from 1).
    size_t recordLine(size_t n) const {
        // Records follow directly on the line that starts with "header ", so record n is n lines
        // after it: with that line at index 7, record 1 is at index 8. Without such a line the
        // result is 0, the index of the first line.
        const std::vector<std::string> all = lines();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].starts_with("header ")) return i + n;
        return 0;
    }

    fs::path folder;
    fs::path file;
    Vec3 busPosition{0.0f};
};

TEST_F(RecordingTest, ARecordedDriveWithPressesAndKeysReplaysToTheSameState) {
    const std::string recorded = record(drive(1.0f));
    // Squared distance from the origin, so the bus must be more than one unit away. This keeps the
    // test from passing on a drive in which nothing moved.
    EXPECT_GT(busPosition.z * busPosition.z + busPosition.x * busPosition.x, 1.0f)
        << "the bus drove off on its own wheels";
    // The closing line carries the state hash, which makes comparing the two closing lines a
    // comparison of the end states as well.
    EXPECT_NE(recorded.find(", hash "), std::string::npos);
    EXPECT_EQ(replay(), recorded);
}

TEST_F(RecordingTest, TheRecordHoldsEveryPollWithItsKindAndTheStartingSettings) {
    record(drive(1.0f), 30);
    std::string problem;
    std::optional<Recording> r = RecordingReader::read(file, problem);
    ASSERT_TRUE(r) << problem;
    EXPECT_EQ(r->header.startScene, "");
    EXPECT_EQ(r->header.level, 3);
    // Compared exactly, not nearly: the frame time must come back from the text as the same
    // double, or the replay would place its steps differently.
    EXPECT_EQ(r->header.frameTime, 1.0 / 60.0);
    // The settings come back ordered by name, BusNo first, although level was set first.
    EXPECT_EQ(r->header.settings,
              (std::vector<std::pair<std::string, int32_t>>{{"BusNo", 0}, {"level", 3}}));
    size_t steps = 0;
    // `step` is true for a poll made by a physics step and adds 1; polls from frames without a
    // step add 0. The 30 frames of 1/60 s make 0.5 s, so 25 steps.
    for (const PollRecord& p : r->polls) steps += p.step;
    EXPECT_EQ(steps, 25u) << "half a second at 50 steps a second";
    EXPECT_EQ(r->polls.front().frame, 1u) << "the first frame's step";
    EXPECT_GT(r->polls.size(), steps) << "frames that ran no step polled once";
    // Half a second takes in the horn cue at 0.3 s but not the stop button at 3.5 s, so the first
    // press found is the horn.
    const auto pressed = std::find_if(r->polls.begin(), r->polls.end(),
                                      [](const PollRecord& p) { return !p.input.presses.empty(); });
    ASSERT_NE(pressed, r->polls.end());
    EXPECT_EQ(pressed->input.presses, std::vector<std::string>{"Canvas/Horn_btn"});
}

TEST_F(RecordingTest, AnotherSteerEndsInAnotherState) {
    const std::string left = record(drive(-1.0f));
    const std::string right = record(drive(1.0f));
    EXPECT_NE(left, right);
    // The same drive recorded again must give the same line; otherwise the difference above could
    // be chance and not the steer.
    EXPECT_EQ(record(drive(1.0f)), right);
}

TEST_F(RecordingTest, ADamagedRecordIsNamedByItsNumber) {
    record(drive(1.0f), 60);
    std::vector<std::string> all = lines();
    std::string& line = all[recordLine(7)];
    // Swaps the letter after the first space between s and f, so the record still has a kind that
    // reads and only the checksum gives the change away.
    line[line.find(' ') + 1] = line[line.find(' ') + 1] == 's' ? 'f' : 's';
    rewrite(all);
    EXPECT_EQ(replay(), file.string() + ": record 7: damaged (its checksum does not match)");
}

TEST_F(RecordingTest, ACutRecordingSaysAfterWhichRecordItEnds) {
    record(drive(1.0f), 60);
    std::vector<std::string> all = lines();
    // Index of record 12. It is kept as the last line and then cut to half its length with no line
    // break, so record 11 is the last whole one and the one the message names.
    const size_t twelfth = recordLine(12);
    all.resize(twelfth + 1);
    all.back().resize(all.back().size() / 2);
    rewrite(all, false);
    EXPECT_EQ(replay(), file.string() + ": truncated after record 11: the end line is missing");
}

TEST_F(RecordingTest, HeaderFaultsAreRefusedWithTheLineAndWhatIsWrong) {
    record(drive(1.0f), 10);
    const std::vector<std::string> good = lines();
    struct Case {
        size_t line;
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        {0, "busline-recording 2",
         "line 1: a recording of format version 2; this game reads version 1"},
        {0, "a text file",
         "line 1: not a Busline recording (it should begin \"busline-recording 1\")"},
        {2, "level 4", "line 8: the header is damaged (its checksum does not match)"},
        {4, "frame-time -1", "line 5: a header line that does not read: \"frame-time -1\""},
        {5, "setting BusNo zero",
         "line 6: a header line that does not read: \"setting BusNo zero\""},
    };
    for (const Case& c : cases) {
        // Starts from the good lines each time, so that one fault does not hide the next.
        std::vector<std::string> all = good;
        all[c.line] = c.text;
        rewrite(all);
        EXPECT_EQ(replay(), file.string() + ": " + c.problem) << c.text;
    }
}

TEST_F(RecordingTest, AReplayOnChangedContentIsRefusedWithBothHashes) {
    // The content is copied into the test's folder, since the test alters it and the shared
    // fixture must stay as it is.
    const fs::path copy = folder / "content";
    fs::copy(kContent, copy, fs::copy_options::recursive);
    record(drive(1.0f), 10, copy);
    // The unchanged copy has to replay first; only then can the refusal below be put down to the
    // edit.
    EXPECT_NE(replay(copy).find("ended in scene \"Yard\""), std::string::npos);
    // The temporary stream is closed at the end of this statement, so the extra line break is on
    // disk before the content is hashed again.
    std::ofstream(copy / "links.txt", std::ios::app) << "\n";
    const std::string refused = replay(copy);
    // rfind from position 0 matches only at the start of the text, which checks the beginning of
    // the message without fixing the hash after it.
    EXPECT_EQ(refused.rfind(file.string() + ": recorded on other content (hash ", 0), 0u)
        << refused;
    EXPECT_NE(refused.find("a replay needs the content it was recorded on"), std::string::npos);
}

TEST_F(RecordingTest, AReplayThatGoesAnotherWayStopsAtTheFirstPollThatDiffers) {
    record(drive(1.0f), 60);
    std::string problem;
    std::optional<Recording> recording = Replay::load(file, kContent, problem);
    ASSERT_TRUE(recording) << problem;
    GameOptions o = Replay::options(*recording, kContent);
    // The recording was made at 1/60 s, where some frames poll without a step. With a step in
    // every frame, the polls stop matching the recorded ones at some record, whose number the test
    // leaves open.
    o.frameTime = 0.02;  // every frame runs a step now
    Game game(std::move(o));
    ReplayInput input(recording->polls, file.string());
    EXPECT_FALSE(Replay::play(game, input, problem));
    EXPECT_NE(problem.find(file.string() + ": record "), std::string::npos) << problem;
    EXPECT_NE(problem.find("the game went another way than the recorded run"), std::string::npos);
}

}  // namespace
}  // namespace busline
