/*
 * Copies the state of the engine into a FrameView once per call of build. It resets the view,
 * copies clock, input and published values, then either walks all scene objects once or, with
 * eyesOnly, follows weak references kept from earlier searches; both paths share the same fill
 * helpers. The camera is settled in layers: the default first, then the spot behind the bus from
 * fillBus, then a camera found in the scene, so the later writes must stay last. Object ids and
 * search results live in the builder between calls, so a renderer's cache keys hold only while the
 * same builder is used.
 */
#include "platform/view/FrameViewBuilder.h"

#include <memory>

#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/RigidBody.h"
#include "platform/physics/ChaseCamera.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "platform/view/Camera.h"
#include "platform/view/ParticleEffect.h"
#include "platform/view/Visual.h"

namespace busline {

namespace {

// The default view of a scene with no camera: behind and above the bus.
constexpr float kDefaultDistance = 14.0f;
constexpr float kDefaultHeight = 5.0f;

bool live(const Component& c) {
    return c.isActiveAndEnabled();
}

// Null both for a missing component and for one that is not live, so callers need a single test.
// Code that wants disabled components too calls get directly.
template <class T>
const T* liveComponent(const SceneObject& o) {
    const T* c = o.get<T>();
    return c && live(*c) ? c : nullptr;
}

// Looks and colliders do not move an object; any other component may.
bool carriesOnlyScenery(const SceneObject& o) {
    for (const auto& c : o.components())
        if (!dynamic_cast<const Visual*>(c.get()) && !dynamic_cast<const Collider*>(c.get()))
            return false;
    // An object with no components passes as well, so an empty group does not make its children
    // count as moving.
    return true;
}

// Walks up to the root, because a script on any ancestor may carry the object along: a plain box
// under a scripted parent moves.
bool moves(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (!carriesOnlyScenery(*p)) return true;
    return false;
}

// Leaves the lens alone, so a ChaseCamera used without a Camera keeps the defaults set at the
// start of build.
void viewFrom(const SceneObject& o, CameraView& camera) {
    camera.path = o.path();
    camera.position = o.position();
    camera.rotation = o.rotation();
    const ChaseCamera* chase = liveComponent<ChaseCamera>(o);
    camera.room = chase ? chase->room() : 0.0f;
}

void lens(const Camera& c, CameraView& camera) {
    camera.fieldOfView = c.fieldOfView;
    camera.nearClip = c.nearClip;
    camera.farClip = c.farClip;
}

// A chase camera whose bus is gone or hidden has nothing to follow: it is
// left out, so the chase camera of the bus in play wins.
bool filmsSomething(const SceneObject& o) {
    const ChaseCamera* chase = liveComponent<ChaseCamera>(o);
    // Objects without a live chase camera pass, so an ordinary Camera is not ruled out here.
    if (!chase) return true;
    const SceneObject* target = chase->target.get();
    return target && target->activeInHierarchy();
}

// The first match wins: a button that also carries a label and a sprite is a Button, and a bare
// UiRect is a Panel.
WidgetKind kindOf(const SceneObject& o) {
    if (liveComponent<Button>(o)) return WidgetKind::Button;
    if (liveComponent<Slider>(o)) return WidgetKind::Slider;
    if (liveComponent<TextLabel>(o)) return WidgetKind::Label;
    if (liveComponent<Sprite>(o)) return WidgetKind::Sprite;
    return WidgetKind::Panel;
}

void fillWidget(const SceneObject& o, const UiRect& place, WidgetView& w) {
    ScreenRect r;
    // An unknown anchor leaves r at its defaults, so the widget is still listed, but with zero
    // size.
    place.place(r);
    w.path = o.path();
    w.kind = kindOf(o);
    w.x = r.x, w.y = r.y, w.width = r.width, w.height = r.height;
    w.anchorX = r.anchorX, w.anchorY = r.anchorY;
    const TextLabel* label = liveComponent<TextLabel>(o);
    // A label's caption names what it shows ("Points 1200").
    if (!label)
        w.text = place.caption;
    else
        w.text = place.caption.empty() ? label->text : place.caption + "  " + label->text;
    const Sprite* sprite = liveComponent<Sprite>(o);
    w.color = sprite ? sprite->color : Color{};
    const Button* button = liveComponent<Button>(o);
    // Anything that is not a live button counts as interactable, which matches the default in
    // WidgetView.
    w.interactable = !button || button->interactable;
    w.pulsing = button && button->pulsing;
    if (const Slider* s = liveComponent<Slider>(o)) {
        w.value = s->value();
        w.minValue = s->minValue;
        w.maxValue = s->maxValue;
    }
}

// Appends without clearing, so out must start empty; both callers pass a newly added element. The
// Animator is read whether or not it is live.
void flagsOn(const SceneObject& o, std::vector<std::string>& out) {
    if (const Animator* a = o.get<Animator>())
        for (const auto& [flag, on] : a->flags())
            if (on) out.push_back(flag);
}

void fillObject(const SceneObject& o, const Visual& v, std::uint64_t id, ObjectView& out) {
    out.id = id;
    out.position = o.position();
    out.rotation = o.rotation();
    out.scale = Vec3{1.0f};
    out.shape = v.shapeKind();
    out.size = v.size;
    out.center = v.center;
    out.color = v.color;
    out.texture = v.texture;
    out.castsShadow = v.castsShadow;
    out.emissive = v.emissive;
    out.moves = moves(o);
    out.model = v.model;
    // Only a model moves by its animator's flags; scenery pays nothing.
    if (!v.model.empty()) flagsOn(o, out.flags);
}

// The object itself counts, so the tagged root of the bus and everything below it are covered.
bool under(const SceneObject& o, const std::string& tag) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (p->compareTag(tag)) return true;
    return false;
}

// A checkpoint sits in its level's group under the root; the groups of the
// other levels are empty but live, and are no checkpoints.
bool isTarget(const SceneObject& o, const std::string& root) {
    // A target needs a parent and a grandparent and no children. With root "Checkpoints", a leaf
    // two levels below it passes, while an empty group directly under it fails for want of a
    // grandparent.
    if (!o.children().empty() || !o.parent() || !o.parent()->parent()) return false;
    const SceneObject* top = &o;
    while (top->parent()) top = top->parent();
    return top->name() == root;
}

void fillBuild(const SceneObject& o, BusBuildView& build) {
    // Starts from defaults so that a missing component leaves no figures from an earlier bus, and
    // so that parts can simply be appended.
    build = BusBuildView{};
    if (const Collider* shell = o.get<Collider>()) build.size = shell->size;
    if (const VehicleController* v = o.get<VehicleController>()) {
        build.wheels = v->wheelPositions.items();
        build.wheelRadius = v->wheelRadius;
        build.maxSteerAngle = v->maxSteerAngle;
        build.topSpeedKmh = v->topSpeedKmh;
        build.engineForce = v->engineForce;
        build.rollingResistance = v->rollingResistance;
    }
    if (const RigidBody* body = o.get<RigidBody>()) build.mass = body->mass;
    // Direct children only; deeper objects are not listed as parts.
    for (const auto& child : o.children()) {
        const Collider* volume = child->get<Collider>();
        BusPartView& part = build.parts.emplace_back();
        part.name = child->name();
        part.localPosition = child->localPosition();
        part.size = volume ? volume->size : Vec3{0.0f};
        flagsOn(*child, part.flags);
    }
}

}  // namespace

// Wider than addMark, which also asks for a collider on an object that has only the tag. That test
// is made on each build, not at search time.
bool FrameViewBuilder::markable(const SceneObject& o) const {
    if (markTags.count(o.tag())) return true;
    for (const std::string& name : markScripts)
        if (o.findComponent(name)) return true;
    return false;
}

// Keeps hidden objects too, since buildEyes checks activity on each call and they may be shown
// later. The references are weak, so a destroyed object just fails to lock.
void FrameViewBuilder::search(const Scene& scene) {
    widgets_.clear();
    buses_.clear();
    for (const SceneObject* o : scene.allObjects()) {
        if (o->get<UiRect>()) widgets_.push_back(o->weak_from_this());
        if (o->compareTag(busTag)) buses_.push_back(o->weak_from_this());
    }
}

// Only what is in play: a hidden level's marks are not on the road.
void FrameViewBuilder::searchMarks(const SceneObject& o) {
    // Ends the descent as well as skipping the object, which spares the search whole hidden
    // levels.
    if (!o.activeInHierarchy()) return;
    if (markable(o)) marks_.push_back(o.weak_from_this());
    for (const auto& child : o.children()) searchMarks(*child);
}

// Relies on build having already cleared the view and set its sceneLoad and gameTime, which decide
// whether to search again.
void FrameViewBuilder::buildEyes(const Scene& scene, FrameView& view) {
    const bool newScene = view.sceneLoad != searchedLoad_;
    if (newScene) {
        searchedLoad_ = view.sceneLoad;
        search(scene);
    }
    // A new scene forces a search at once, whatever the time. Otherwise, with searchEvery 1.0 and
    // a search at 12.4 s, the next comes with the first build at 13.4 s or later.
    if (newScene || view.gameTime - searched_ >= searchEvery) {
        searched_ = view.gameTime;
        marks_.clear();
        for (const auto& root : scene.roots()) searchMarks(*root);
    }
    for (const auto& weak : widgets_)
        if (const auto o = weak.lock(); o && o->activeInHierarchy())
            if (const UiRect* r = liveComponent<UiRect>(*o))
                fillWidget(*o, *r, view.widgets.emplace_back());
    for (const auto& weak : marks_)
        if (const auto o = weak.lock(); o && o->activeInHierarchy()) addMark(*o, view);
    // The first active bus in scene order is taken; hasBus then shuts out the others.
    for (const auto& weak : buses_)
        if (const auto o = weak.lock(); o && o->activeInHierarchy() && !view.hasBus)
            fillBus(*o, view);
}

void FrameViewBuilder::addMark(const SceneObject& o, FrameView& view) {
    const Collider* volume = o.get<Collider>();
    const std::string* script = nullptr;
    // There is no early exit, so if several names match, the last in the set's sorted order is
    // reported.
    for (const std::string& name : markScripts)
        if (o.findComponent(name)) script = &name;
    // A script is enough without a collider, but a tag alone needs one.
    if (!script && !(volume && markTags.count(o.tag()))) return;
    MarkView& m = view.marks.emplace_back();
    m.id = idOf(o);
    m.tag = o.tag();
    if (script) m.script = *script;
    m.position = o.position();
    m.rotation = o.rotation();
    m.hasVolume = volume != nullptr;
    // The new mark keeps its default box, center and size; hasVolume tells readers to ignore them.
    if (!volume) return;
    m.box = volume->shapeKind() == ColliderShape::Box;
    m.center = volume->center;
    m.size = volume->size;
}

// Every source, live or not: a silenced loop keeps its place until it is heard again.
void FrameViewBuilder::addSounds(const SceneObject& o, FrameView& view) {
    // Goes through all components rather than using get, so an object with several sources yields
    // one entry for each. They share the object's id and differ by clip.
    for (const auto& c : o.components())
        if (const auto* source = dynamic_cast<const AudioSource*>(c.get()))
            view.sounds.push_back(
                {idOf(o), source->clip, source->playCount(), source->loop, source->isAudible()});
}

void FrameViewBuilder::fillBus(const SceneObject& o, FrameView& view) {
    view.hasBus = true;
    view.busPosition = o.position();
    view.busRotation = o.rotation();
    view.busWheels.clear();
    // Without a live controller the speed stays at the 0 set by build and the wheel list stays
    // empty.
    if (const VehicleController* vc = liveComponent<VehicleController>(o)) {
        view.busSpeedKmh = vc->speedKmh();
        for (const WheelState& w : vc->wheelStates())
            view.busWheels.push_back({w.front, w.steer, w.rotation, w.suspension});
    }
    if (const RigidBody* body = o.get<RigidBody>()) {
        view.busVelocity = body->velocity;
        view.busHeld = body->isKinematic;
    }
    fillBuild(o, view.busBuild);
    // A bus at the origin with forward +z puts the camera at (0, 5, -14). The rotation below is
    // worked out from this position, so it has to be set first.
    view.camera.position =
        o.position() - o.forward() * kDefaultDistance + Vec3{0.0f, kDefaultHeight, 0.0f};
    view.camera.rotation =
        lookRotation(o.position() - view.camera.position, kWorldUp, view.camera.rotation);
}

std::uint64_t FrameViewBuilder::idOf(const SceneObject& o) {
    // A new entry starts with the placeholder id 0 and is replaced just below. As nextId_ starts
    // at 1, callers do not receive the placeholder.
    auto [it, added] = ids_.try_emplace(&o, Known{o.weak_from_this(), 0});
    // A new object at the address of a gone one gets a new id.
    if (added || it->second.object.expired()) it->second = Known{o.weak_from_this(), nextId_++};
    return it->second.id;
}

void FrameViewBuilder::build(const Engine& engine, FrameView& view) {
    view.objects.clear();
    view.widgets.clear();
    view.particles.clear();
    view.targets.clear();
    view.marks.clear();
    view.sounds.clear();
    view.camera = CameraView{};
    // The bus's position, rotation and build data are not reset here, so they are current only
    // while hasBus is true.
    view.hasBus = false;
    view.busWheels.clear();
    view.busSpeedKmh = 0.0f;
    view.busVelocity = Vec3{0.0f};
    view.busHeld = false;
    view.gameTime = engine.clock().time();
    view.sceneLoad = engine.sceneLoads();
    const Published& published = engine.published();
    view.values.clear();
    for (const auto& [name, value] : published.values()) view.values.emplace(name, value);
    view.soundsStarted = published.soundsStarted();
    view.soundCues = published.cues();
    view.throttle = engine.controls().input().throttle;
    // The handbrake reads as a fully pressed pedal and overrides the brake input.
    view.busBrake = engine.controls().input().handbrake ? 1.0f : engine.controls().input().brake;
    view.audioPaused = engine.audioPaused();
    view.clockRunning = engine.clock().running();
    const Scene* scene = engine.currentScene();
    // With no scene, the engine-wide values above are still filled, while the lists stay empty and
    // the camera stays at its default.
    if (!scene) {
        view.scene.clear();
        view.sky.clear();
        return;
    }
    // nextId_ is deliberately left running when the ids are dropped, so an object of the new scene
    // cannot share a cache key with one of the old scene.
    if (scene_ != scene) ids_.clear();
    scene_ = scene;
    view.scene = scene->name();
    view.sky = scene->skyMaterial();

    const Camera* best = nullptr;
    const ChaseCamera* chase = nullptr;
    if (eyesOnly) {
        buildEyes(*scene, view);
        return;
    }
    // Saves a call for each object when no mark tags or scripts are set.
    const bool marking = !markTags.empty() || !markScripts.empty();
    for (const SceneObject* o : scene->allObjects()) {
        // Has to come before the activity test, since sources on hidden objects are listed too.
        addSounds(*o, view);
        if (!o->activeInHierarchy()) continue;
        if (marking) addMark(*o, view);
        if (const Visual* v = liveComponent<Visual>(*o)) {
            ObjectView& object = view.objects.emplace_back();
            fillObject(*o, *v, idOf(*o), object);
            object.ofBus = under(*o, busTag);
        }
        if (const UiRect* r = liveComponent<UiRect>(*o))
            fillWidget(*o, *r, view.widgets.emplace_back());
        // The >= lets a later camera replace an equal one: of depths 0, 2 and 2 the third wins.
        if (const Camera* c = liveComponent<Camera>(*o);
            c && filmsSomething(*o) && (!best || c->depth >= best->depth))
            best = c;
        // An object without a chase camera passes the test but yields null, so the search goes on
        // until the first real one.
        if (!chase && filmsSomething(*o)) chase = liveComponent<ChaseCamera>(*o);
        if (const ParticleEffect* p = liveComponent<ParticleEffect>(*o))
            view.particles.push_back({o->path(), o->position(), p->color, p->radius});
        if (isTarget(*o, targetRoot)) view.targets.push_back(o->position());
        if (!view.hasBus && o->compareTag(busTag)) fillBus(*o, view);
    }
    if (best) {
        // Done after the loop because fillBus writes the same position and rotation whenever it
        // meets the bus.
        viewFrom(best->object(), view.camera);
        lens(*best, view.camera);
    } else if (chase) {
        viewFrom(chase->object(), view.camera);
    }
}

}  // namespace busline
