// What the narrator sees change on the objects of a scene, from the scene
// as it was built to each later frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "app/SceneWatch.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/RigidBody.h"
#include "platform/physics/ChaseCamera.h"
#include "platform/ui/TextLabel.h"

namespace busline::test {
namespace {

using app::SceneWatch;

// Keeps only the wording and its order; the test for labels looks at `key` and `reading` itself.
std::vector<std::string> texts(const std::vector<SceneWatch::Change>& changes) {
    std::vector<std::string> out;
    for (const auto& c : changes) out.push_back(c.text);
    return out;
}

// The watch is declared after the runner and so destroyed before it, while the engine it is
// registered with still exists.
struct Watching : ::testing::Test {
    HeadlessRunner run{registerGameTestScripts};
    std::unique_ptr<SceneWatch> watch;

    void SetUp() override {
        run.engine().registerScene("S", [this](Scene& s, std::vector<std::string>&) {
            SceneObject& screens = s.createObject("Screens");
            screens.add<SwapOnStart>();
            screens.createChild("Start_btn");
            screens.createChild("Pause_Panel").setActive(false);
            s.createObject("Door").add<Animator>();
            s.createObject("Timer").add<TextLabel>().text = "0 4 : 0 0";
            s.createObject("Bus").add<RigidBody>();
            s.createObject("Cam").add<ChaseCamera>();
            s.createObject("Horn").add<AudioSource>().clip = "horn";
            // Made at the end of the builder, when all objects exist but no script has started.
            // Made after the first frame, it would take the swapped screens as its starting point
            // and have nothing to tell.
            watch = std::make_unique<SceneWatch>(s);
            return true;
        });
        run.engine().loadScene("S");
        run.frames(1);
    }
};

TEST_F(Watching, TheFirstLookTellsWhatTheStartUpChanged) {
    // changes() compares with the last look and then moves that look forward, so calling it is
    // itself a step: a second call with nothing in between returns nothing.
    EXPECT_EQ(texts(watch->changes()), (std::vector<std::string>{"hidden (Screens/Start_btn)",
                                                                 "shown (Screens/Pause_Panel)"}));
    EXPECT_TRUE(watch->changes().empty()) << "each change is told once";
}

TEST_F(Watching, EachKindOfChangeIsToldInWords) {
    // Takes the start-up changes out of the way, so that each case below sees its own change
    // alone.
    watch->changes();
    struct Case {
        std::function<void()> change;
        std::string told;
    };
    // The cases run in this order on one scene and build on each other: the door can only close
    // after it opened, and the bus is released after being held. Start_btn can be shown because
    // SwapOnStart hid it. WingsOpen is told as a plain flag, so a name merely containing Open does
    // not count as a door.
    const std::vector<Case> cases = {
        {[&] { run.component<Animator>("Door").setBool("Open", true); }, "door opened (Door)"},
        {[&] { run.component<Animator>("Door").setBool("Open", false); }, "door closed (Door)"},
        {[&] { run.component<Animator>("Door").setBool("Walk", true); }, "walking (Door)"},
        {[&] { run.component<Animator>("Door").setBool("WingsOpen", true); },
         "flag WingsOpen on (Door)"},
        {[&] { run.component<RigidBody>("Bus").freeze(); }, "held (Bus)"},
        {[&] { run.component<RigidBody>("Bus").release(); }, "released (Bus)"},
        {[&] { run.component<ChaseCamera>("Cam").setOrbitOffsets(-100, -10); },
         "camera orbit -100, -10 (Cam)"},
        {[&] { run.component<AudioSource>("Horn").play(); }, "plays \"horn\" (Horn)"},
        {[&] { run.component<AudioSource>("Horn").setEnabled(false); }, "sound off (Horn)"},
        {[&] { run.object("Screens/Start_btn").setActive(true); }, "shown (Screens/Start_btn)"},
    };
    for (const Case& k : cases) {
        k.change();
        // The whole list is compared, so a case also fails if its change brings a second message
        // with it.
        EXPECT_EQ(texts(watch->changes()), std::vector<std::string>{k.told});
    }
}

TEST_F(Watching, SettingAFlagToTheValueItHasTellsNothing) {
    watch->changes();
    run.component<Animator>("Door").setBool("Open", false);  // never set: reads false already
    // Only the state at the two looks is compared, so a flag that is back at its old value by the
    // next look leaves no trace.
    run.component<Animator>("Door").setBool("Walk", true);
    run.component<Animator>("Door").setBool("Walk", false);  // up and down within one frame
    EXPECT_TRUE(watch->changes().empty());
}

TEST_F(Watching, ALabelIsAReadingKeyedByItsPath) {
    watch->changes();
    run.component<TextLabel>("Timer").text = "0 3 : 5 9";
    const auto changes = watch->changes();
    // Stops the test here if the list is empty, as the lines below index into it.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].reading);
    EXPECT_EQ(changes[0].key, "Timer");
    EXPECT_EQ(changes[0].text, "reads \"0 3 : 5 9\" (Timer)");
}

TEST_F(Watching, ADestroyedObjectIsToldRemovedOnce) {
    watch->changes();
    // destroy() only marks the object; it is still there at the next look and is told as removed
    // after the frame has ended.
    run.object("Door").destroy();
    EXPECT_TRUE(watch->changes().empty()) << "destruction happens at the end of the frame";
    run.frames(1);
    EXPECT_EQ(texts(watch->changes()), std::vector<std::string>{"removed (Door)"});
    // One more frame shows that a removed object is forgotten and not reported again at each look.
    run.frames(1);
    EXPECT_TRUE(watch->changes().empty());
}

// The engine tells the watch what changed, so a frame compares only those
// objects: the watch is the engine's change watcher while it lives, and a
// newer watch (the next scene's) keeps the place when an older one ends.
TEST_F(Watching, TheLatestWatchHearsTheEngineUntilItEnds) {
    EXPECT_EQ(run.engine().changeWatcher(), watch.get());
    // Building a watch takes over the engine's single watcher place, even while the older watch
    // still lives.
    auto newer = std::make_unique<SceneWatch>(*run.engine().scene());
    EXPECT_EQ(run.engine().changeWatcher(), newer.get());
    // An ending watch may give up the place only if it still holds it. If it cleared the place
    // regardless, the newer one would hear of no more changes.
    watch.reset();
    EXPECT_EQ(run.engine().changeWatcher(), newer.get());
    newer->changes();
    // The door is changed first but told second: Screens was created before Door, and the changes
    // come in object order, not in the order they were made.
    run.component<Animator>("Door").setBool("Open", true);
    run.object("Screens/Start_btn").setActive(true);
    EXPECT_EQ(texts(newer->changes()),
              (std::vector<std::string>{"shown (Screens/Start_btn)", "door opened (Door)"}))
        << "in object order";
    // With the last watch gone the place is empty, so the engine is not left pointing at a
    // destroyed watch.
    newer.reset();
    EXPECT_EQ(run.engine().changeWatcher(), nullptr);
}

}  // namespace
}  // namespace busline::test
