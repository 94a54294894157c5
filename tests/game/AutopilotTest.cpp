// The autopilot plays a road step by step, stops at the first step that
// cannot be done and never waits without end.
#include <gtest/gtest.h>

#include <vector>

#include "GameTestSupport.h"
#include "app/Autopilot.h"
#include "platform/core/Collider.h"
#include "platform/ui/Button.h"

namespace busline::test {
namespace {

using app::RoadStep;
using Action = RoadStep::Action;

RoadStep step(Action action, std::string path = {}, std::string other = {}, double seconds = 0) {
    return {action, std::move(path), std::move(other), seconds, 0, {}};
}

RoadStep open(int position) {
    return {Action::LoadPosition, {}, {}, 0.0, position, {}};
}

struct Driving : ::testing::Test {
    HeadlessRunner run{registerGameTestScripts};
    app::Narrator narrator{run.engine(), nullptr, "Canvas/Timer"};
    app::Autopilot autopilot{run, narrator};

    void SetUp() override {
        run.setFrameTime(0.02f);
        run.engine().registerScene("Launch", [](Scene& s, std::vector<std::string>&) {
            s.createObject("Title");
            return true;
        });
        run.engine().setSceneList({"Launch", "Road"});
        loadWatched(run, narrator, "Road", [](Scene& s) {
            SceneObject& canvas = s.createObject("Canvas");
            canvas.createChild("Go_btn").add<Button>();
            SceneObject& hidden = canvas.createChild("Hidden_btn");
            hidden.add<Button>();
            hidden.setActive(false);
            s.createObject("Bus").add<Collider>();
            SceneObject& stop = s.createObject("Stop");
            stop.add<Collider>();
            stop.setPosition({0, 0, 100});
        });
    }
    double time() { return run.engine().clock().time(); }
};

TEST_F(Driving, ARoadIsDoneStepByStep) {
    const double start = time();
    EXPECT_TRUE(autopilot.drive({
        step(Action::Press, "Canvas/Go_btn"),
        step(Action::Move, "Bus", "Stop"),
        step(Action::BeginOverlap, "Bus", "Stop"),
        step(Action::Wait, {}, {}, 0.5),
        step(Action::EndOverlap, "Bus", "Stop"),
        step(Action::WaitShown, "Canvas/Go_btn", {}, 1.0),
    })) << autopilot.failure();
    EXPECT_NEAR(run.object("Bus").position().z, 100.0f, 1e-4f);
    EXPECT_NEAR(time() - start, 0.5, 0.021);
}

TEST_F(Driving, TheFirstStepThatCannotBeDoneEndsTheRoad) {
    struct Case {
        RoadStep failing;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {step(Action::Press, "Canvas/Hidden_btn"),
         "step 2 (press Canvas/Hidden_btn): the button refused the press"},
        {step(Action::Press, "Canvas/Nothing"), "step 2 (press Canvas/Nothing): no object at"},
        {step(Action::BeginOverlap, "Bus", "Canvas"),
         "step 2 (begin the overlap of Bus and Canvas): "},
        {step(Action::WaitShown, "Canvas/Hidden_btn", {}, 0.5),
         "step 2 (wait for Canvas/Hidden_btn to show): still hidden after 0.5 s"},
        {step(Action::WaitScene, "Launch", {}, 0.25),
         "step 2 (wait for the scene Launch): the scene is still \"Road\" after 0.25 s"},
    };
    for (const Case& k : cases) {
        app::Autopilot fresh(run, narrator);
        EXPECT_FALSE(fresh.drive(
            {step(Action::Wait, {}, {}, 0.1), k.failing, step(Action::Move, "Bus", "Stop")}));
        EXPECT_EQ(fresh.failure().rfind(k.failure, 0), 0u) << fresh.failure();
        EXPECT_NEAR(run.object("Bus").position().z, 0.0f, 1e-4f) << "the step after it never ran";
    }
}

TEST_F(Driving, AWaitThatIsNeverAnsweredEndsAtItsBound) {
    const double start = time();
    EXPECT_FALSE(autopilot.drive({step(Action::WaitShown, "Canvas/Hidden_btn", {}, 2.0)}));
    EXPECT_NEAR(time() - start, 2.0, 0.021);
}

TEST_F(Driving, APausedClockStillEndsEveryWait) {
    run.engine().clock().setSpeed(0.0f);
    const double realStart = run.engine().clock().realTime();
    EXPECT_TRUE(autopilot.drive({step(Action::Wait, {}, {}, 0.5)}));
    EXPECT_LE(run.engine().clock().realTime() - realStart, 0.5 * 10 + 0.021);
}

TEST_F(Driving, ScenesOpenByTheirPositionInTheSceneList) {
    EXPECT_TRUE(autopilot.drive({open(0), step(Action::WaitScene, "Launch", {}, 0.1), open(1),
                                 step(Action::WaitScene, "Road", {}, 0.1)}))
        << autopilot.failure();
}

}  // namespace
}  // namespace busline::test
