/*
 * Tells in words what changed on a scene's objects between two looks. The constructor records the
 * state of each object and registers with the engine, whose calls to changed() then queue objects
 * by index. changes() compares the queued and the polled objects with their records, and each
 * difference found is written back to the record, so the next call starts from there.
 */
#include "app/SceneWatch.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace busline::app {

namespace {

template <class T>
Ref<T> first(SceneObject& o) {
    return Ref<T>(o.get<T>());
}

std::string said(const std::string& what, const std::string& path) {
    return what + " (" + path + ")";
}

// The flags the game's animators know, told in words; any other flag by name.
std::string flagWords(const std::string& flag, bool on) {
    if (flag == "Open") return on ? "door opened" : "door closed";
    if (flag == "Walk" || flag == "walk") return on ? "walking" : "stopped walking";
    if (flag == "sit") return on ? "sitting" : "stood up";
    return "flag " + flag + (on ? " on" : " off");
}

// %g drops trailing zeros, so 90 and -12.5 read "camera orbit 90, -12.5".
std::string orbitWords(float yaw, float pitch) {
    char text[64];
    std::snprintf(text, sizeof text, "camera orbit %g, %g", double(yaw), double(pitch));
    return text;
}

}  // namespace

SceneWatch::SceneWatch(const Scene& scene) : scene_(&scene), engine_(&scene.engine()) {
    for (SceneObject* o : scene.allObjects()) {
        // Taken before the push, the size is the index the object is about to get. Objects created
        // later have no entry here, and changed() ignores them.
        index_.emplace(o, objects_.size());
        objects_.push_back(snapshot(*o));
        const Watched& w = objects_.back();
        // Indexes are added in rising order, which the merge in changes() relies on. An object
        // with only an animator, a sound or a vehicle is left out, so it is compared only after
        // changed() has named it.
        if (w.label || w.body || w.camera) polled_.push_back(objects_.size() - 1);
    }
    isTold_.assign(objects_.size(), false);
    engine_->setChangeWatcher(this);
}

SceneWatch::~SceneWatch() {
    // Another watch may have registered since; clearing the engine's watcher then would cut that
    // one off. The engine must still exist here.
    if (engine_->changeWatcher() == this) engine_->setChangeWatcher(nullptr);
}

void SceneWatch::changed(const SceneObject& object) {
    auto it = index_.find(&object);
    if (it == index_.end() || isTold_[it->second]) return;
    isTold_[it->second] = true;
    told_.push_back(it->second);
}

// A missing component leaves its fields at their defaults; the comparisons test the same refs for
// null before they use those fields.
SceneWatch::Watched SceneWatch::snapshot(SceneObject& o) {
    Watched w;
    w.object = ObjectRef(&o);
    w.path = o.path();
    w.active = o.activeSelf();
    w.animator = first<Animator>(o);
    if (Animator* a = w.animator.get()) w.flags = a->flags();
    w.label = first<TextLabel>(o);
    if (TextLabel* l = w.label.get()) w.text = l->text;
    w.body = first<RigidBody>(o);
    if (RigidBody* b = w.body.get()) w.held = b->isKinematic;
    w.camera = first<ChaseCamera>(o);
    if (ChaseCamera* c = w.camera.get()) {
        w.yaw = c->yawOffset;
        w.pitch = c->pitchOffset;
    }
    w.vehicle = first<AI>(o);
    if (AI* v = w.vehicle.get()) w.driving = v->driving();
    w.sound = first<AudioSource>(o);
    if (AudioSource* s = w.sound.get()) {
        w.plays = s->playCount();
        w.soundOn = s->enabled();
    }
    return w;
}

std::vector<SceneWatch::Change> SceneWatch::changes() {
    std::vector<size_t> looked;
    std::sort(told_.begin(), told_.end());
    // Both lists must be sorted for this. An object in both is looked at once: told 5, 2 and
    // polled 2, 7 give 2, 5, 7.
    std::set_union(told_.begin(), told_.end(), polled_.begin(), polled_.end(),
                   std::back_inserter(looked));
    // told_ names the marks to reset, so it is cleared only afterwards; a mark left set would make
    // changed() drop that object from then on.
    for (size_t i : told_) isTold_[i] = false;
    told_.clear();
    std::vector<Change> out;
    for (size_t i : looked) compare(objects_[i], out);
    return out;
}

void SceneWatch::compare(Watched& w, std::vector<Change>& out) {
    // The entry stays so that the indexes keep their meaning; this mark makes the removal told
    // just once.
    if (w.gone) return;
    SceneObject* o = w.object.get();
    if (!o) {
        w.gone = true;
        out.push_back({false, w.path, said("removed", w.path)});
        return;
    }
    // Only the state at the time of the call counts: an object hidden and shown again between two
    // calls gives no change.
    if (o->activeSelf() != w.active) {
        w.active = o->activeSelf();
        out.push_back({false, w.path, said(w.active ? "shown" : "hidden", w.path)});
    }
    compareFlags(w, out);
    if (TextLabel* l = w.label.get(); l && l->text != w.text) {
        w.text = l->text;
        out.push_back({true, w.path, said("reads \"" + w.text + "\"", w.path)});
    }
    if (RigidBody* b = w.body.get(); b && b->isKinematic != w.held) {
        w.held = b->isKinematic;
        out.push_back({false, w.path, said(w.held ? "held" : "released", w.path)});
    }
    if (ChaseCamera* c = w.camera.get();
        c && (c->yawOffset != w.yaw || c->pitchOffset != w.pitch)) {
        w.yaw = c->yawOffset;
        w.pitch = c->pitchOffset;
        out.push_back({false, w.path, said(orbitWords(w.yaw, w.pitch), w.path)});
    }
    if (AI* v = w.vehicle.get(); v && v->driving() != w.driving) {
        w.driving = v->driving();
        out.push_back({false, w.path, said(w.driving ? "drives on" : "halted", w.path)});
    }
    compareSound(w, out);
}

void SceneWatch::compareFlags(Watched& w, std::vector<Change>& out) {
    Animator* a = w.animator.get();
    if (!a) return;
    for (const auto& [flag, on] : a->flags()) {
        auto known = w.flags.find(flag);
        // A flag not seen before counts as off, so it is told only if it turns up on.
        const bool was = known != w.flags.end() && known->second;
        if (on != was) out.push_back({false, w.path, said(flagWords(flag, on), w.path)});
        w.flags[flag] = on;
    }
}

void SceneWatch::compareSound(Watched& w, std::vector<Change>& out) {
    AudioSource* s = w.sound.get();
    if (!s) return;
    if (s->enabled() != w.soundOn) {
        w.soundOn = s->enabled();
        out.push_back({false, w.path, said(w.soundOn ? "sound on" : "sound off", w.path)});
    }
    // One change is told however often the sound was started: a count going from 2 to 5 gives a
    // single "plays", with the clip set now.
    if (s->playCount() != w.plays) {
        w.plays = s->playCount();
        out.push_back({false, w.path, said("plays \"" + s->clip + "\"", w.path)});
    }
}

}  // namespace busline::app
