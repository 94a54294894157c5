// Timed sequences and delayed calls: when they run, how game time and the
// clock's speed pace them, and what ends them.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace busline::test {
namespace {

// Runs coroutine sequences and by-name delayed calls on a script in a headless engine and checks
// when their steps happen. The script's small sequences leave a mark as they pass a point; the
// Sequences fixture loads a scene holding the script, and the tests start a sequence or a call,
// advance frames or seconds, then compare the marks or pings. Waits count game time while Wait
// marks real time, so the clock's speed shows up as the gap between two marks.
class Sequencer : public Script<Sequencer> {
  public:
    static void describe(ScriptType<Sequencer>& t) {
        t.op("Ping", &Sequencer::Ping);
        t.op("Stop", &Sequencer::Stop);
    }
    // What a mark means depends on the sequence: EveryFrame stores frame numbers,
    // DeactivateSelfThenWait and Faulty store plain tags.
    std::vector<double> marks;  // real time at each step
    bool flag = false;
    int pings = 0;

    TimedSequence Wait(double seconds) {
        marks.push_back(engine().clock().realTime());
        co_await waitSeconds(seconds);
        marks.push_back(engine().clock().realTime());
    }
    TimedSequence UntilFlag() {
        // The lambda reads flag through this whenever it is tested, so a test can change flag
        // after the sequence has started.
        co_await waitUntil([this] { return flag; });
        marks.push_back(engine().clock().realTime());
    }
    TimedSequence EveryFrame(int n) {
        for (int i = 0; i < n; ++i) {
            co_await nextFrame();
            marks.push_back(double(engine().clock().frame()));
        }
    }
    TimedSequence DeactivateSelfThenWait() {
        // The object goes inactive while this step is still running: the step goes on to the next
        // co_await, so mark 1 is recorded and mark 2 is not.
        object().setActive(false);
        marks.push_back(1);
        co_await waitSeconds(0.1);
        marks.push_back(2);
    }
    TimedSequence Faulty() {
        co_await nextFrame();
        ObjectRef empty;
        // Using an empty reference raises a content error, so mark 99 would appear only if the
        // error failed to end the sequence.
        empty->setActive(true);
        marks.push_back(99);
    }
    void Ping() { ++pings; }
    void Stop() { cancelInvoke("Ping"); }
};

struct Sequences : ::testing::Test {
    HeadlessRunner run{[](ScriptRegistry& r) { r.add<Sequencer>("Sequencer"); }};
    Sequencer* seq = nullptr;
    void SetUp() override {
        run.loadScene("S", [](Scene& s) { s.createObject("Owner").add<Sequencer>(); });
        seq = &run.component<Sequencer>("Owner");
    }
};

TEST_F(Sequences, FirstStepRunsInsideTheCallThatStartsIt) {
    seq->startSequence(seq->Wait(1.0));
    ASSERT_EQ(seq->marks.size(), 1u);
    EXPECT_EQ(run.engine().sequences().running(), 1u);
}

TEST_F(Sequences, WaitsStretchWithTheClockSpeed) {
    struct Case {
        float speed;
        double wait;
        double realSeconds;
    };
    // 5 s of game time at speed 0.3 takes 5 / 0.3, about 16.7 real seconds.
    for (const Case c : {Case{1.0f, 5.0, 5.0}, Case{0.3f, 5.0, 5.0 / 0.3}, Case{0.5f, 1.0, 2.0}}) {
        seq->marks.clear();
        run.clock().setSpeed(c.speed);
        // Real time runs on across the cases, but 5 + 16.7 + 2 seconds stay well under the loop's
        // limit of 100, which is there to stop a wait that does not end.
        seq->startSequence(seq->Wait(c.wait));
        while (seq->marks.size() < 2 && run.clock().realTime() < 100) run.frames(1);
        ASSERT_EQ(seq->marks.size(), 2u);
        const double took = seq->marks[1] - seq->marks[0];
        // A wait ends on a frame, so it may run over by up to one frame; 1e-6 absorbs rounding.
        EXPECT_NEAR(took, c.realSeconds, run.frameTime() + 1e-6) << "speed " << c.speed;
        EXPECT_GE(took + 1e-6, c.realSeconds) << "never early";
    }
}

TEST_F(Sequences, APausedClockHoldsEveryWait) {
    seq->startSequence(seq->Wait(0.5));
    run.clock().setSpeed(0.0f);
    run.frames(600);
    EXPECT_EQ(seq->marks.size(), 1u);
    run.clock().setSpeed(1.0f);
    run.seconds(0.5 + run.frameTime());
    EXPECT_EQ(seq->marks.size(), 2u);
}

TEST_F(Sequences, ATinyWaitResumesOnTheNextFrame) {
    seq->startSequence(seq->Wait(1e-12));
    const auto frame = run.clock().frame();
    run.frames(1);
    ASSERT_EQ(seq->marks.size(), 2u);
    EXPECT_EQ(run.clock().frame(), frame + 1);
}

TEST_F(Sequences, ConditionsAreTestedOncePerFrameFromTheNextFrame) {
    seq->flag = true;
    seq->startSequence(seq->UntilFlag());
    EXPECT_TRUE(seq->marks.empty()) << "not tested inside the starting call";
    run.frames(1);
    EXPECT_EQ(seq->marks.size(), 1u);

    seq->marks.clear();
    seq->flag = false;
    seq->startSequence(seq->UntilFlag());
    run.frames(10);
    EXPECT_TRUE(seq->marks.empty());
    seq->flag = true;
    run.frames(1);
    EXPECT_EQ(seq->marks.size(), 1u);
}

TEST_F(Sequences, NextFrameResumesOncePerFrame) {
    const auto start = run.clock().frame();
    seq->startSequence(seq->EveryFrame(3));
    run.frames(5);
    EXPECT_EQ(seq->marks,
              (std::vector<double>{double(start + 1), double(start + 2), double(start + 3)}));
}

TEST_F(Sequences, DeactivationEndsThemAndReactivationDoesNotRevive) {
    seq->startSequence(seq->Wait(0.5));
    run.object("Owner").setActive(false);
    EXPECT_EQ(run.engine().sequences().running(), 0u);
    run.object("Owner").setActive(true);
    run.seconds(1.0);
    EXPECT_EQ(seq->marks.size(), 1u);
}

TEST_F(Sequences, DeactivatingAParentEndsTheChildsSequences) {
    run.loadScene("T",
                  [](Scene& s) { s.createObject("Parent").createChild("Owner").add<Sequencer>(); });
    // seq was taken from the first scene, so this test needs its own reference to the nested
    // Owner.
    auto& child = run.component<Sequencer>("Parent/Owner");
    child.startSequence(child.Wait(0.5));
    run.object("Parent").setActive(false);
    run.object("Parent").setActive(true);
    run.seconds(1.0);
    EXPECT_EQ(child.marks.size(), 1u);
}

TEST_F(Sequences, ASequenceThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    seq->startSequence(seq->DeactivateSelfThenWait());
    EXPECT_EQ(seq->marks, (std::vector<double>{1}));
    // Active again for longer than the 0.1 s wait, so a missing second mark means the sequence is
    // gone, not merely held.
    run.object("Owner").setActive(true);
    run.seconds(0.5);
    EXPECT_EQ(seq->marks, (std::vector<double>{1}));
    EXPECT_EQ(run.engine().sequences().running(), 0u);
}

TEST_F(Sequences, DisablingOnlyTheScriptKeepsThemRunning) {
    seq->startSequence(seq->Wait(0.2));
    seq->setEnabled(false);
    run.seconds(0.3);
    EXPECT_EQ(seq->marks.size(), 2u);
}

TEST_F(Sequences, AContentErrorEndsTheSequenceAndIsReported) {
    seq->startSequence(seq->Faulty());
    run.frames(3);
    EXPECT_TRUE(seq->marks.empty());
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("script Sequencer, during a timed sequence"),
              std::string::npos)
        << run.engine().contentErrors()[0];
}

TEST_F(Sequences, StartingOnAnInactiveObjectIsReportedAndNothingRuns) {
    run.object("Owner").setActive(false);
    seq->startSequence(seq->Wait(0.1));
    // Calling Wait runs none of its body by itself: even the mark before its wait is missing when
    // the start is refused.
    EXPECT_TRUE(seq->marks.empty());
    EXPECT_EQ(run.engine().contentErrors().size(), 1u);
}

TEST_F(Sequences, ManySequencesResumeInTheOrderTheyStarted) {
    std::vector<int> order;
    // The captures live in the lambda object, not in the coroutine, so tagged and order must both
    // outlast the sequences; id and wait are parameters and are copied into each coroutine.
    auto tagged = [&](int id, double wait) -> TimedSequence {
        co_await waitSeconds(wait);
        order.push_back(id);
    };
    for (int i = 0; i < 5; ++i) seq->startSequence(tagged(i, 0.1));
    run.seconds(0.2);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Sequences, DelayedCallsFireAfterTheirDelayInGameTime) {
    seq->invoke("Ping", 2.0);
    run.seconds(1.9);
    EXPECT_EQ(seq->pings, 0);
    run.seconds(0.2);
    EXPECT_EQ(seq->pings, 1);
}

TEST_F(Sequences, ACancelledDelayedCallNeverRuns) {
    seq->invoke("Ping", 1.0);
    seq->invoke("Ping", 3.0);
    seq->invoke("Stop", 2.0);  // cancels the pending 3-second call
    // Ping runs at 1 s and Stop at 2 s removes the one due at 3 s, so five seconds leave one ping.
    run.seconds(5.0);
    EXPECT_EQ(seq->pings, 1);
    EXPECT_EQ(run.engine().pendingInvokes(*seq, "Ping"), 0);
}

TEST_F(Sequences, DelayedCallOfAnUnknownOperationIsReported) {
    seq->invoke("Nope", 0.1);
    run.seconds(0.2);
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("Sequencer has no operation \"Nope\""),
              std::string::npos);
}

}  // namespace
}  // namespace busline::test
