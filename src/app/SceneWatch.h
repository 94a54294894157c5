// What the narrator watches on the objects of one scene: each object's own
// active flag, its animator's flags, its label's text, whether its body is
// held, its chase camera's orbit, its sound and whether a computer-driven
// vehicle drives or stands halted. The snapshot is taken as soon
// as the scene is built, before anything of it has run, so the first
// comparison after the load tells what the scene's start-up changed; every
// later one what the last frame changed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bus_events/AI.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/RigidBody.h"
#include "platform/core/Scene.h"
#include "platform/physics/ChaseCamera.h"
#include "platform/ui/TextLabel.h"

namespace busline::app {

class SceneWatch {
  public:
    struct Change {
        // An event happens once ("door opened (...)"); a reading replaces the
        // last reading of the same key (a label's text).
        bool reading = false;
        std::string key;  // the object's path, for readings
        std::string text;
    };

    explicit SceneWatch(const Scene& scene);

    const Scene* scene() const { return scene_; }
    // Every change since the snapshot or the last call, in object order.
    std::vector<Change> changes();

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

    const Scene* scene_;
    std::vector<Watched> objects_;
};

}  // namespace busline::app
