// The terminal barrier opens while the player's vehicle is inside its
// volume and holds "Close_Barrier" for 3 seconds after each exit.
#include <gtest/gtest.h>

#include "bus_events/BusEventScripts.h"
#include "bus_events/Terminal_Barrier_Manager.h"
#include "harness/HeadlessRunner.h"
#include "platform/core/Animator.h"
#include "platform/core/Collider.h"

namespace busline::test {
namespace {

// Plays a tagged vehicle in and out of a trigger volume and reads the result from the animator's
// flags and from how often each was set. The enter and leave helpers each run one physics step
// themselves, so that step counts in every total and timing below. A flag's value shows the state,
// while its set count shows writes that leave the value as it was.
struct Barrier : ::testing::Test {
    HeadlessRunner run{registerBusEventScripts};
    Animator* gate = nullptr;

    void SetUp() override {
        run.loadScene("Terminal", [](Scene& s) {
            SceneObject& barrier = s.createObject("Barrier");
            barrier.add<Collider>().isTrigger = true;
            barrier.add<Animator>();
            barrier.add<Terminal_Barrier_Manager>();
            SceneObject& bus = s.createObject("Bus");
            bus.setTag("Player");
            bus.add<Collider>();
            SceneObject& car = s.createObject("Car");
            // This tag differs from the bus's only in its capital letter, so the car also proves
            // that the comparison minds case.
            car.setTag("player");
            car.add<Collider>();
        });
        gate = &run.component<Animator>("Barrier");
    }
    bool open() const { return gate->getBool("Open_Barrier"); }
    bool closing() const { return gate->getBool("Close_Barrier"); }
    void enter(const char* who = "Bus") {
        run.beginOverlap("Barrier", who);
        run.physicsSteps(1);
    }
    void leave(const char* who = "Bus") {
        run.endOverlap("Barrier", who);
        run.physicsSteps(1);
    }
};

TEST_F(Barrier, OpensAtTheFirstStepInsideNotAtTheEntry) {
    enter();
    EXPECT_EQ(gate->setCount("Open_Barrier"), 0);
    run.physicsSteps(1);
    EXPECT_TRUE(open());
    run.physicsSteps(3);
    // One step after the entry plus these three make four; the entry's own step adds none.
    EXPECT_EQ(gate->setCount("Open_Barrier"), 4) << "once per physics step inside";
    EXPECT_FALSE(closing());
}

TEST_F(Barrier, LeavingClosesForThreeSeconds) {
    enter();
    run.physicsSteps(2);
    leave();
    EXPECT_FALSE(open());
    EXPECT_TRUE(closing());
    // The two waits end at about 2.95 s and 3.05 s after the exit, one on each side of the limit.
    run.seconds(2.95);
    EXPECT_TRUE(closing());
    run.seconds(0.1);
    EXPECT_FALSE(closing());
    EXPECT_FALSE(open());
}

TEST_F(Barrier, ReenteringWithinThreeSecondsShowsBothFlagsUntilTheyPass) {
    enter();
    run.physicsSteps(1);
    leave();
    run.seconds(1.0);
    enter();
    run.physicsSteps(1);
    EXPECT_TRUE(open());
    EXPECT_TRUE(closing());
    // By now about 3.04 s have passed since the exit, so its reset has run, while the bus is still
    // inside and keeps the open flag.
    run.seconds(2.0);
    EXPECT_TRUE(open());
    EXPECT_FALSE(closing());
}

TEST_F(Barrier, EachExitClearsTheCloseFlagThreeSecondsAfterItself) {
    enter();
    run.physicsSteps(1);
    leave();  // first exit at t
    run.seconds(1.0);
    enter();
    run.physicsSteps(1);
    leave();  // second exit at about t + 1.04
    run.seconds(2.0);
    EXPECT_FALSE(closing()) << "the first exit's reset has run";
    const int sets = gate->setCount("Close_Barrier");
    run.seconds(1.1);
    // The flag is already false here, so only the count can show the second reset.
    EXPECT_EQ(gate->setCount("Close_Barrier"), sets + 1) << "the second exit's reset ran too";
    EXPECT_FALSE(closing());
}

TEST_F(Barrier, IgnoresVehiclesNotTaggedPlayer) {
    enter("Car");
    run.physicsSteps(3);
    leave("Car");
    // The wait outlasts the 3 seconds, so a delayed write would be counted too.
    run.seconds(3.5);
    EXPECT_EQ(gate->setCount("Open_Barrier"), 0);
    EXPECT_EQ(gate->setCount("Close_Barrier"), 0);
}

}  // namespace
}  // namespace busline::test
