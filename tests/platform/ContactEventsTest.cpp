// Trigger and contact events as the engine delivers them: enter, stay once
// per physics step, exit, in a stable order, and silence for volumes that
// are switched off.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/core/Collider.h"

namespace busline::test {
namespace {

struct Contacts : ::testing::Test {
    HeadlessRunner run{registerTestScripts};
    void SetUp() override {
        run.loadScene("S", [](Scene& s) {
            for (const char* name : {"Bus", "Stop", "Wall"}) {
                SceneObject& o = s.createObject(name);
                o.add<Recorder>();
                // One trigger in a pair is enough to make it a trigger pair: Bus and Stop give
                // trigger events, Bus and Wall give collisions.
                o.add<Collider>().isTrigger = std::string(name) == "Stop";
            }
        });
        // Loading has logged the create, enable and start lines, which would otherwise mix with
        // the contact events.
        run.log().clear();
    }
    std::vector<std::string> busEvents() { return linesStartingWith(run.log(), "Bus "); }
};

TEST_F(Contacts, EnterStayExitInOrderOncePerStep) {
    run.beginOverlap("Bus", "Stop");
    // The first step gives the enter and the next two give a stay each. After endOverlap, the
    // fourth step gives the exit and the fifth gives nothing.
    run.physicsSteps(3);
    run.endOverlap("Bus", "Stop");
    run.physicsSteps(2);
    EXPECT_EQ(busEvents(),
              (std::vector<std::string>{"Bus triggerEnter Stop", "Bus triggerStay Stop",
                                        "Bus triggerStay Stop", "Bus triggerExit Stop"}));
    EXPECT_EQ(linesStartingWith(run.log(), "Stop ").size(), 4u) << "both sides hear of it";
}

TEST_F(Contacts, SolidPairsAreCollisionsNotTriggers) {
    run.beginOverlap("Bus", "Wall");
    run.physicsSteps(1);
    EXPECT_EQ(busEvents(), (std::vector<std::string>{"Bus collisionEnter Wall"}));
}

TEST_F(Contacts, NothingWhilePausedBecauseNoStepRuns) {
    run.clock().setSpeed(0.0f);
    run.beginOverlap("Bus", "Stop");
    // The overlap has begun, but its enter is delivered by a physics step, and at speed 0 the
    // frames run none.
    run.frames(30);
    EXPECT_TRUE(busEvents().empty());
}

TEST_F(Contacts, ADeactivatedOrDisabledVolumeFallsSilentAtOnce) {
    run.beginOverlap("Bus", "Stop");
    run.physicsSteps(1);
    // Switching the volume off ends the events without an exit: the bus's log stays at the single
    // enter through three more steps.
    run.object("Stop").setActive(false);
    run.physicsSteps(3);
    EXPECT_EQ(busEvents(), (std::vector<std::string>{"Bus triggerEnter Stop"}));

    run.log().clear();
    run.object("Stop").setActive(true);
    // The overlap is begun again after reactivation and counts as a new one, so the bus gets a
    // second enter. This time the bus's own collider is what goes silent.
    run.beginOverlap("Bus", "Stop");
    run.physicsSteps(1);
    run.component<Collider>("Bus").setEnabled(false);
    run.physicsSteps(2);
    EXPECT_EQ(busEvents(), (std::vector<std::string>{"Bus triggerEnter Stop"}));
}

TEST_F(Contacts, DestroyingAnInactiveVolumeDropsItsHeldOverlap) {
    run.object("Stop").setActive(false);
    // The overlap begins while one side is inactive, so no enter is due yet. Destroying that side
    // must drop the pair, or a later step would still deliver it.
    run.beginOverlap("Bus", "Stop");
    run.object("Stop").destroy();
    run.physicsSteps(3);
    EXPECT_TRUE(busEvents().empty());
}

// Switches the other volume off from inside its own enter callback, as a
// bus stop that serves once does.
class Consumer : public Script<Consumer> {
  public:
    static void describe(ScriptType<Consumer>&) {}
    void onTriggerEnter(SceneObject& other) override { other.setActive(false); }
};

TEST(ContactOrder, AVolumeSwitchedOffByACallbackGetsNoFurtherEventsThatStep) {
    HeadlessRunner run([](ScriptRegistry& r) {
        registerTestScripts(r);
        r.add<Consumer>("Consumer");
    });
    run.loadScene("S", [](Scene& s) {
        SceneObject& detector = s.createObject("Detector");
        detector.add<Consumer>();
        detector.add<Collider>().isTrigger = true;
        for (const char* name : {"First", "Second"}) {
            SceneObject& o = s.createObject(name);
            // The recorders would log an enter for each volume if the engine still called it after
            // the detector had switched it off.
            o.add<Recorder>();
            o.add<Collider>().isTrigger = true;
        }
    });
    run.beginOverlap("Detector", "First");
    run.beginOverlap("Detector", "Second");
    // The first step runs both of the detector's callbacks, and the second would reveal an enter
    // that was merely late.
    run.physicsSteps(2);
    EXPECT_FALSE(run.object("First").activeSelf());
    EXPECT_FALSE(run.object("Second").activeSelf());
    EXPECT_TRUE(linesStartingWith(run.log(), "First trigger").empty())
        << "the detector's side ran first and switched it off";
}

TEST(ContactOrder, SameInputsGiveTheSameEventsInTheSameOrder) {
    auto record = [] {
        HeadlessRunner run(registerTestScripts);
        run.loadScene("S", [](Scene& s) {
            for (int i = 0; i < 6; ++i) {
                SceneObject& o = s.createObject("V" + std::to_string(i));
                o.add<Recorder>();
                // Each pair below joins an even volume with an odd one, so each has exactly one
                // trigger. The pairs are begun in an order that differs from creation order.
                o.add<Collider>().isTrigger = i % 2 == 0;
            }
        });
        run.beginOverlap("V4", "V1");
        run.beginOverlap("V0", "V5");
        run.beginOverlap("V2", "V3");
        run.physicsSteps(2);
        run.endOverlap("V0", "V5");
        run.physicsSteps(1);
        // The lines are copied out because the log belongs to the runner, which is gone when the
        // lambda returns.
        return std::vector<std::string>(run.log().lines().begin(), run.log().lines().end());
    };
    // Each call builds a fresh engine, so an order that hung on memory addresses could differ
    // between the two recordings.
    EXPECT_EQ(record(), record());
}

}  // namespace
}  // namespace busline::test
