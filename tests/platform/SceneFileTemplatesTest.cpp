// Templates: included from other files, nested, and overridden object by
// object without changing the template for the next user.
#include <gtest/gtest.h>

#include "SceneFileTestSupport.h"
#include "platform/core/Animator.h"
#include "platform/core/Collider.h"

namespace busline {
namespace {

using namespace busline::testing;

// Builds a scene from the templated.json fixture and checks what its objects hold once templates,
// nested templates and overrides are merged. SetUp loads the file again for each test, so every
// test starts from a newly built tree. The helpers reduce part of that tree to a list of clips or
// child names, and the tests compare whole lists, so order counts as well as content. The runner
// is declared before the scene because the scene is built on its engine and has to be destroyed
// first.
class SceneFileTemplates : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<std::string> problems;
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on with a
        // scene that did not load.
        ASSERT_TRUE(SceneFile::load(fixturePath("templated.json"), scene, problems))
            << joined(problems);
    }

    // Keeps component order and passes over other types, so a clip's index is its rank among the
    // object's AudioSources.
    std::vector<std::string> clips(const char* path) {
        std::vector<std::string> out;
        for (const auto& c : find(path).components())
            if (auto* a = dynamic_cast<AudioSource*>(c.get())) out.push_back(a->clip);
        return out;
    }

    std::vector<std::string> childNames(const char* path) {
        std::vector<std::string> out;
        for (const auto& c : find(path).children()) out.push_back(c->name());
        return out;
    }

    // Throws instead of returning null, so a wrong path fails that one test with the path in the
    // message.
    SceneObject& find(const char* path) {
        SceneObject* o = scene.find(path);
        if (!o) throw std::runtime_error(std::string("no object ") + path);
        return *o;
    }

    HeadlessRunner runner{registerTestScripts};
    Scene scene{runner.engine(), "Templated"};
};

TEST_F(SceneFileTemplates, ObjectStartsAsACopyOfItsTemplate) {
    EXPECT_EQ(childNames("Level"),
              (std::vector<std::string>{"StopA", "StopB", "Passenger", "Late", "Conductor"}));
    SceneObject& p = find("Level/Passenger");
    EXPECT_EQ(p.tag(), "Rider");
    EXPECT_EQ(p.localPosition(), Vec3(1, 0, 0));
    EXPECT_EQ(childNames("Level/Passenger"), (std::vector<std::string>{"Model", "Seat"}));
    EXPECT_NE(find("Level/Passenger/Model").get<Animator>(), nullptr);
    ASSERT_NE(p.get<Collider>(), nullptr);
    EXPECT_EQ(p.get<Collider>()->shape, "Capsule");
    EXPECT_TRUE(p.get<Collider>()->isTrigger);
    EXPECT_EQ(clips("Level/Passenger"), (std::vector<std::string>{"steps", "voice"}));
}

TEST_F(SceneFileTemplates, OverridesReplaceNameTagActiveAndTransform) {
    SceneObject& b = find("Level/StopB");
    EXPECT_EQ(b.tag(), "StayTwo");
    EXPECT_FALSE(b.activeSelf());
    EXPECT_EQ(b.localPosition(), Vec3(0, 0, 50));
    // A half turn about Y has y = sin(90°) = 1. Since q and -q are the same rotation, either sign
    // is accepted.
    EXPECT_NEAR(glm::abs(b.localRotation().y), 1.0f, 1e-6f);
    EXPECT_EQ(find("Level/StopA").tag(), "Stay");
    EXPECT_TRUE(find("Level/StopA").activeSelf());
}

TEST_F(SceneFileTemplates, ComponentsMergeByTypeAndRank) {
    // The first AudioSource entry changes the template's first, the second its
    // second; the third is new, and so is the Everything.
    EXPECT_EQ(clips("Level/Late"), (std::vector<std::string>{"steps", "shout", "added"}));
    SceneObject& late = find("Level/Late");
    EXPECT_FALSE(late.get<AudioSource>()->enabled());
    ASSERT_NE(late.get<Everything>(), nullptr);
    EXPECT_EQ(late.get<Everything>()->target.get(), &find("Level/StopB/Extra/Seat"));
    // Three AudioSources and the Everything make four, which leaves one place for another
    // component. An entry appended instead of merged would raise the total.
    EXPECT_EQ(late.components().size(), 5u);
}

TEST_F(SceneFileTemplates, ChildrenMergeByNameOrAreAdded) {
    EXPECT_EQ(childNames("Level/Late"), (std::vector<std::string>{"Model", "Seat", "Bag"}));
    EXPECT_EQ(find("Level/Late/Model").tag(), "Body");
    // The Animator is still there beside the new tag, so the child entry was merged into the
    // template's Model and did not replace it.
    EXPECT_NE(find("Level/Late/Model").get<Animator>(), nullptr);
    EXPECT_EQ(childNames("Level/StopB"), (std::vector<std::string>{"Board", "Waiting", "Extra"}));
    EXPECT_EQ(find("Level/StopB/Board").get<TextLabel>()->text, "Terminal");
    EXPECT_EQ(childNames("Level/StopB/Extra"), (std::vector<std::string>{"Model", "Seat"}));
}

TEST_F(SceneFileTemplates, OverridesLeaveTheTemplateAlone) {
    EXPECT_EQ(find("Level/StopA/Board").get<TextLabel>()->text, "Stop");
    EXPECT_EQ(childNames("Level/StopA"), (std::vector<std::string>{"Board", "Waiting"}));
    EXPECT_EQ(find("Level/Passenger/Model").tag(), "Untagged");
    EXPECT_EQ(clips("Level/Passenger"), (std::vector<std::string>{"steps", "voice"}));
}

TEST_F(SceneFileTemplates, TemplatesBuildOnTemplatesAcrossIncludedFiles) {
    // Conductor (characters.json) starts from Passenger; Sign comes from
    // props.json, which includes characters.json back.
    SceneObject& c = find("Level/Conductor");
    EXPECT_EQ(c.tag(), "Staff");
    // Only the first rank changes. The second is still "voice", not the "shout" that Late put at
    // the same rank.
    EXPECT_EQ(clips("Level/Conductor"), (std::vector<std::string>{"whistle", "voice"}));
    EXPECT_EQ(childNames("Level/Conductor"), (std::vector<std::string>{"Model", "Seat"}));
}

}  // namespace
}  // namespace busline
