// The scheduler's order: whatever a sequence waits on, those due in the same
// frame resume in the order they were started, a condition is tested at its
// turn (so it sees what earlier sequences did in that frame), and nothing
// resumes twice in a frame. Also the tallies of starts, ends and calls.
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestSupport.h"

namespace busline::test {
namespace {

class Owner : public Script<Owner> {
  public:
    static void describe(ScriptType<Owner>& t) {
        t.op("Ping", &Owner::Ping);
        t.sequence("Short", &Owner::Short);
    }
    void Ping() {}
    TimedSequence Short() { co_await waitSeconds(0.5); }
    TimedSequence Endless() {
        for (;;) co_await nextFrame();
    }
};

struct Order : ::testing::Test {
    HeadlessRunner run{[](ScriptRegistry& r) { r.add<Owner>("Owner"); }};
    Owner* owner = nullptr;
    std::vector<int> order;
    void SetUp() override {
        run.setFrameTime(0.1);
        run.loadScene("S", [](Scene& s) { s.createObject("Owner").add<Owner>(); });
        owner = &run.component<Owner>("Owner");
    }
    TimedSequence afterSeconds(int id, double wait) {
        co_await waitSeconds(wait);
        order.push_back(id);
    }
    TimedSequence untilCount(int id, size_t count) {
        co_await waitUntil([this, count] { return order.size() >= count; });
        order.push_back(id);
    }
    TimedSequence nextFrameOnce(int id) {
        co_await nextFrame();
        order.push_back(id);
    }
    TimedSequence everyFrame(int id, int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await nextFrame();
            order.push_back(id);
        }
    }
    // A frame, two frames' wait on game time, then two frames.
    TimedSequence frameThenSeconds(int id) {
        co_await nextFrame();
        order.push_back(id);
        co_await waitSeconds(0.15);
        order.push_back(id);
        for (int i = 0; i < 2; ++i) {
            co_await nextFrame();
            order.push_back(id);
        }
    }
};

TEST_F(Order, SequencesDueInOneFrameResumeInStartOrderWhateverTheyWaitOn) {
    // All five end within the next frame; later starts wait less.
    owner->startSequence(afterSeconds(0, 0.09));
    owner->startSequence(nextFrameOnce(1));
    owner->startSequence(afterSeconds(2, 0.05));
    owner->startSequence(untilCount(3, 0));
    owner->startSequence(afterSeconds(4, 0.01));
    run.frames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Sequences that wait for the next frame again and again keep their place;
// one that comes back to waiting by the frame from a wait on game time falls
// in by its start order all the same.
TEST_F(Order, PerFrameWaitsKeepStartOrderFrameAfterFrame) {
    owner->startSequence(everyFrame(0, 5));
    owner->startSequence(frameThenSeconds(1));
    owner->startSequence(everyFrame(2, 5));
    run.frames(5);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
}

TEST_F(Order, AConditionIsTestedAtItsTurnInTheFrame) {
    owner->startSequence(untilCount(0, 1));  // holds once 1 has resumed
    owner->startSequence(afterSeconds(1, 0.1));
    owner->startSequence(untilCount(2, 1));  // started after 1: sees it this frame
    run.frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    run.frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
}

TEST_F(Order, ManyWaitsEachEndOnTheirOwnFrameInStartOrder) {
    // Waits of 0.1 to 3 s started in a shuffled order.
    constexpr int kCount = 300;
    std::vector<int> expected;
    for (int tenth = 1; tenth <= 30; ++tenth)
        for (int i = 0; i < kCount; ++i)
            if ((i * 7) % 30 + 1 == tenth) expected.push_back(i);
    for (int i = 0; i < kCount; ++i)
        owner->startSequence(afterSeconds(i, ((i * 7) % 30 + 1) * 0.1));
    run.frames(30);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(run.engine().sequences().running(), 0u);
}

TEST_F(Order, CancelledWaitsNeverResumeAndTheirSlotsServeNewSequences) {
    owner->startSequence(afterSeconds(0, 0.3));
    owner->object().setActive(false);
    owner->object().setActive(true);
    owner->startSequence(afterSeconds(1, 0.3));
    run.frames(5);
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST_F(Order, AConditionWaitWhoseOwnerIsDestroyedNeverRunsAgain) {
    run.loadScene("T", [](Scene& s) {
        s.createObject("Gone").add<Owner>();
        s.createObject("Stays").add<Owner>();
    });
    Owner& gone = run.component<Owner>("Gone");
    Owner& stays = run.component<Owner>("Stays");
    bool flag = false;
    auto waiter = [&](int id) -> TimedSequence {
        co_await waitUntil([&flag] { return flag; });
        order.push_back(id);
    };
    gone.startSequence(waiter(0));
    gone.startSequence(gone.Endless());
    stays.startSequence(waiter(1));
    gone.object().destroy();
    run.frames(1);  // the owner is freed at the end of this frame
    flag = true;
    stays.startSequence(waiter(2));
    run.frames(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(run.engine().sequences().running(), 0u);
}

TEST_F(Order, StartsEndsAndCallsAreCountedByName) {
    owner->startSequence(owner->Short());
    owner->startSequence(owner->Endless());
    run.engine().callOperation(*owner, "Short");
    run.engine().callOperation(*owner, "Ping");
    run.frames(6);
    const ComponentTally& tally = owner->tally();
    EXPECT_EQ(ComponentTally::of(tally.sequenceStarts, "Short"), 2);
    EXPECT_EQ(ComponentTally::of(tally.sequenceEnds, "Short"), 2);
    EXPECT_EQ(ComponentTally::of(tally.sequenceStarts, "Endless"), 1);
    EXPECT_EQ(ComponentTally::of(tally.sequenceEnds, "Endless"), 0);
    EXPECT_EQ(ComponentTally::of(tally.calls, "Short"), 1);
    EXPECT_EQ(ComponentTally::of(tally.calls, "Ping"), 1);
    owner->object().setActive(false);
    EXPECT_EQ(ComponentTally::of(owner->tally().sequenceEnds, "Endless"), 0)
        << "a cancelled sequence did not run to its end";
}

}  // namespace
}  // namespace busline::test
