// Transforms and the hierarchy as scripts use them.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

namespace busline::test {
namespace {

// Checks how objects place, turn and tag themselves in a hierarchy, then the angle helper and the
// naming of references. Expected vectors are worked out by hand from the small scene in Objects
// and compared one component at a time within a tolerance, because rotations go through sines and
// cosines. The last test needs no scene: it follows a field name through assignment and copying
// into the text of a content error.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Each test gets a new scene. The bus is turned by 90 degrees so that its local axes differ from
// the world's, and mixing the two up gives a wrong number.
struct Objects : ::testing::Test {
    HeadlessRunner run;
    void SetUp() override {
        run.loadScene("S", [](Scene& s) {
            SceneObject& bus = s.createObject("Bus");
            bus.setPosition({10, 0, 0});
            bus.setRotation(eulerDegrees({0, 90, 0}));
            bus.createChild("Seat0").setLocalPosition({0, 1, 2});
            bus.createChild("Seat1");
            s.createObject("Stop").setTag("StayThree");
        });
    }
};

TEST_F(Objects, ChildrenFollowTheirParentAndKeepTheirPlaceWhenDetached) {
    SceneObject& seat = run.object("Bus/Seat0");
    // The quarter turn takes local (0, 1, 2) to (2, 1, 0), and adding the bus at (10, 0, 0) gives
    // (12, 1, 0).
    expectNear(seat.position(), {12, 1, 0});
    run.object("Bus").setPosition({20, 0, 0});
    expectNear(seat.position(), {22, 1, 0});
    const Quat before = seat.rotation();
    seat.detach();
    EXPECT_EQ(seat.parent(), nullptr);
    expectNear(seat.position(), {22, 1, 0});
    EXPECT_NEAR(glm::dot(before, seat.rotation()), 1.0f, 1e-5f);
    run.object("Bus").setPosition({0, 0, 0});
    // Seat0 is now found as a root, and moving the bus no longer moves it.
    expectNear(run.object("Seat0").position(), {22, 1, 0});
    EXPECT_EQ(run.object("Bus").childCount(), 1u);
    // Seat1 has moved up from index 1 to 0, so an index held across a detach may mean another
    // child.
    EXPECT_EQ(&run.object("Bus").child(0), &run.object("Bus/Seat1"));
}

TEST_F(Objects, ChildOutOfRangeIsAContentError) {
    // The bus has two children, so 2 is the first index past the end.
    EXPECT_THROW(run.object("Bus").child(2), ContentError);
    EXPECT_THROW(run.object("Bus").child(-1), ContentError);
}

TEST_F(Objects, ForwardIsLocalZ) {
    expectNear(run.object("Bus").forward(), {1, 0, 0});
}

TEST_F(Objects, MoveTowardsNeverOvershoots) {
    SceneObject& stop = run.object("Stop");
    stop.moveTowards({3, 0, 4}, 2.0f);
    // The target is 5 away, so a step of 2 covers 2/5 of (3, 0, 4).
    expectNear(stop.position(), {1.2f, 0, 1.6f});
    stop.moveTowards({3, 0, 4}, 100.0f);
    expectNear(stop.position(), {3, 0, 4});
    EXPECT_EQ(moveTowards({1, 1, 1}, {1, 1, 1}, -5.0f), (Vec3{1, 1, 1}))
        << "zero distance lands on the target";
}

TEST_F(Objects, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
    SceneObject& stop = run.object("Stop");
    stop.lookAt({0, 5, 5});
    expectNear(stop.forward(), glm::normalize(Vec3{0, 1, 1}));
    EXPECT_NEAR(stop.right().y, 0.0f, 1e-5f);
}

TEST_F(Objects, RotateLocalTurnsAboutTheObjectsOwnAxis) {
    SceneObject& bus = run.object("Bus");
    bus.rotateLocal({1, 0, 0}, 90.0f);
    // Turning about the world's X axis would leave a forward of (1, 0, 0) unchanged; turning about
    // the bus's own X axis tips it straight down.
    expectNear(bus.forward(), {0, -1, 0});
}

TEST_F(Objects, TagsCompareExactly) {
    EXPECT_TRUE(run.object("Stop").compareTag("StayThree"));
    EXPECT_FALSE(run.object("Stop").compareTag("staythree"));
    EXPECT_TRUE(run.object("Bus").compareTag("Untagged"));
}

TEST(Angles, AlignmentAngleInDegrees) {
    EXPECT_NEAR(angleBetween({0, 0, 1}, {0, 0, 1}), 0.0f, 1e-3f);
    // The lengths 2 here and 3 below show that directions need not be normalised.
    EXPECT_NEAR(angleBetween({0, 0, 1}, {0, 0, -2}), 180.0f, 1e-3f);
    EXPECT_NEAR(angleBetween({1, 0, 0}, {0, 3, 0}), 90.0f, 1e-3f);
    EXPECT_EQ(angleBetween({0, 0, 0}, {0, 0, 1}), 0.0f) << "degenerate directions count as aligned";
    const float r = glm::radians(3.9f);
    EXPECT_NEAR(angleBetween({0, 0, 1}, {std::sin(r), 0, std::cos(r)}), 3.9f, 1e-3f);
}

TEST(References, AFieldKeepsItsNameWhenAnotherReferenceIsAssigned) {
    ObjectRef field;
    field.setFieldName("Bus");
    List<ObjectRef> buses;
    buses.setFieldName("Buses");
    buses.push_back(ObjectRef());
    buses[0].setFieldName("Buses[0]");
    // Assignment takes over the target but not the name, so an error still points at the field
    // that was read.
    field = buses[0];
    EXPECT_STREQ(field.fieldName(), "Bus");
    ObjectRef copy = buses[0];
    EXPECT_STREQ(copy.fieldName(), "Buses[0]") << "a new reference takes its source's name";
    try {
        field->setActive(true);
        FAIL() << "an empty reference must raise a content error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("field Bus is empty"), std::string::npos);
    }
}

}  // namespace
}  // namespace busline::test
