// The checkpoint chain: one checkpoint of the level shown at a time, passed
// ones removed a second later, no going back, and no chain above level 29.
#include <gtest/gtest.h>

#include <string>

#include "CharacterTestSupport.h"
#include "characters/MyPathManager.h"
#include "platform/core/Engine.h"

namespace busline::test {
namespace {

// One group for each level from 0 to 29, so a level of 30 has no entry in the list.
constexpr int kGroups = 30;

// The chain object holds one group per level 0 to 29; the group of
// `level` gets `checkpoints` children, the others stay empty.
void buildChain(Scene& s, int level, int checkpoints) {
    SceneObject& groups = s.createObject("Groups");
    std::vector<ObjectRef> perLevel;
    for (int g = 0; g < kGroups; ++g) {
        SceneObject& group = groups.createChild("Level" + std::to_string(g));
        perLevel.push_back(ObjectRef(&group));
        if (g != level) continue;
        for (int k = 0; k < checkpoints; ++k) group.createChild("CP" + std::to_string(k));
    }
    // The list is filled after add has returned, so the chain can be built from it no earlier than
    // the end of the scene's set-up.
    s.createObject("Chain").add<MyPathManager>().CheckPointManage.items() = perLevel;
}

// The level is handed over through the store and the chain is then driven by GoToNextCheckPoint.
// Results are read both from the chain's public fields and from the scene, where a passed
// checkpoint is first inactive and later gone; active needs an existing object, so removal is
// checked with exists.
struct Chain : ::testing::Test {
    HeadlessRunner run{registerCharacterTestScripts};

    void load(int level, int checkpoints) {
        // Must come before the scene is loaded, because the chain picks its group while it is
        // being created.
        run.store().set("level", level);
        run.loadScene("GamePlay", [=](Scene& s) { buildChain(s, level, checkpoints); });
    }
    MyPathManager& chain() { return run.component<MyPathManager>("Chain"); }
    std::string checkpoint(int level, int k) {
        return "Groups/Level" + std::to_string(level) + "/CP" + std::to_string(k);
    }
    bool exists(const std::string& path) { return run.engine().scene()->find(path) != nullptr; }
    bool active(const std::string& path) { return run.object(path).activeSelf(); }
    std::string targetName() {
        // Yields null when the chain has no target, which the name "(none)" makes visible in a
        // failed comparison.
        SceneObject* t = chain().Target.get();
        return t ? t->name() : "(none)";
    }
};

TEST_F(Chain, ThreeCheckpointsAreWalkedInOrderAndPassedOnesRemovedASecondLater) {
    load(4, 3);
    EXPECT_TRUE(active(checkpoint(4, 0)));
    EXPECT_FALSE(active(checkpoint(4, 1)));
    EXPECT_FALSE(active(checkpoint(4, 2)));
    EXPECT_EQ(targetName(), "CP0");
    // After loading, count1 holds the number of checkpoints in the group and count2 the level read
    // from the store.
    EXPECT_EQ(chain().count1, 3);
    EXPECT_EQ(chain().count2, 4);

    // An advance returns the new target and swaps the active flags at once; just the removal of
    // the old checkpoint waits, which the checks at 0.9 s and 1.1 s enclose.
    EXPECT_EQ(chain().GoToNextCheckPoint().get(), &run.object(checkpoint(4, 1)));
    EXPECT_FALSE(active(checkpoint(4, 0)));
    EXPECT_TRUE(active(checkpoint(4, 1)));
    EXPECT_FALSE(active(checkpoint(4, 2)));
    run.seconds(0.9);
    EXPECT_TRUE(exists(checkpoint(4, 0))) << "kept for a second after it was passed";
    run.seconds(0.2);
    EXPECT_FALSE(exists(checkpoint(4, 0)));

    EXPECT_EQ(targetName(), "CP1");
    chain().GoToNextCheckPoint();
    EXPECT_EQ(targetName(), "CP2");
    EXPECT_TRUE(active(checkpoint(4, 2)));
    run.seconds(1.1);
    EXPECT_FALSE(exists(checkpoint(4, 1)));

    // At the end an advance hands back the current target, leaves count at index 2 and schedules
    // no removal; the three seconds that follow would bring a wrong one to light.
    ObjectRef last = chain().GoToNextCheckPoint();
    EXPECT_EQ(last.get(), &run.object(checkpoint(4, 2))) << "the last one stays the target";
    EXPECT_EQ(chain().count, 2);
    run.seconds(3);
    EXPECT_TRUE(exists(checkpoint(4, 2))) << "the active checkpoint is never removed";
    EXPECT_TRUE(active(checkpoint(4, 2)));
}

TEST_F(Chain, ASingleCheckpointIsTheTargetFromTheStartAndNeverPassed) {
    load(0, 1);
    EXPECT_EQ(targetName(), "CP0");
    // With one checkpoint the first is also the last, so repeated advances must neither hide it
    // nor move count from 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(chain().GoToNextCheckPoint().get(), &run.object(checkpoint(0, 0)));
    run.seconds(2);
    EXPECT_TRUE(exists(checkpoint(0, 0)));
    EXPECT_TRUE(active(checkpoint(0, 0)));
    EXPECT_EQ(chain().count, 0);
}

TEST_F(Chain, AboveLevel29NoCheckpointIsTouchedAndAdvancesAreIgnored) {
    run.store().set("level", 30);
    run.loadScene("GamePlay", [](Scene& s) {
        buildChain(s, 29, 2);
        s.find("Groups/Level29/CP1")->setActive(true);
    });
    EXPECT_TRUE(active(checkpoint(29, 0)));
    // A built chain shows its first checkpoint alone, so a second one still active shows that the
    // group of level 29 was not used in place of the missing one.
    EXPECT_TRUE(active(checkpoint(29, 1)));
    EXPECT_EQ(chain().Target.get(), nullptr);
    EXPECT_EQ(chain().GoToNextCheckPoint().get(), nullptr);
    EXPECT_TRUE(chain().CkManagerChilds.empty());
    // Level 30 is a valid level without a chain, unlike the stored 77 further down, which is
    // reported.
    EXPECT_TRUE(run.engine().contentErrors().empty());
}

TEST_F(Chain, AnEmptyGroupHasNoTargetAndAdvancingItIsHarmless) {
    load(7, 0);
    EXPECT_EQ(chain().Target.get(), nullptr);
    EXPECT_EQ(chain().GoToNextCheckPoint().get(), nullptr);
    // An advance on an empty group must not move count, or it would index a checkpoint that does
    // not exist.
    EXPECT_EQ(chain().count, 0);
    EXPECT_TRUE(run.engine().contentErrors().empty());
}

// Reads the chain's target in its own start; placed before the chain in the
// scene, so only building the chain at creation makes the target visible.
class TargetReader : public Script<TargetReader> {
  public:
    static void describe(ScriptType<TargetReader>&) {}
    // Differs from "(none)", so a reader that never started can be told from one that started and
    // found no target.
    std::string seen = "(not started)";
    void onStart() override {
        // Goes through the static registration, so the chain must have registered itself as well
        // as chosen its target by now.
        SceneObject* t = MyPathManager::_instance->Target.get();
        seen = t ? t->name() : "(none)";
    }
};

TEST(ChainCreation, TheTargetExistsBeforeAnyScriptStarts) {
    // Builds its own runner because the reader's type has to be registered along with the others
    // before a scene can use it.
    HeadlessRunner run([](ScriptRegistry& r) {
        registerCharacterTestScripts(r);
        r.add<TargetReader>("TargetReader");
    });
    run.store().set("level", 2);
    run.loadScene("GamePlay", [](Scene& s) {
        s.createObject("Reader").add<TargetReader>();
        buildChain(s, 2, 2);
    });
    EXPECT_EQ(run.component<TargetReader>("Reader").seen, "CP0");
}

TEST(ChainCreation, TheFirstChainOfASceneStaysRegisteredAndAReloadRegistersAfresh) {
    HeadlessRunner run(registerCharacterTestScripts);
    auto build = [](Scene& s) {
        buildChain(s, 0, 2);
        // The second chain manages the same groups as the first, so the two differ in nothing but
        // the order in which they were created.
        s.createObject("Second").add<MyPathManager>().CheckPointManage.items() =
            s.find("Chain")->get<MyPathManager>()->CheckPointManage.items();
    };
    run.loadScene("GamePlay", build);
    EXPECT_EQ(MyPathManager::_instance.get(), &run.component<MyPathManager>("Chain"));

    // Reloads by name with the builder given above. The new scene has a chain under the same path,
    // so the comparison fails if the registration still points to the old one or went to "Second".
    run.engine().loadScene("GamePlay");
    run.frames(1);
    EXPECT_EQ(MyPathManager::_instance.get(), &run.component<MyPathManager>("Chain"))
        << "the chain of the unloaded scene no longer counts";
}

TEST(ChainCreation, ABadStoredLevelIsReadAsLevelZero) {
    HeadlessRunner run(registerCharacterTestScripts);
    run.store().set("level", 77);
    run.loadScene("GamePlay", [](Scene& s) { buildChain(s, 0, 2); });
    MyPathManager& chain = run.component<MyPathManager>("Chain");
    // The fallback replaces the level in the chain's own field too, so count2 is 0 and the target
    // comes from group 0, with one report naming the stored value.
    EXPECT_EQ(chain.count2, 0);
    EXPECT_EQ(chain.Target.get(), run.engine().scene()->find("Groups/Level0/CP0"));
    ASSERT_EQ(run.engine().contentErrors().size(), 1u);
    EXPECT_NE(run.engine().contentErrors()[0].find("\"level\" is 77"), std::string::npos);
}

}  // namespace
}  // namespace busline::test
