// The frame view a renderer draws and a player made of code reads: the
// camera that wins, the widgets that show, objects at their world
// transforms, the bus, the marks on the road, what the scripts publish and
// what sounds.
#include <gtest/gtest.h>

#include "harness/HeadlessRunner.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/physics/ChaseCamera.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/view/Camera.h"
#include "platform/view/FrameViewBuilder.h"
#include "platform/view/Visual.h"

namespace busline {
namespace {

// Returns the component so that a test can go on to change its lens, switch it off or hide its
// object.
Camera& addCamera(Scene& s, const char* name, int depth, Vec3 at) {
    SceneObject& o = s.createObject(name);
    o.setPosition(at);
    Camera& c = o.add<Camera>();
    c.depth = depth;
    return c;
}

// Keeps one runner, one builder and one view for the whole test. Later build() calls reuse the
// same builder and write into the same view, which lets the tests compare ids from one build to
// the next.
struct Built : ::testing::Test {
    HeadlessRunner run;
    FrameViewBuilder builder;
    FrameView view;
    // Loads the scene and builds the first view at once, so options on the builder have to be set
    // before this call.
    void load(std::function<void(Scene&)> build) {
        run.loadScene("S", std::move(build));
        builder.build(run.engine(), view);
    }
    // Gives null when no widget has the path. The pointer goes into view.widgets, so it should not
    // be kept across another build.
    const WidgetView* widget(const std::string& path) const {
        for (const WidgetView& w : view.widgets)
            if (w.path == path) return &w;
        return nullptr;
    }
};

TEST_F(Built, TheLiveCameraWithTheHighestDepthWinsAndTheLastAmongEquals) {
    load([](Scene& s) {
        addCamera(s, "Low", 0, {1, 0, 0});
        addCamera(s, "HighFirst", 2, {2, 0, 0});
        addCamera(s, "HighLast", 2, {3, 0, 0}).fieldOfView = 45.0f;
        // The two deepest cameras are out of the running in different ways: this one has its
        // component switched off, the next sits on an inactive object. That leaves the two at
        // depth 2, where the later one wins.
        addCamera(s, "Highest", 5, {4, 0, 0}).setEnabled(false);
        addCamera(s, "Hidden", 9, {5, 0, 0}).object().setActive(false);
    });
    EXPECT_EQ(view.camera.path, "HighLast");
    EXPECT_EQ(view.camera.position, Vec3(3, 0, 0));
    EXPECT_FLOAT_EQ(view.camera.fieldOfView, 45.0f);
}

TEST_F(Built, AChaseCameraOfABusNotInPlayStepsAside) {
    load([](Scene& s) {
        SceneObject& shown = s.createObject("Bus0");
        SceneObject& hidden = s.createObject("Bus1");
        hidden.setActive(false);
        // Both cameras have depth 10, so the rule for equals would choose Chase1. Only its
        // target's being inactive hands the view to Chase0.
        for (auto [name, bus] : {std::pair{"Chase0", &shown}, std::pair{"Chase1", &hidden}}) {
            Camera& c = addCamera(s, name, 10, {0, 0, 0});
            c.object().add<ChaseCamera>().target = ObjectRef(bus);
        }
    });
    EXPECT_EQ(view.camera.path, "Chase0") << "the later camera follows a hidden bus";
}

TEST_F(Built, WithNoCameraItLooksAtTheBusFromBehind) {
    load([](Scene& s) {
        SceneObject& bus = s.createObject("Bus");
        bus.setTag("Player");
        bus.setPosition({10, 0, 10});
    });
    ASSERT_TRUE(view.hasBus);
    // An empty path shows that the view came from no camera object in the scene.
    EXPECT_TRUE(view.camera.path.empty());
    EXPECT_LT(view.camera.position.z, 10.0f) << "behind the bus, which faces +z";
    EXPECT_GT(view.camera.position.y, 0.0f);
    const Vec3 toBus = glm::normalize(Vec3(10, 0, 10) - view.camera.position);
    // Both vectors have unit length, so a dot product of 1 means that the camera looks straight at
    // the bus.
    EXPECT_NEAR(glm::dot(view.camera.rotation * kForward, toBus), 1.0f, 1e-4f);
}

TEST_F(Built, AHiddenPanelsWidgetsAreAbsentAndAShownOnesArePlaced) {
    load([](Scene& s) {
        SceneObject& canvas = s.createObject("Canvas");
        SceneObject& shown = canvas.createChild("Shown");
        shown.add<UiRect>();
        UiRect& place = shown.createChild("Pause_btn").add<UiRect>();
        place.anchor = "TopRight";
        // With a right anchor a negative x moves the widget inward: on a screen 1280 wide its left
        // edge lands at 1280 - 20 - 80 = 1180.
        place.x = -20, place.y = 10, place.width = 80, place.height = 60;
        shown.findChild("Pause_btn")->add<Button>().interactable = false;
        SceneObject& hidden = canvas.createChild("Hidden");
        hidden.add<UiRect>();
        hidden.createChild("Label").add<UiRect>();
        hidden.findChild("Label")->add<TextLabel>().text = "hi";
        // Only the panel is made inactive. Its label stays active itself, so the label's absence
        // shows that a hidden parent hides what is below it.
        hidden.setActive(false);
    });
    // The canvas has no UiRect and so is no widget, which leaves the shown panel and its button.
    ASSERT_EQ(view.widgets.size(), 2u);
    EXPECT_EQ(view.widgets[0].path, "Canvas/Shown") << "parents first, back to front";
    EXPECT_EQ(view.widgets[0].kind, WidgetKind::Panel);
    const WidgetView* pause = widget("Canvas/Shown/Pause_btn");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->kind, WidgetKind::Button);
    EXPECT_FALSE(pause->interactable);
    EXPECT_FLOAT_EQ(pause->x, 1280.0f - 20.0f - 80.0f);
    EXPECT_FLOAT_EQ(pause->y, 10.0f);
    EXPECT_FLOAT_EQ(pause->anchorX, 1.0f);
    EXPECT_EQ(widget("Canvas/Hidden/Label"), nullptr);
}

TEST_F(Built, AnObjectCarriesItsWorldTransformAndAStableId) {
    load([](Scene& s) {
        SceneObject& parent = s.createObject("Bus");
        parent.setPosition({10, 0, 0});
        // A quarter turn about y carries the door's local z of 2 onto world x, so the door should
        // stand at (10 + 2, 1, 0).
        parent.setRotation(eulerDegrees({0, 90, 0}));
        SceneObject& door = parent.createChild("Door");
        door.setLocalPosition({0, 1, 2});
        door.add<Visual>().castsShadow = true;
        s.createObject("Kerb").add<Visual>();
    });
    // The bus has no Visual and is not listed, so the door comes first and the kerb second.
    ASSERT_EQ(view.objects.size(), 2u);
    const ObjectView& door = view.objects[0];
    EXPECT_NEAR(door.position.x, 12.0f, 1e-4f) << "its +z turned onto the world's +x";
    EXPECT_NEAR(door.position.y, 1.0f, 1e-4f);
    EXPECT_NEAR(door.position.z, 0.0f, 1e-4f);
    EXPECT_TRUE(door.castsShadow);
    EXPECT_FALSE(view.objects[1].moves) << "a bare look is scenery";
    const std::uint64_t id = door.id;
    // Moves the parent between two builds: the door's id must not depend on where it stands.
    run.object("Bus").setPosition({0, 0, 0});
    builder.build(run.engine(), view);
    EXPECT_EQ(view.objects[0].id, id);
    EXPECT_NE(view.objects[1].id, id);
}

TEST_F(Built, WhatTheScriptsPublishIsInTheViewAndAFramesSoundsOnlyInThatFrame) {
    load([](Scene&) {});
    Published& shown = run.engine().published();
    shown.set("countdown", 120.5);
    shown.startSound("door_chime");
    // The same cue is given twice in one frame and must appear once in the view. "wash" is held
    // instead, so it lasts until it is released.
    shown.cue("passengers");
    shown.cue("passengers");
    shown.holdCue("wash", true);
    builder.build(run.engine(), view);
    EXPECT_DOUBLE_EQ(view.value("countdown"), 120.5);
    EXPECT_DOUBLE_EQ(view.value("level", -1.0), -1.0) << "never published";
    EXPECT_EQ(view.soundsStarted, std::vector<std::string>{"door_chime"});
    EXPECT_EQ(view.soundCues, (std::vector<std::string>{"passengers", "wash"}));
    // Running a frame ends the life of started sounds and single cues, while values and held cues
    // carry over.
    run.frames(1);
    builder.build(run.engine(), view);
    EXPECT_DOUBLE_EQ(view.value("countdown"), 120.5) << "a value stays";
    EXPECT_TRUE(view.soundsStarted.empty());
    EXPECT_EQ(view.soundCues, std::vector<std::string>{"wash"}) << "a held loop stays";
    // Releasing a held cue shows in the next build, with no frame run in between.
    shown.holdCue("wash", false);
    builder.build(run.engine(), view);
    EXPECT_TRUE(view.soundCues.empty());
    run.loadScene("Next", [](Scene&) {});
    builder.build(run.engine(), view);
    EXPECT_TRUE(view.values.empty()) << "a new scene starts with nothing published";
}

TEST_F(Built, TheBusCarriesItsVelocityItsHeldStateAndItsBuild) {
    load([](Scene& s) {
        SceneObject& bus = s.createObject("Bus");
        bus.setTag("Player");
        bus.add<Collider>().size = {2.5f, 3.0f, 11.0f};
        RigidBody& body = bus.add<RigidBody>();
        body.mass = 9000.0f;
        body.velocity = {0.0f, 0.0f, 4.0f};
        // Freezing marks the bus as held but leaves the velocity set above in the view, so a
        // reader must look at both.
        body.freeze();
        bus.add<VehicleController>().maxSteerAngle = 30.0f;
        SceneObject& door = bus.createChild("DoorRight");
        door.setLocalPosition({1.2f, 0.0f, 3.0f});
    });
    ASSERT_TRUE(view.hasBus);
    EXPECT_EQ(view.busVelocity, Vec3(0, 0, 4));
    EXPECT_TRUE(view.busHeld);
    EXPECT_EQ(view.busBuild.size, Vec3(2.5f, 3.0f, 11.0f));
    EXPECT_FLOAT_EQ(view.busBuild.mass, 9000.0f);
    EXPECT_FLOAT_EQ(view.busBuild.maxSteerAngle, 30.0f);
    // The scene adds no wheel objects, yet the build still lists wheels.
    EXPECT_FALSE(view.busBuild.wheels.empty());
    // The door is listed by its name and its position relative to the bus, with a zero size
    // because it has no collider.
    ASSERT_EQ(view.busBuild.parts.size(), 1u);
    EXPECT_EQ(view.busBuild.parts[0].name, "DoorRight");
    EXPECT_EQ(view.busBuild.parts[0].localPosition, Vec3(1.2f, 0.0f, 3.0f));
    EXPECT_EQ(view.busBuild.parts[0].size, Vec3(0.0f)) << "a door without a volume";
}

TEST_F(Built, MarksAreTheLiveVolumesOfTheTagsAskedForAndTheThingsTheScriptsAskedForMove) {
    // Set before load(), which already builds the first view with these lists.
    builder.markTags = {"Stay"};
    builder.markScripts = {"Animator"};
    load([](Scene& s) {
        SceneObject& stop = s.createObject("Stop");
        stop.setTag("Stay");
        stop.setPosition({5, 0, 40});
        Collider& volume = stop.add<Collider>();
        volume.size = {6, 3, 10};
        volume.center = {0, 1.5f, 0};
        SceneObject& other = s.createObject("Wall");
        other.setTag("Wall");
        other.add<Collider>();
        SceneObject& unmarked = s.createObject("Unmarked");
        unmarked.setTag("Stay");
        SceneObject& walker = s.createObject("Walker");
        walker.add<Animator>();
        SceneObject& gone = s.createObject("Gone");
        gone.setTag("Stay");
        gone.add<Collider>();
        gone.setActive(false);
    });
    // Of the five objects two remain: Stop, by its tag and collider, and Walker, by its script.
    // Wall has a tag nobody asked for, Unmarked has the tag but no collider, and Gone is inactive.
    // A mark asked for by tag needs a volume; one asked for by script does not.
    ASSERT_EQ(view.marks.size(), 2u);
    const MarkView& stop = view.marks[0];
    EXPECT_EQ(stop.tag, "Stay");
    EXPECT_TRUE(stop.script.empty());
    EXPECT_EQ(stop.position, Vec3(5, 0, 40));
    EXPECT_TRUE(stop.hasVolume);
    EXPECT_TRUE(stop.box);
    EXPECT_EQ(stop.size, Vec3(6, 3, 10));
    // The collider's center stays an offset from the object and is not added to the position, so
    // whoever uses the mark has to combine the two.
    EXPECT_EQ(stop.center, Vec3(0, 1.5f, 0));
    const MarkView& walker = view.marks[1];
    EXPECT_EQ(walker.script, "Animator");
    EXPECT_FALSE(walker.hasVolume) << "seen, never touched";
    const std::uint64_t id = stop.id;
    builder.build(run.engine(), view);
    EXPECT_EQ(view.marks[0].id, id) << "a mark keeps its id from frame to frame";
}

// The checkpoints a renderer marks: the live leaves of the level groups
// under "Checkpoints"; another level's empty group, a hidden checkpoint and
// a leaf of another root are none.
TEST_F(Built, TargetsAreTheLiveCheckpointsInTheLevelGroupsOnly) {
    load([](Scene& s) {
        SceneObject& root = s.createObject("Checkpoints");
        // An empty group has no children, but it is a level group and not a checkpoint, so it must
        // not be taken for a leaf.
        root.createChild("Level0");
        SceneObject& level = root.createChild("Level1");
        level.createChild("CP0").setPosition({3, 0, 20});
        level.createChild("CP1").setActive(false);
        // Lamp sits at the same depth as a checkpoint, so only the name of the root keeps it out.
        s.createObject("Scenery").createChild("Group").createChild("Lamp");
    });
    ASSERT_EQ(view.targets.size(), 1u);
    EXPECT_EQ(view.targets[0], Vec3(3, 0, 20));
}

// A player's eyes: a hidden widget that shows is seen at once; a mark put
// down in play is seen by the next glance over the road, a second on.
TEST_F(Built, EyesOnlyFollowWidgetsAtOnceAndFindNewMarksAtTheNextGlance) {
    // In this mode the builder lists no objects, which the Visual below is there to show.
    builder.eyesOnly = true;
    builder.markTags = {"Crash"};
    load([](Scene& s) {
        SceneObject& button = s.createObject("Start_btn");
        button.add<UiRect>();
        button.add<Button>();
        // The button starts hidden, so the first build must leave it out and still find it once it
        // is shown.
        button.setActive(false);
        SceneObject& look = s.createObject("Look");
        look.add<Visual>();
    });
    EXPECT_TRUE(view.widgets.empty());
    EXPECT_TRUE(view.objects.empty()) << "no looks";
    run.object("Start_btn").setActive(true);
    builder.build(run.engine(), view);
    ASSERT_EQ(view.widgets.size(), 1u);
    EXPECT_EQ(view.widgets[0].kind, WidgetKind::Button);
    // Created after load() has built the first view, so the builder has not come across this
    // object yet.
    SceneObject& crash = run.engine().scene()->createObject("Crash");
    crash.setTag("Crash");
    crash.add<Collider>();
    builder.build(run.engine(), view);
    EXPECT_TRUE(view.marks.empty()) << "not glanced at yet";
    // Just over the second between two glances, so the next build looks for new marks again.
    run.seconds(1.1);
    builder.build(run.engine(), view);
    ASSERT_EQ(view.marks.size(), 1u);
    // Finding a mark waits for a glance, but whether a known mark is still live is checked in each
    // build.
    crash.setActive(false);
    builder.build(run.engine(), view);
    EXPECT_TRUE(view.marks.empty()) << "a hidden mark is gone at once";
}

TEST_F(Built, EverySoundSourceIsListedWithItsPlayCountLiveOrNot) {
    load([](Scene& s) {
        SceneObject& horn = s.createObject("Horn");
        horn.add<AudioSource>().clip = "horn";
        SceneObject& music = s.createObject("Music");
        AudioSource& loop = music.add<AudioSource>();
        loop.clip = "level_music";
        loop.loop = true;
        // An inactive source stays in the list with its clip and loop flag, and is only marked as
        // not audible.
        music.setActive(false);
    });
    ASSERT_EQ(view.sounds.size(), 2u);
    EXPECT_EQ(view.sounds[0].clip, "horn");
    EXPECT_EQ(view.sounds[0].playCount, 0);
    EXPECT_EQ(view.sounds[1].clip, "level_music");
    EXPECT_TRUE(view.sounds[1].loop);
    EXPECT_FALSE(view.sounds[1].audible);
    // Playing raises the count from 0 to 1 in the next build, with no frame run in between.
    run.object("Horn").require<AudioSource>("AudioSource").play();
    builder.build(run.engine(), view);
    EXPECT_EQ(view.sounds[0].playCount, 1);
    EXPECT_TRUE(view.sounds[0].audible);
}

// The expected places follow from a 1280 by 720 screen and a 120 by 40 widget. Centred, x is (1280
// - 120) / 2 = 580 and y is (720 - 40) / 2 = 340. Pinned right or bottom with offsets of 10 and
// 20, x is 1280 - 120 - 10 = 1150 and y is 720 - 40 - 20 = 660.
TEST(UiRectPlace, EveryAnchorPinsTheSamePointOfWidgetAndScreen) {
    const struct {
        const char* anchor;
        float x, y;
    } cases[] = {{"TopLeft", 10, 20},     {"Top", 580, 20},     {"TopRight", 1150, 20},
                 {"Left", 10, 340},       {"Center", 580, 340}, {"Right", 1150, 340},
                 {"BottomLeft", 10, 660}, {"Bottom", 580, 660}, {"BottomRight", 1150, 660}};
    for (const auto& c : cases) {
        UiRect r;
        r.anchor = c.anchor;
        r.width = 120, r.height = 40;
        // The offset points inward from every edge the widget is pinned to.
        ScreenRect probe;
        // A first placing with no offset of its own, done to learn the anchor fractions: 0 for
        // left or top, 1 for right or bottom, anything else for the middle.
        ASSERT_TRUE(r.place(probe)) << c.anchor;
        // The sign follows the pinned edge, so the same distance moves the widget inward from
        // either side. A centred axis gets no offset.
        r.x = probe.anchorX == 0.0f ? 10.0f : probe.anchorX == 1.0f ? -10.0f : 0.0f;
        r.y = probe.anchorY == 0.0f ? 20.0f : probe.anchorY == 1.0f ? -20.0f : 0.0f;
        ScreenRect placed;
        r.place(placed);
        EXPECT_FLOAT_EQ(placed.x, c.x) << c.anchor;
        EXPECT_FLOAT_EQ(placed.y, c.y) << c.anchor;
    }
    UiRect wrong;
    wrong.anchor = "Middle";
    ScreenRect untouched;
    // An anchor name outside the nine is refused by the return value.
    EXPECT_FALSE(wrong.place(untouched));
}

}  // namespace
}  // namespace busline
