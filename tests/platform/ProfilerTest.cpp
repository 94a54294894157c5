// The profiler counts what the engine ran, phase by phase and script class by
// script class, only while it is attached. Times are wall time and differ
// from run to run, so these tests compare counts and the frame percentiles'
// order, never durations.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/core/Collider.h"
#include "platform/core/Profiler.h"

namespace busline::test {
namespace {

// Attaches a Profiler to a headless engine, runs a known number of frames and compares the call
// counts in the resulting Profile with counts worked out from the scene. The fixture's scene holds
// three Recorder scripts, a trigger zone and a Waiter, whose callbacks per frame are predictable.
// A profiler counts from setProfiler(&p) until it is replaced or set to nullptr, so the place of
// that call in a test decides which frames belong to it. The table test needs no engine: it fills
// a Profile by hand and looks for pieces of the printed text.
class Waiter : public Script<Waiter> {
  public:
    static void describe(ScriptType<Waiter>&) {}
    void lateUpdate() override {}
    // Suspends until the next frame without end, so its steps per frame stay at one and the
    // sequence is still running when a test finishes.
    TimedSequence EveryFrame() {
        for (;;) co_await nextFrame();
    }
};

struct ProfilerFixture : ::testing::Test {
    HeadlessRunner run{[](ScriptRegistry& r) {
        registerTestScripts(r);
        r.add<Waiter>("Waiter");
    }};
    Profiler profiler;

    void SetUp() override {
        run.setFrameTime(0.02);  // one physics step a frame
        // Loaded before a profiler is attached, which is why the counting test expects no scene
        // load and no onStart among the Recorder calls.
        run.loadScene("S", [](Scene& s) {
            for (const char* name : {"A", "B", "C"}) s.createObject(name).add<Recorder>();
            s.find("A")->add<Collider>();
            s.createObject("W").add<Waiter>();
            s.createObject("Zone").add<Collider>().isTrigger = true;
        });
        auto& w = run.component<Waiter>("W");
        w.startSequence(w.EveryFrame());
    }

    // The result points into the caller's vector, so the Profile has to outlive it; nullptr means
    // that no row has the name.
    static const Profile::Row* row(const std::vector<Profile::Row>& rows, std::string_view name) {
        for (const Profile::Row& r : rows)
            if (r.name == name) return &r;
        return nullptr;
    }
};

TEST_F(ProfilerFixture, CountsEveryPhaseAndEveryCallbackOfEachScriptClass) {
    // Attached ahead of the delayed call and the overlap, so that both are counted in whichever
    // frame delivers them.
    run.engine().setProfiler(&profiler);
    run.component<Recorder>("A").invoke("Ping", 0.0);
    run.beginOverlap("A", "Zone");
    run.frames(10);
    const Profile p = profiler.profile();

    EXPECT_EQ(p.frames, 10);
    struct Expected {
        const char* phase;
        long long calls;
    };
    for (const Expected& e :
         {Expected{"fixed update", 10}, Expected{"contacts", 10}, Expected{"update", 10},
          Expected{"sequences", 10}, Expected{"late update", 10}, Expected{"scene load", 0},
          Expected{"physics", 0}, Expected{"other", 10}}) {
        const Profile::Row* r = row(p.phases, e.phase);
        // A phase that did not run still has a row, with zero calls: "scene load" and "physics"
        // must be found here too.
        ASSERT_NE(r, nullptr) << e.phase;
        EXPECT_EQ(r->calls, e.calls) << e.phase;
    }
    // Three recorders: update and fixedUpdate each frame, one delayed call,
    // and A's trigger callbacks (enter once, then stay every step).
    const Profile::Row* recorders = row(p.scripts, "Recorder");
    ASSERT_NE(recorders, nullptr);
    // 60 frame callbacks, 1 delayed call and 10 trigger callbacks make 71. Zone carries no script,
    // so the overlap adds calls on A's side alone.
    EXPECT_EQ(recorders->calls, 3 * 10 * 2 + 1 + 10);
    // The waiter: lateUpdate and a sequence step each frame.
    const Profile::Row* waiter = row(p.scripts, "Waiter");
    ASSERT_NE(waiter, nullptr);
    EXPECT_EQ(waiter->calls, 10 * 2);

    EXPECT_LE(p.p50, p.p99);
    EXPECT_LE(p.p99, p.worst);
    // The phases, "other" included, must add up to the measured frame time; 1e-9 leaves room just
    // for rounding in the sum.
    double phases = 0.0;
    for (const Profile::Row& r : p.phases) phases += r.seconds;
    EXPECT_NEAR(phases, p.frameSeconds, 1e-9) << "\"other\" holds the rest of the frame";
}

TEST_F(ProfilerFixture, MeasuresNothingOnceDetached) {
    run.engine().setProfiler(&profiler);
    run.frames(3);
    run.engine().setProfiler(nullptr);
    // These five frames must leave no trace: the counts below stay at those of the first three.
    run.frames(5);
    const Profile p = profiler.profile();
    EXPECT_EQ(p.frames, 3);
    EXPECT_EQ(row(p.phases, "update")->calls, 3);
    EXPECT_EQ(row(p.scripts, "Recorder")->calls, 3 * 3 * 2);
}

TEST_F(ProfilerFixture, AddingSecondByProfilesGivesTheWholeRun) {
    // whole sees the first 7 frames and second the next 4 + 3. They are different frames, but the
    // scene does the same work in each, so the counts can be compared.
    Profiler whole, second;
    run.engine().setProfiler(&whole);
    run.frames(7);
    run.engine().setProfiler(&second);
    run.frames(4);
    Profiler pieces;
    pieces.add(second);
    // Without this, the second add would bring the first 4 frames in again and pieces would hold
    // 11 frames instead of 7.
    second.clear();
    run.frames(3);
    pieces.add(second);
    run.engine().setProfiler(nullptr);
    const Profile all = whole.profile();
    const Profile added = pieces.profile();
    EXPECT_EQ(all.frames, 7);
    EXPECT_EQ(added.frames, 7);
    EXPECT_EQ(row(added.phases, "update")->calls, row(all.phases, "update")->calls);
    // pieces was never attached to an engine, so it can know the script names only from the
    // profilers added to it.
    ASSERT_NE(row(added.scripts, "Waiter"), nullptr) << "names come along";
    EXPECT_EQ(row(added.scripts, "Recorder")->calls, row(all.scripts, "Recorder")->calls);
    EXPECT_EQ(row(added.scripts, "Waiter")->calls, row(all.scripts, "Waiter")->calls);
    EXPECT_LE(added.p50, added.worst);
}

TEST_F(ProfilerFixture, ASceneLoadIsItsOwnPhaseAndItsStartsAreCounted) {
    run.engine().setProfiler(&profiler);
    run.loadScene("T", [](Scene& s) { s.createObject("D").add<Recorder>(); });
    const Profile p = profiler.profile();
    EXPECT_EQ(row(p.phases, "scene load")->calls, 1);
    EXPECT_EQ(row(p.phases, "start")->calls, 0) << "a loaded scene starts within its load";
    EXPECT_GE(row(p.scripts, "Recorder")->calls, 1) << "D's onStart";
}

TEST(ProfileTable, ShowsPercentilesPhasesAndScriptsByName) {
    Profile p;
    p.frames = 2;
    p.frameSeconds = 0.004;
    p.p50 = 0.001;
    p.p99 = 0.003;
    p.worst = 0.003;
    p.phases = {{"physics", 2, 0.003}, {"other", 2, 0.001}};
    // Physics takes 0.003 s of the 0.004 s in frames, hence the 75.0% looked for below; a p50 of
    // 0.001 s prints as 1000.0 us.
    p.scripts = {{"PassengerAI", 40, 0.002}};
    const std::string table = Profile::table(p);
    for (const char* text : {"2 frames", "p50 1000.0 us", "p99 3000.0 us", "worst 3000.0 us",
                             "physics", "75.0%", "PassengerAI", "1000.00"})
        EXPECT_NE(table.find(text), std::string::npos) << text << " in\n" << table;
}

}  // namespace
}  // namespace busline::test
