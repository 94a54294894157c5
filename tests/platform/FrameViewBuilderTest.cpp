// The frame view a renderer draws: the camera that wins, the widgets that
// show, and objects at their world transforms.
#include <gtest/gtest.h>

#include "harness/HeadlessRunner.h"
#include "platform/physics/ChaseCamera.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/view/Camera.h"
#include "platform/view/FrameViewBuilder.h"
#include "platform/view/Visual.h"

namespace busline {
namespace {

Camera& addCamera(Scene& s, const char* name, int depth, Vec3 at) {
    SceneObject& o = s.createObject(name);
    o.setPosition(at);
    Camera& c = o.add<Camera>();
    c.depth = depth;
    return c;
}

struct Built : ::testing::Test {
    HeadlessRunner run;
    FrameViewBuilder builder;
    FrameView view;
    void load(std::function<void(Scene&)> build) {
        run.loadScene("S", std::move(build));
        builder.build(run.engine(), view);
    }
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
    EXPECT_TRUE(view.camera.path.empty());
    EXPECT_LT(view.camera.position.z, 10.0f) << "behind the bus, which faces +z";
    EXPECT_GT(view.camera.position.y, 0.0f);
    const Vec3 toBus = glm::normalize(Vec3(10, 0, 10) - view.camera.position);
    EXPECT_NEAR(glm::dot(view.camera.rotation * kForward, toBus), 1.0f, 1e-4f);
}

TEST_F(Built, AHiddenPanelsWidgetsAreAbsentAndAShownOnesArePlaced) {
    load([](Scene& s) {
        SceneObject& canvas = s.createObject("Canvas");
        SceneObject& shown = canvas.createChild("Shown");
        shown.add<UiRect>();
        UiRect& place = shown.createChild("Pause_btn").add<UiRect>();
        place.anchor = "TopRight";
        place.x = -20, place.y = 10, place.width = 80, place.height = 60;
        shown.findChild("Pause_btn")->add<Button>().interactable = false;
        SceneObject& hidden = canvas.createChild("Hidden");
        hidden.add<UiRect>();
        hidden.createChild("Label").add<UiRect>();
        hidden.findChild("Label")->add<TextLabel>().text = "hi";
        hidden.setActive(false);
    });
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
        parent.setRotation(eulerDegrees({0, 90, 0}));
        SceneObject& door = parent.createChild("Door");
        door.setLocalPosition({0, 1, 2});
        door.add<Visual>().castsShadow = true;
        s.createObject("Kerb").add<Visual>();
    });
    ASSERT_EQ(view.objects.size(), 2u);
    const ObjectView& door = view.objects[0];
    EXPECT_NEAR(door.position.x, 12.0f, 1e-4f) << "its +z turned onto the world's +x";
    EXPECT_NEAR(door.position.y, 1.0f, 1e-4f);
    EXPECT_NEAR(door.position.z, 0.0f, 1e-4f);
    EXPECT_TRUE(door.castsShadow);
    EXPECT_FALSE(view.objects[1].moves) << "a bare look is scenery";
    const std::uint64_t id = door.id;
    run.object("Bus").setPosition({0, 0, 0});
    builder.build(run.engine(), view);
    EXPECT_EQ(view.objects[0].id, id);
    EXPECT_NE(view.objects[1].id, id);
}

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
        ASSERT_TRUE(r.place(probe)) << c.anchor;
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
    EXPECT_FALSE(wrong.place(untouched));
}

}  // namespace
}  // namespace busline
