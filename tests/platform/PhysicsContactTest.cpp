// Which volume pairs Bullet reports as touching, and the events they give:
// exact overlaps only, trigger against anything, solid against solid only
// with a dynamic body, never two volumes of one body, never two pieces of
// scenery (volumes that no body carries and that have not moved), and
// nothing from a volume that is switched off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/HeadlessRunner.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/core/ScriptRegistry.h"
#include "platform/physics/bullet/BulletPhysics.h"

namespace busline {
namespace {

// Turns contact callbacks into log lines and compares those lines with the events that the
// geometry predicts. Objects made by the helpers carry a logging script, so both sides of a pair
// can be read separately by name. A test loads a scene, moves volumes through their transforms,
// steps the physics and then filters the log. Lines end with the frame number, which lets a test
// demand that an event came in the very step just run. The log keeps growing until it is cleared,
// so tests that look at a later phase clear it or compare counts.
constexpr float kStep = 0.02f;

// Logs "<object> <event> <other> @<frame>" for every contact callback.
class ContactLog : public Script<ContactLog> {
  public:
    static void describe(ScriptType<ContactLog>&) {}
    void onTriggerEnter(SceneObject& o) override { note("triggerEnter", o); }
    void onTriggerStay(SceneObject& o) override { note("triggerStay", o); }
    void onTriggerExit(SceneObject& o) override { note("triggerExit", o); }
    void onCollisionEnter(SceneObject& o) override { note("collisionEnter", o); }
    void onCollisionStay(SceneObject& o) override { note("collisionStay", o); }
    void onCollisionExit(SceneObject& o) override { note("collisionExit", o); }

  private:
    void note(const char* what, SceneObject& other) {
        // The other object's name is followed by " @", so searching for " Bus @" finds lines where
        // Bus is the other party, not lines logged by Bus itself. Checks on fixed-length prefixes
        // also depend on this exact spacing.
        engine().log().write(object().name() + " " + what + " " + other.name() + " @" +
                             std::to_string(engine().clock().frame()));
    }
};

void registerContactLog(ScriptRegistry& r) {
    r.add<ContactLog>("ContactLog");
}

// The script type is registered as the runner is built, and Bullet is installed before a scene
// loads, so the builders can use both.
struct PhysicsContacts : ::testing::Test {
    HeadlessRunner run{registerContactLog};
    PhysicsContacts() {
        run.engine().setPhysics(std::make_unique<BulletPhysics>());
        run.setFrameTime(kStep);
    }
    // Callbacks logged on `object`, in order.
    std::vector<std::string> events(const std::string& object) {
        std::vector<std::string> out;
        for (const auto& line : run.log().lines())
            if (line.rfind(object + " ", 0) == 0) out.push_back(line);
        return out;
    }
    // Tags the current frame, so it has to be read straight after the step whose events are being
    // checked; one frame later it no longer matches.
    std::string frameTag() { return " @" + std::to_string(run.clock().frame()); }
    // Goes through the transform, as a script would, and so also stops an unattached volume from
    // counting as scenery.
    void move(const char* path, Vec3 by) {
        SceneObject& o = run.object(path);
        o.setPosition(o.position() + by);
    }
};

// The meaning of size depends on the shape: full edge lengths for a box, so 2 means a half-width
// of 1, but the radius for a sphere.
Collider& volume(SceneObject& o, const char* shape, Vec3 size, bool trigger) {
    Collider& c = o.add<Collider>();
    c.shape = shape;
    c.size = size;
    c.isTrigger = trigger;
    return c;
}

// Adds the log script along with the object. Objects created directly on the scene, such as the
// carts further down, stay silent themselves but still appear as the other party.
SceneObject& object(Scene& s, const char* name, Vec3 at) {
    SceneObject& o = s.createObject(name);
    o.setPosition(at);
    o.add<ContactLog>();
    return o;
}

TEST_F(PhysicsContacts, WalkerThroughAStopGetsEnterStaysAndExitOnce) {
    // A walker (solid sphere moved by its transform) crosses a trigger box of
    // half-width 1: it overlaps while its centre is within 1.5 of the stop's.
    run.loadScene("S", [](Scene& s) {
        volume(object(s, "Stop", {0, 0, 0}), "Box", {2, 2, 2}, true);
        // Starting at -4.05 with steps of 0.2 keeps the walker at least 0.05 away from the
        // touching distance of 1.5. It goes from -1.65 to -1.45 on entering and from 1.35 to 1.55
        // on leaving, so rounding cannot shift an event to a neighbouring step.
        volume(object(s, "Walker", {-4.05f, 0, 0}), "Sphere", Vec3{0.5f}, false);
    });
    std::vector<std::string> expected;
    bool inside = false;
    for (int i = 0; i < 40; ++i) {
        move("Walker", {0.2f, 0, 0});
        run.physicsSteps(1);
        // Predicts contact from distance alone. Moves 13 to 27 are inside, giving one enter and 14
        // stays, and move 28 gives the exit: 16 events in total.
        const bool now = std::abs(run.object("Walker").position().x) < 1.5f;
        // Null means outside both before and after the step, where no event may appear.
        const char* what =
            now ? (inside ? "triggerStay" : "triggerEnter") : (inside ? "triggerExit" : nullptr);
        if (what) expected.push_back(std::string("Stop ") + what + " Walker" + frameTag());
        inside = now;
    }
    ASSERT_EQ(events("Stop"), expected);
    EXPECT_EQ(events("Walker").size(), expected.size()) << "the walker hears the same events";
    // "Stop " takes five characters, so the event name begins at index 5.
    EXPECT_EQ(expected.front().find("triggerEnter"), 5u);
    EXPECT_NE(expected.back().find("triggerExit"), std::string::npos);
}

TEST_F(PhysicsContacts, WalkerFullyInsideATriggerStaysEveryStep) {
    run.loadScene("S", [](Scene& s) {
        volume(object(s, "Hall", {0, 0, 0}), "Box", {20, 10, 20}, true);
        volume(object(s, "Walker", {0, 0, 0}), "Capsule", {0.3f, 1.8f, 0}, false);
    });
    EXPECT_TRUE(events("Hall").empty()) << "a figure standing where it was put is scenery";
    for (int i = 0; i < 30; ++i) {
        // Steps back and forth by 0.1, so the walker keeps moving yet stays deep inside the hall.
        // Neither its own movement nor the missing surface contact may break the run of stays.
        move("Walker", {i % 2 == 0 ? 0.1f : -0.1f, 0, 0});
        run.physicsSteps(1);
    }
    const auto seen = events("Hall");
    ASSERT_EQ(seen.size(), 30u) << "entered at its first step, then one stay per step";
    // 24 characters cover "Hall triggerEnter Walker" and leave out the frame number; the stay text
    // below is one shorter.
    EXPECT_EQ(seen[0].substr(0, 24), "Hall triggerEnter Walker");
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].substr(0, 23), "Hall triggerStay Walker");
}

TEST_F(PhysicsContacts, DeactivatedOrDestroyedVolumeFallsSilentAtOnce) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        run.loadScene(destroy ? "D" : "A", [](Scene& s) {
            volume(object(s, "Stop", {0, 0, 0}), "Box", {2, 2, 2}, true);
            volume(object(s, "Walker", {0, 0, 0}), "Sphere", Vec3{0.5f}, false);
        });
        run.physicsSteps(3);
        // Destruction takes effect at the end of the frame it was asked in.
        if (destroy) {
            run.object("Walker").destroy();
            run.frames(1);
        } else {
            // No frame is run after deactivating, since the volume is expected to fall silent
            // immediately, unlike the destroyed one.
            run.object("Walker").setActive(false);
        }
        const size_t before = events("Stop").size();
        run.physicsSteps(10);
        EXPECT_EQ(events("Stop").size(), before);
        // Both rounds use the same object names, so the second begins with an empty log.
        run.log().clear();
    }
}

TEST_F(PhysicsContacts, VolumesOfOneBusNeverPair) {
    // A bus: a dynamic body with a solid volume, and a detector child whose
    // trigger volume sits inside the bus's own volume.
    run.loadScene("S", [](Scene& s) {
        volume(object(s, "Ground", {0, -0.5f, 0}), "Box", {50, 1, 50}, false);
        SceneObject& bus = object(s, "Bus", {0, 1.5f, 0});
        // The bus is 3 m high with its centre at 1.5, so its underside starts level with the top
        // of the ground at y = 0.
        volume(bus, "Box", {2.5f, 3, 12}, false);
        bus.add<RigidBody>().mass = 12000.0f;
        SceneObject& detector = bus.createChild("Detector");
        detector.add<ContactLog>();
        // The trigger reaches from y = -0.5 to 1.5, half a metre into the ground. That overlap is
        // what the detector must keep hearing while it ignores the bus around it.
        volume(detector, "Box", {2, 2, 10}, true).center = {0, -1.0f, 0};
    });
    run.physicsSteps(50);
    for (const char* who : {"Bus", "Detector"})
        for (const auto& line : events(who)) {
            // Looks for either volume of the bus as the other party, so a pairing would be caught
            // from both sides.
            EXPECT_EQ(line.find(" Bus @"), std::string::npos) << line;
            EXPECT_EQ(line.find(" Detector @"), std::string::npos) << line;
        }
    EXPECT_FALSE(events("Detector").empty()) << "the detector still hears the ground";
    EXPECT_FALSE(events("Bus").empty()) << "the bus still hits the ground";
    // Repeats the check with the body frozen, because the rule about volumes of one body must not
    // depend on the body being dynamic.
    run.component<RigidBody>("Bus").freeze();
    run.physicsSteps(10);
    for (const auto& line : events("Detector"))
        EXPECT_EQ(line.find(" Bus @"), std::string::npos) << line;
}

TEST_F(PhysicsContacts, SphereBesideABoxCornerDoesNotTouchUntilItDoes) {
    // Sphere of radius 0.5 off a unit box's corner edge: the bounding boxes
    // overlap, the shapes are 0.07 apart.
    run.loadScene("S", [](Scene& s) {
        volume(object(s, "Post", {0, 0, 0}), "Box", {1, 1, 1}, true);
        // The box corner is at (0.5, 0.5), which puts the centre 0.4 away on both axes, a distance
        // of 0.566. Less the radius of 0.5, that leaves a gap of about 0.07.
        volume(object(s, "Ball", {0.9f, 0, 0.9f}), "Sphere", Vec3{0.5f}, false);
    });
    run.physicsSteps(10);
    EXPECT_TRUE(events("Post").empty());
    // Now the centre is 0.3 away on both axes, 0.424 from the corner and less than the radius, so
    // the shapes really overlap.
    run.object("Ball").setPosition({0.8f, 0, 0.8f});
    run.physicsSteps(1);
    EXPECT_EQ(events("Post"), std::vector<std::string>{"Post triggerEnter Ball" + frameTag()});
}

// One row of the pairing rules: what the two overlapping volumes are, and whether an event is
// expected.
struct PairCase {
    const char* name;
    bool firstTrigger;
    // Body on the first volume's object: none, kinematic or dynamic.
    const char* firstBody;
    bool secondTrigger;
    bool secondMoves;  // moved a hair after the load, so it is no longer scenery
    bool events;
    // First half of the callback name, "trigger" or "collision", to which the test adds "Enter".
    // Left empty where no event is expected.
    const char* kind;
};

class PairRules : public PhysicsContacts, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRules, OverlappingVolumesGiveEventsOnlyWhereTheRulesSay) {
    const PairCase c = GetParam();
    run.loadScene("S", [&](Scene& s) {
        SceneObject& a = object(s, "A", {0, 0, 0});
        volume(a, "Box", {1, 1, 1}, c.firstTrigger);
        if (std::string(c.firstBody) != "none") {
            RigidBody& b = a.add<RigidBody>();
            // Without gravity a dynamic body does not fall away from the other volume before the
            // contact is seen.
            b.useGravity = false;
            b.isKinematic = std::string(c.firstBody) == "kinematic";
        }
        // The box reaches x = 0.5 and the sphere starts at x = 0.1, so they overlap by 0.4 from
        // the start and the rules alone decide about events.
        volume(object(s, "B", {0.6f, 0, 0}), "Sphere", Vec3{0.5f}, c.secondTrigger);
    });
    if (c.secondMoves) {
        // A hundredth of a metre does not change the overlap; its purpose is to make the volume
        // count as moved. Cases without this move are judged on what the load itself produced.
        move("B", {0, 0.01f, 0});
        run.physicsSteps(1);
    }
    const auto seen = events("B");
    if (!c.events) {
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(seen.empty()) << seen.front();
        return;
    }
    ASSERT_FALSE(seen.empty());
    // The first event has to be an enter, of the expected kind and from the current frame.
    EXPECT_EQ(seen.front(), std::string("B ") + c.kind + "Enter A" + frameTag());
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, PairRules,
    ::testing::Values(
        PairCase{"TriggerAndSolid", true, "none", false, true, true, "trigger"},
        PairCase{"TwoTriggers", true, "none", true, true, true, "trigger"},
        PairCase{"SceneryTriggerAndScenerySolid", true, "none", false, false, false, ""},
        PairCase{"TwoSceneryTriggers", true, "none", true, false, false, ""},
        PairCase{"TwoFreeSolids", false, "none", false, true, false, ""},
        PairCase{"KinematicAndSolid", false, "kinematic", false, false, false, ""},
        PairCase{"KinematicAndTrigger", false, "kinematic", true, false, true, "trigger"},
        PairCase{"DynamicAndSolid", false, "dynamic", false, false, true, "collision"},
        PairCase{"DynamicTriggerAndSolid", true, "dynamic", false, false, true, "trigger"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsContacts, CrateLandingOnTheGroundCollidesOnceAndStays) {
    run.loadScene("S", [](Scene& s) {
        volume(object(s, "Ground", {0, -0.5f, 0}), "Box", {20, 1, 20}, false);
        SceneObject& crate = object(s, "Crate", {0, 2, 0});
        volume(crate, "Box", {1, 1, 1}, false);
        // Default body settings, so gravity pulls the crate down 1.5 m before its underside meets
        // the ground; the rest of the three seconds is spent lying there.
        crate.add<RigidBody>();
    });
    run.seconds(3.0);
    const auto seen = events("Crate");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().substr(0, 28), "Crate collisionEnter Ground ");
    // Resting contact must stay unbroken: an exit, or a second enter, after the landing would fail
    // here even if the crate hardly moved.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].substr(0, 27), "Crate collisionStay Ground ")
            << "no flicker: " << seen[i];
}

TEST_F(PhysicsContacts, ReparentedVolumeLeavesItsBody) {
    // A probe under a kinematic cart rides into a zone; once detached it
    // stays in the zone when the cart drives off, until moved itself.
    run.loadScene("S", [](Scene& s) {
        volume(object(s, "Zone", {0, 0, 0}), "Box", {2, 2, 2}, true);
        SceneObject& cart = s.createObject("Cart");
        cart.setPosition({-5, 0, 0});
        // Frozen, so the cart goes where its transform is put and does not fall.
        cart.add<RigidBody>().freeze();
        volume(cart.createChild("Probe"), "Sphere", Vec3{0.3f}, false);
    });
    run.object("Cart").setPosition({0, 0, 0});
    run.physicsSteps(1);
    EXPECT_EQ(events("Zone").back(), "Zone triggerEnter Probe" + frameTag());
    // Once detached, the probe is a root object and is found as "Probe" rather than "Cart/Probe".
    // It keeps its place in the zone, so the contact goes on as a stay instead of ending and
    // starting again.
    run.object("Cart/Probe").detach();
    run.object("Cart").setPosition({5, 0, 0});
    run.physicsSteps(3);
    EXPECT_EQ(events("Zone").back(), "Zone triggerStay Probe" + frameTag());
    // At y = 5 the sphere's underside is at 4.7, well above the zone's top at 1, so the exit shows
    // that the volume now follows its own object.
    run.object("Probe").setPosition({0, 5, 0});
    run.physicsSteps(1);
    EXPECT_EQ(events("Zone").back(), "Zone triggerExit Probe" + frameTag());
}

TEST_F(PhysicsContacts, DisabledColliderOnABodyStopsTouching) {
    run.loadScene("S", [](Scene& s) {
        volume(object(s, "Zone", {0, 0, 0}), "Box", {4, 4, 4}, true);
        SceneObject& cart = s.createObject("Cart");
        cart.add<RigidBody>().freeze();
        volume(cart, "Box", {1, 1, 1}, false);
        // The second volume belongs to the same body but hangs on its own object, and events name
        // that object. This is how the two can be told apart in the log.
        volume(cart.createChild("Flag"), "Sphere", Vec3{0.2f}, false);
    });
    run.physicsSteps(2);
    // Drops the lines from before the switch-off, when the cart was rightly reported.
    run.log().clear();
    run.component<Collider>("Cart").setEnabled(false);
    run.physicsSteps(2);
    // Rules out every kind of event naming the cart, including a triggerExit: switching a collider
    // off ends its contact without a farewell.
    for (const auto& line : events("Zone")) EXPECT_EQ(line.find(" Cart @"), std::string::npos);
    EXPECT_EQ(events("Zone").back(), "Zone triggerStay Flag" + frameTag())
        << "the body's other volume is still there";
}

}  // namespace
}  // namespace busline
