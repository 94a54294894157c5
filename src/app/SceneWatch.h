// What the narrator watches on the objects of one scene: each object's own
// active flag, its animator's flags, its label's text, whether its body is
// held, its chase camera's orbit, its sound and whether a computer-driven
// vehicle drives or stands halted. The snapshot is taken as soon
// as the scene is built, before anything of it has run, so the first
// comparison after the load tells what the scene's start-up changed; every
// later one what the last frame changed.
//
// The engine tells the watch which objects changed through its methods
// (ChangeWatcher), so a frame compares only those, plus the few objects
// whose watched fields scripts write directly (labels, bodies, cameras).
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "bus_events/AI.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/RigidBody.h"
#include "platform/core/Scene.h"
#include "platform/physics/ChaseCamera.h"
#include "platform/ui/TextLabel.h"

namespace busline::app {

class SceneWatch : public ChangeWatcher {
  public:
    struct Change {
        // An event happens once ("door opened (...)"); a reading replaces the
        // last reading of the same key (a label's text).
        bool reading = false;
        std::string key;  // the object's path, for readings
        std::string text;
    };

    // Watches `scene` as its engine's change watcher from now on.
    explicit SceneWatch(const Scene& scene);
    SceneWatch(const SceneWatch&) = delete;
    SceneWatch& operator=(const SceneWatch&) = delete;
    ~SceneWatch() override;

    const Scene* scene() const { return scene_; }
    // Every change since the snapshot or the last call, in object order.
    std::vector<Change> changes();
    void changed(const SceneObject& object) override;

  private:
    struct Watched {
        ObjectRef object;
        std::string path;
        bool active = false;
        bool gone = false;
        Ref<Animator> animator;
        std::map<std::string, bool, std::less<>> flags;
        Ref<TextLabel> label;
        std::string text;
        Ref<RigidBody> body;
        bool held = false;
        Ref<ChaseCamera> camera;
        float yaw = 0.0f;
        float pitch = 0.0f;
        Ref<AudioSource> sound;
        int plays = 0;
        bool soundOn = false;
        Ref<AI> vehicle;
        bool driving = false;
    };

    static Watched snapshot(SceneObject& o);
    static void compare(Watched& w, std::vector<Change>& out);
    static void compareFlags(Watched& w, std::vector<Change>& out);
    static void compareSound(Watched& w, std::vector<Change>& out);

    const Scene* scene_;  // may be gone: only compared against, never read
    Engine* engine_;
    std::vector<Watched> objects_;
    std::unordered_map<const SceneObject*, size_t> index_;  // into objects_
    // Objects with fields written directly, compared every time.
    std::vector<size_t> polled_;
    // Objects the engine told of since the last call, each once.
    std::vector<size_t> told_;
    std::vector<bool> isTold_;
};

}  // namespace busline::app
