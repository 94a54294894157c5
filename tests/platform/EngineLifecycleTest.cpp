// The component lifecycle and the frame loop: creation, start, enable and
// disable, activation in the hierarchy, destruction, scene loads.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "platform/core/Collider.h"

namespace busline::test {
namespace {

struct Lifecycle : ::testing::Test {
    HeadlessRunner run{registerTestScripts};
    // The match is on the object's own name, not its path, so the recorder on "A/Child" is found
    // as "Child". The added space keeps a name from matching a longer one that begins with it.
    std::vector<std::string> calls(const std::string& object) {
        return linesStartingWith(run.log(), object + " ");
    }
};

TEST_F(Lifecycle, SceneStartRunsAfterEveryObjectIsCreated) {
    run.loadScene("S", [](Scene& s) {
        s.createObject("A").add<Recorder>();
        s.createObject("B").add<Recorder>();
    });
    std::vector<std::string> order;
    for (const auto& l : run.log().lines()) order.push_back(l);
    // Create and enable come as a pair for each object, while the starts wait until both objects
    // have had theirs. A start callback can therefore rely on the other objects of the scene being
    // there.
    EXPECT_EQ(order, (std::vector<std::string>{"A create", "A enable", "B create", "B enable",
                                               "A start", "B start"}));
}

TEST_F(Lifecycle, InactiveObjectsAreCreatedAndStartedWhenFirstActivated) {
    run.loadScene("S", [](Scene& s) {
        SceneObject& a = s.createObject("A");
        a.add<Recorder>();
        // The object is switched off after the component was added, and still nothing is logged.
        // So add() does not run the create callback itself while the scene is being built.
        a.setActive(false);
    });
    EXPECT_TRUE(calls("A").empty());
    run.object("A").setActive(true);
    // Activation runs create and enable before setActive returns; the start waits for the next
    // frame.
    EXPECT_EQ(calls("A"), (std::vector<std::string>{"A create", "A enable"}));
    auto& rec = run.component<Recorder>("A");
    run.frames(1);
    EXPECT_EQ(calls("A").back(), "A start");
    EXPECT_EQ(rec.updates, 1) << "started before its first frame, then updated in it";
}

TEST_F(Lifecycle, ReactivationEnablesAgainButDoesNotStartAgain) {
    run.loadScene("S", [](Scene& s) { s.createObject("A").createChild("Child").add<Recorder>(); });
    auto& rec = run.component<Recorder>("A/Child");
    run.object("A").setActive(false);
    run.frames(3);
    EXPECT_EQ(rec.updates, 1) << "only the frame of the load ran it";
    // Switching off the parent leaves the child's own flag set, which is what brings the child
    // back when the parent returns.
    EXPECT_FALSE(run.object("A/Child").activeInHierarchy());
    EXPECT_TRUE(run.object("A/Child").activeSelf());
    run.object("A").setActive(true);
    run.frames(2);
    // One update from the load and two from these frames; the three frames spent inactive add
    // none.
    EXPECT_EQ(rec.updates, 3);
    EXPECT_EQ(calls("Child"),
              (std::vector<std::string>{"Child create", "Child enable", "Child start",
                                        "Child disable", "Child enable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrames) {
    run.loadScene("S", [](Scene& s) { s.createObject("A").add<Recorder>(); });
    auto& rec = run.component<Recorder>("A");
    rec.setEnabled(false);
    run.frames(5);
    // The single update comes from the frame of the load, before the component was disabled.
    EXPECT_EQ(rec.updates, 1);
    rec.setEnabled(true);
    run.frames(1);
    EXPECT_EQ(rec.updates, 2);
}

TEST_F(Lifecycle, DestructionHappensAtTheEndOfTheFrame) {
    run.loadScene("S", [](Scene& s) { s.createObject("A").createChild("B").add<Recorder>(); });
    // An ObjectRef reads as empty once its object is destroyed, so it can be tested afterwards,
    // which a plain pointer could not.
    ObjectRef a(&run.object("A"));
    ObjectRef b(&run.object("A/B"));
    a->destroy();
    EXPECT_TRUE(a) << "still there until the frame ends";
    run.frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b) << "children go with their parent";
    EXPECT_EQ(calls("B").back(), "B destroy");
}

TEST_F(Lifecycle, DelayedDestructionCountsGameTime) {
    run.loadScene("S", [](Scene& s) { s.createObject("A"); });
    ObjectRef a(&run.object("A"));
    a->destroy(1.0);
    run.seconds(0.9);
    EXPECT_TRUE(a);
    run.clock().setSpeed(0.0f);
    run.frames(200);
    EXPECT_TRUE(a) << "a paused clock holds the delay";
    run.clock().setSpeed(1.0f);
    // The game time adds up to 0.9 + 0.15 = 1.05 s, just past the delay of 1 s; the 200 paused
    // frames count for nothing.
    run.seconds(0.15);
    EXPECT_FALSE(a);
}

// A script that registers itself in a class-level reference, as the level
// controller does.
class Singleton : public Script<Singleton> {
  public:
    static void describe(ScriptType<Singleton>&) {}
    // The static reference outlives both the scene and the runner, so it can still be set when the
    // next scene starts.
    static Ref<Singleton> instance;
    void onStart() override {
        // The guard keeps the first instance. After a reload the new one can register just because
        // a reference to a destroyed script reads as empty.
        if (!instance) instance = Ref<Singleton>(this);
    }
};
Ref<Singleton> Singleton::instance;

TEST(SceneLoad, StaleRegisteredInstanceReadsEmptyAndIsReplaced) {
    HeadlessRunner run([](ScriptRegistry& r) { r.add<Singleton>("Singleton"); });
    run.loadScene("GamePlay", [](Scene& s) { s.createObject("Controller").add<Singleton>(); });
    Singleton* first = Singleton::instance.get();
    ASSERT_NE(first, nullptr);
    // The load is queued here, so the old instance stays registered until the next frame.
    run.engine().loadScene("GamePlay");
    EXPECT_EQ(Singleton::instance.get(), first) << "a load takes effect at the next frame";
    run.frames(1);
    ASSERT_TRUE(Singleton::instance);
    EXPECT_NE(Singleton::instance.get(), first);
    // The registered instance must belong to the scene now running, not to the one that was
    // replaced.
    EXPECT_EQ(&Singleton::instance->object().scene(), run.engine().scene());
    // Emptied by hand so that no registration carries over into another test.
    Singleton::instance = nullptr;
}

TEST(SceneLoad, ByPositionAndUnknownNames) {
    HeadlessRunner run(registerTestScripts);
    run.engine().setSceneList({"Launch", "MainMenu", "GamePlay"});
    run.loadScene("GamePlay", [](Scene& s) { s.createObject("Old").add<Recorder>(); });
    // A scene factory returns whether it succeeded and puts its complaints in the second argument.
    run.engine().registerScene("MainMenu", [](Scene& s, std::vector<std::string>&) {
        s.createObject("Menu");
        return true;
    });
    // Positions count from 0, so 1 means "MainMenu" in the list above.
    run.engine().loadScene(1);
    run.frames(1);
    EXPECT_EQ(run.engine().scene()->name(), "MainMenu");
    EXPECT_TRUE(run.log().contains("Old disable"));
    EXPECT_TRUE(run.log().contains("Old destroy"));

    // Two bad requests are made before a single frame runs, and both are reported. The bad
    // position is listed ahead of the unknown name although it was asked for second, so the errors
    // do not follow the order of the calls.
    run.engine().loadScene("Nowhere");
    run.engine().loadScene(7);
    run.frames(1);
    EXPECT_EQ(run.engine().scene()->name(), "MainMenu") << "a failed load keeps the scene";
    ASSERT_EQ(run.engine().contentErrors().size(), 2u);
    EXPECT_NE(run.engine().contentErrors()[0].find("scene list position 7"), std::string::npos);
    EXPECT_NE(run.engine().contentErrors()[1].find("no scene named \"Nowhere\""),
              std::string::npos);
}

TEST(SceneLoad, AFactoryThatFailsLeavesTheRunningScene) {
    HeadlessRunner run;
    run.loadScene("A", [](Scene& s) { s.createObject("Here"); });
    run.engine().registerScene("Broken", [](Scene& s, std::vector<std::string>& errors) {
        // The factory fails after it has already made an object, so a half-built scene must be
        // thrown away without touching the running one.
        s.createObject("Half");
        errors.push_back("Broken.json:3:7: unexpected token");
        return false;
    });
    run.engine().loadScene("Broken");
    run.frames(1);
    EXPECT_EQ(run.engine().scene()->name(), "A");
    EXPECT_NE(run.engine().scene()->find("Here"), nullptr);
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("unexpected token"), std::string::npos);
}

TEST(PhysicsSteps, FiftyPerSecondOfGameTimeAndNoneWhilePaused) {
    HeadlessRunner run(registerTestScripts);
    run.loadScene("S", [](Scene& s) { s.createObject("A").add<Recorder>(); });
    auto& rec = run.component<Recorder>("A");
    // Loading runs a frame of its own, so the steps are counted from here.
    const int before = rec.fixedUpdates;
    run.seconds(2.0);
    EXPECT_EQ(rec.fixedUpdates - before, 100);
    run.clock().setSpeed(0.0f);
    run.frames(120);
    EXPECT_EQ(rec.fixedUpdates - before, 100);
    run.clock().setSpeed(0.5f);
    run.frames(60);  // one real second at half speed
    // 60 frames are one real second, which at half speed is 0.5 s of game time: 25 more steps on
    // top of the 100.
    EXPECT_EQ(rec.fixedUpdates - before, 125);
}

// Content errors: a script that dereferences an empty reference or indexes a
// list out of range gets that callback ended and reported; others go on.
class Careless : public Script<Careless> {
  public:
    static void describe(ScriptType<Careless>& t) {
        // The error messages name the fields as they are registered here.
        t.field("Target", &Careless::Target);
        t.field("Points", &Careless::Points);
    }
    ObjectRef Target;
    List<ObjectRef> Points;
    int reached = 0;
    void update() override {
        // Target is left empty, so the callback ends on this line and the counter below is not
        // reached.
        Target->setActive(false);
        ++reached;
    }
    void fixedUpdate() override {
        // Points has no entries, so index 3 is out of range. This failure sits in a separate
        // callback, which shows that the one in update() does not stop the other.
        Points[3]->setActive(false);
        ++reached;
    }
};

TEST(ContentErrors, NamedWithSceneObjectScriptAndFieldAndTheGameGoesOn) {
    HeadlessRunner run([](ScriptRegistry& r) {
        registerTestScripts(r);
        r.add<Careless>("Careless");
    });
    run.loadScene("GamePlay", [](Scene& s) {
        s.createObject("Level").createChild("Bad").add<Careless>();
        s.createObject("Good").add<Recorder>();
    });
    run.frames(2);
    EXPECT_EQ(run.component<Careless>("Level/Bad").reached, 0);
    // The healthy neighbour gets its full three updates, one from the load and two from the frames
    // above.
    EXPECT_EQ(run.component<Recorder>("Good").updates, 3);
    const auto& errors = run.engine().contentErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("scene \"GamePlay\", object \"Level/Bad\", script Careless"),
              std::string::npos)
        << errors[0];
    bool sawEmpty = false, sawIndex = false;
    // Both messages are searched for in the whole list, so the test does not depend on whether
    // update() or fixedUpdate() fails first.
    for (const auto& e : errors) {
        sawEmpty |= e.find("field Target is empty") != std::string::npos;
        sawIndex |=
            e.find("field Points[3] is out of range (the list has 0 entries)") != std::string::npos;
    }
    EXPECT_TRUE(sawEmpty);
    EXPECT_TRUE(sawIndex);
}

}  // namespace
}  // namespace busline::test
