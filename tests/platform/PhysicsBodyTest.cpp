// Rigid bodies on Bullet: gravity, freezing and releasing, continuous forces,
// velocity readback, volumes under a body, and transform-driven volumes that
// bodies rest on.
#include <gtest/gtest.h>

#include <memory>

#include "harness/HeadlessRunner.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/physics/bullet/BulletPhysics.h"

namespace busline {
namespace {

// Runs bodies through real Bullet steps and compares the results with hand-worked motion. Small
// builders place boxes, spheres, ground and crates; a test loads them as a scene, advances a
// number of steps, then reads the object's position and the body's velocity. State flows both
// ways: the simulation writes moved bodies back to their objects, while velocities, forces and
// positions set from outside are taken into the world. Tests that expect a change to take hold
// therefore run at least one step before looking.
constexpr float kStep = 0.02f;
constexpr float kG = 9.81f;

// Bullet is installed in the constructor, before a scene can be loaded, and the frame time equals
// the physics step so that frames and steps keep the same pace.
struct PhysicsBodies : ::testing::Test {
    HeadlessRunner run;
    PhysicsBodies() {
        run.engine().setPhysics(std::make_unique<BulletPhysics>());
        run.setFrameTime(kStep);
    }
    // Looks the component up on each call, so tests need not hold references obtained during scene
    // building.
    RigidBody& body(const char* path) { return run.component<RigidBody>(path); }
};

Collider& box(SceneObject& o, Vec3 size, Vec3 center = Vec3{0.0f}) {
    Collider& c = o.add<Collider>();
    c.size = size;
    c.center = center;
    return c;
}

// The radius goes into size, not the diameter: a sphere given 0.5 rests with its centre half a
// metre above the ground.
Collider& sphere(SceneObject& o, float radius, Vec3 center = Vec3{0.0f}) {
    Collider& c = o.add<Collider>();
    c.shape = "Sphere";
    c.size = Vec3{radius};
    c.center = center;
    return c;
}

void ground(Scene& s, float top = 0.0f) {
    SceneObject& g = s.createObject("Ground");
    // The slab is 1 m thick, so its centre sits half a metre under the requested surface height.
    g.setPosition({0, top - 0.5f, 0});
    box(g, {200, 1, 200});
}

// A unit cube, so a crate lying flat has its centre half a metre above whatever carries it. The
// returned reference lets a scene builder change gravity or freeze the body before the first step.
RigidBody& crate(Scene& s, const char* name, Vec3 at, float mass = 10.0f) {
    SceneObject& o = s.createObject(name);
    o.setPosition(at);
    box(o, Vec3{1.0f});
    RigidBody& b = o.add<RigidBody>();
    b.mass = mass;
    return b;
}

// Bullet integrates velocity before position, so after n steps a body under
// a constant acceleration a has gone a*dt^2*n(n+1)/2: half a step's worth of
// a*t*dt ahead of the exact a*t^2/2. The checks allow that much.
float leadOf(float a, float t) {
    // Twice the expected lead of a*t*dt/2, which leaves room for rounding. For gravity over 0.5 s
    // it gives about 0.098 m, while the lead itself is about 0.049 m.
    return a * t * kStep;
}

TEST_F(PhysicsBodies, ABodyThatDidNotMoveIsNotWrittenBackToItsObject) {
    // Floating with no gravity and no speed, the body stays exactly where it
    // is; a drifting one is written back every step.
    run.loadScene("S", [](Scene& s) {
        crate(s, "Still", {0, 5, 0}).useGravity = false;
        crate(s, "Drifting", {5, 5, 0}).useGravity = false;
    });
    body("Drifting").velocity = {1, 0, 0};
    // Lets both bodies enter the world and settle before the stamps are read, so that writes made
    // at the start are not counted.
    run.physicsSteps(2);
    const std::uint32_t still = run.object("Still").transformStamp();
    const std::uint32_t drifting = run.object("Drifting").transformStamp();
    run.physicsSteps(10);
    EXPECT_EQ(run.object("Still").transformStamp(), still);
    EXPECT_GT(run.object("Drifting").transformStamp(), drifting);
    EXPECT_EQ(run.object("Still").position(), (Vec3{0, 5, 0}));
}

TEST_F(PhysicsBodies, FrozenBodyHangsInTheAirAndFallsOnceReleased) {
    run.loadScene("S", [](Scene& s) { crate(s, "Crate", {0, 10, 0}).freeze(); });
    const Vec3 start = run.object("Crate").position();
    run.physicsSteps(50);
    EXPECT_EQ(run.object("Crate").position(), start);
    EXPECT_EQ(body("Crate").velocity, Vec3{0.0f});

    body("Crate").release();
    run.physicsSteps(25);
    const float t = 25 * kStep;
    const float fallen = start.y - run.object("Crate").position().y;
    EXPECT_NEAR(fallen, 0.5f * kG * t * t, leadOf(kG, t));
    // Half a second of gravity gives 4.905 m/s downwards. A larger value would mean that gravity
    // had been building up during the frozen second.
    EXPECT_NEAR(body("Crate").velocity.y, -kG * t, 1e-3f);
    EXPECT_EQ(run.object("Crate").position().x, start.x);
}

TEST_F(PhysicsBodies, FreezingAFallingBodyStopsItWhereItIs) {
    run.loadScene("S", [](Scene& s) { crate(s, "Crate", {0, 10, 0}); });
    run.physicsSteps(10);
    body("Crate").freeze();
    // One step passes before the held position is read, so the freeze has reached the world by
    // then. The ten steps before it make a fall of about 0.22 m.
    run.physicsSteps(1);
    const Vec3 held = run.object("Crate").position();
    run.physicsSteps(30);
    EXPECT_EQ(run.object("Crate").position(), held);
    EXPECT_LT(held.y, 10.0f);
    EXPECT_EQ(body("Crate").velocity, Vec3{0.0f});
}

// One acceleration case. The listed pairs give about 8.3, 25 and 6000 m/s2, so the same formulas
// are checked over a wide range.
struct Push {
    float force;
    float mass;
};

class PushedBodies : public PhysicsBodies, public ::testing::WithParamInterface<Push> {};

TEST_P(PushedBodies, ForceOverHalfASecondMovesByHalfATSquared) {
    const Push push = GetParam();
    run.loadScene("S", [&](Scene& s) {
        RigidBody& b = crate(s, "Crate", {0, 5, 0}, push.mass);
        b.useGravity = false;
    });
    const int steps = 25;
    for (int i = 0; i < steps; ++i) {
        // A force lasts for a single step, so a steady push has to be added again before each one.
        body("Crate").addForce({0, 0, push.force});
        run.physicsSteps(1);
    }
    const float a = push.force / push.mass;
    const float t = steps * kStep;
    const Vec3 p = run.object("Crate").position();
    EXPECT_NEAR(p.z, 0.5f * a * t * t, leadOf(a, t));
    // The tolerance is relative because final speeds run from about 4 m/s to 3000 m/s across the
    // cases; the velocity has no half-step lead to allow for.
    EXPECT_NEAR(body("Crate").velocity.z, a * t, 1e-3f * a * t);
    EXPECT_NEAR(p.y, 5.0f, 1e-5f);
}

TEST_P(PushedBodies, FrozenBodyIgnoresForcesAndKeepsNoneForLater) {
    const Push push = GetParam();
    run.loadScene("S", [&](Scene& s) {
        RigidBody& b = crate(s, "Crate", {0, 5, 0}, push.mass);
        b.useGravity = false;
        b.freeze();
    });
    for (int i = 0; i < 25; ++i) {
        body("Crate").addForce({0, 0, push.force});
        run.physicsSteps(1);
    }
    EXPECT_EQ(run.object("Crate").position(), (Vec3{0, 5, 0}));
    // Five steps without new forces follow, so movement here could come only from forces stored up
    // while frozen.
    body("Crate").release();
    run.physicsSteps(5);
    EXPECT_EQ(run.object("Crate").position(), (Vec3{0, 5, 0}))
        << "forces added while frozen must not push it once released";
}

// The bus's push (100000.5 N on 12 t), a light crate, a heavy shove.
INSTANTIATE_TEST_SUITE_P(Forces, PushedBodies,
                         ::testing::Values(Push{100000.5f, 12000.0f}, Push{50.0f, 2.0f},
                                           Push{3.0e6f, 500.0f}));

TEST_F(PhysicsBodies, ForcesAddedBetweenStepsAddUpOverTheNextStep) {
    run.loadScene("S", [](Scene& s) { crate(s, "Crate", {0, 5, 0}, 4.0f).useGravity = false; });
    body("Crate").addForce({8, 0, 0});
    body("Crate").addForce({8, 0, 0});
    run.physicsSteps(1);
    // Two pushes of 8 N on 4 kg give 4 m/s2, which over one 0.02 s step makes 0.08 m/s.
    EXPECT_NEAR(body("Crate").velocity.x, 16.0f / 4.0f * kStep, 1e-6f);
    run.physicsSteps(1);
    EXPECT_NEAR(body("Crate").velocity.x, 16.0f / 4.0f * kStep, 1e-6f) << "used up by the step";
}

TEST_F(PhysicsBodies, BodyComesToRestOnTheGround) {
    run.loadScene("S", [](Scene& s) {
        ground(s);
        crate(s, "Crate", {0, 3, 0});
    });
    // The 2.5 m drop takes about 0.7 s, which leaves more than two seconds to settle.
    run.seconds(3.0);
    EXPECT_NEAR(run.object("Crate").position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(body("Crate").velocity), 0.01f);
}

TEST_F(PhysicsBodies, VolumesOfChildObjectsAreShapesOfTheBody) {
    // The crate's only volume hangs two metres under it, on a child, so the
    // crate comes to rest two and a half metres up.
    run.loadScene("S", [](Scene& s) {
        ground(s);
        SceneObject& cart = s.createObject("Cart");
        cart.setPosition({0, 6, 0});
        cart.add<RigidBody>().mass = 20.0f;
        SceneObject& leg = cart.createChild("Leg");
        leg.setLocalPosition({0, -2, 0});
        sphere(leg, 0.5f);
    });
    run.seconds(3.0);
    EXPECT_NEAR(run.object("Cart").position().y, 2.5f, 0.03f);
    EXPECT_NEAR(run.object("Cart/Leg").position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBodies, ColliderCentreOffsetsTheVolume) {
    run.loadScene("S", [](Scene& s) {
        ground(s);
        SceneObject& o = s.createObject("Crate");
        o.setPosition({0, 4, 0});
        // The box centre is 1.5 m below the object and its half height is 0.5 m, so the underside
        // is 2 m down and the object comes to rest at y = 2.
        box(o, Vec3{1.0f}, {0, -1.5f, 0});
        o.add<RigidBody>();
    });
    run.seconds(3.0);
    EXPECT_NEAR(run.object("Crate").position().y, 2.0f, 0.02f);
}

TEST_F(PhysicsBodies, BodyRestsOnATransformDrivenPlatformAndRisesWithIt) {
    run.loadScene("S", [](Scene& s) {
        SceneObject& lift = s.createObject("Lift");
        // The lift has a volume but no body of its own. Its top is at y = 0.5, so the crate
        // settles with its centre at 1.0.
        box(lift, {4, 1, 4});
        crate(s, "Crate", {0, 1.5f, 0});
    });
    run.seconds(1.0);
    EXPECT_NEAR(run.object("Crate").position().y, 1.0f, 0.02f);
    for (int i = 0; i < 100; ++i) {
        SceneObject& lift = run.object("Lift");
        // Rises 1 cm per step, 1 m over the hundred steps. Small moves let the contact carry the
        // crate up instead of the lift jumping through it.
        lift.setPosition(lift.position() + Vec3{0, 0.01f, 0});
        run.physicsSteps(1);
    }
    run.seconds(0.5);
    EXPECT_NEAR(run.object("Crate").position().y, 2.0f, 0.03f);
}

TEST_F(PhysicsBodies, ScriptsCanPlaceADynamicBody) {
    run.loadScene("S", [](Scene& s) {
        ground(s);
        crate(s, "Crate", {0, 0.5f, 0});
    });
    run.seconds(0.5);
    // A position written to the object must move the simulated body too; otherwise the next
    // write-back would return the crate to its old place.
    run.object("Crate").setPosition({30, 0.5f, -12});
    run.seconds(0.5);
    const Vec3 p = run.object("Crate").position();
    EXPECT_NEAR(p.x, 30.0f, 0.01f);
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.z, -12.0f, 0.01f);
}

TEST_F(PhysicsBodies, VelocitySetByAScriptIsTakenIntoTheWorld) {
    run.loadScene("S", [](Scene& s) { crate(s, "Crate", {0, 5, 0}).useGravity = false; });
    body("Crate").velocity = {0, 0, 3};
    run.physicsSteps(50);
    // Fifty steps make one second, so 3 m/s gives 3 m; without gravity or contact nothing else
    // changes the speed.
    EXPECT_NEAR(run.object("Crate").position().z, 3.0f, 1e-3f);
}

TEST_F(PhysicsBodies, RemovedBodyLeavesItsVolumesFollowingTheirObjects) {
    run.loadScene("S", [](Scene& s) { crate(s, "Crate", {0, 5, 0}); });
    run.physicsSteps(5);
    // Disabling the body takes it out of the simulation, so the object must stay put although the
    // volume still exists.
    body("Crate").setEnabled(false);
    const Vec3 held = run.object("Crate").position();
    run.physicsSteps(20);
    EXPECT_EQ(run.object("Crate").position(), held);
    body("Crate").setEnabled(true);
    run.physicsSteps(20);
    // Twenty steps from rest make a fall of about 0.82 m, so half a metre is exceeded even if the
    // earlier speed was dropped.
    EXPECT_LT(run.object("Crate").position().y, held.y - 0.5f);
}

TEST_F(PhysicsBodies, VolumeWithoutASizeIsReported) {
    // A single zero edge is enough to make the box unusable. The problem is reported once, with
    // the object's name, and stepping goes on.
    run.loadScene("S", [](Scene& s) { box(s.createObject("Flat"), {2, 0, 2}); });
    run.physicsSteps(1);
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("Flat"), std::string::npos);
}

}  // namespace
}  // namespace busline
