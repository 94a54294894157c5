// The world's costs against the bare cost of the same work:
//   level_build_vs_scene_load      loading level 3 from its description (the
//                                  road, scenery and places generated) against
//                                  loading the same objects from the scene
//                                  file the writer makes of them
//   physics_level3_vs_bare_bullet  one physics step of the built level 3 with
//                                  the bus driving (every script of the game
//                                  live), against Bullet stepping the same
//                                  shapes with the same pair filter
#include <btBulletDynamicsCommon.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BareBus.h"
#include "Ratio.h"
#include "game/GameScripts.h"
#include "harness/HeadlessRunner.h"
#include "platform/content/SceneFile.h"
#include "platform/content/SceneWriter.h"
#include "platform/core/Collider.h"
#include "platform/core/RigidBody.h"
#include "platform/core/Scene.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/bullet/BulletPhysics.h"

namespace busline::bench {
namespace {

namespace fs = std::filesystem;

// Both sides advance by this step and get the same throttle and steering, so their costs compare
// like with like.
constexpr float kStep = 0.02f;
constexpr float kThrottle = 0.4f;
constexpr float kSteer = 0.5f;

// Found from the path this source was compiled under, so the source tree must still be there at
// run time.
fs::path content() {
    return fs::path(__FILE__).parent_path().parent_path() / "content";
}

// The unnamed stream closes at the end of its statement, so the file is complete before its path
// is returned. A file of the same name is overwritten.
fs::path write(const std::string& name, const std::string& text) {
    const fs::path file = fs::temp_directory_path() / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return file;
}

// The scene is local, so a timed call covers tearing it down as well as loading it, equally for
// both files.
size_t load(HeadlessRunner& runner, const fs::path& file) {
    Scene scene(runner.engine(), "Bench");
    std::vector<std::string> problems;
    if (!SceneFile::load(file, scene, problems)) throw std::runtime_error(problems.at(0));
    return scene.allObjects().size();
}

// Builds the level once untimed to get its written form, then times the same load() on both files,
// 3 calls in each of 9 rounds. A result above 1 means generating the level costs more than reading
// its objects back.
double levelBuildVersusSceneLoad() {
    HeadlessRunner runner(registerGameScripts);
    const fs::path templates = content() / "templates";
    const fs::path described =
        write("busline_level_bench.json",
              "{\"scene\": \"Bench\", \"include\": [\"" + (templates / "level.json").string() +
                  "\", \"" + (templates / "figures.json").string() +
                  "\"], \"objects\": [{\"name\": \"Checkpoints\"}, {\"name\": \"Buses\"}, "
                  "{\"name\": \"Level3\", \"level\": \"" +
                  (content() / "levels" / "level03.json").string() + "\"}]}");
    Scene built(runner.engine(), "Bench");
    std::vector<std::string> problems;
    if (!SceneFile::load(described, built, problems)) throw std::runtime_error(problems.at(0));
    const fs::path written = write("busline_level_bench_written.json", SceneWriter::write(built));
    size_t fromDescription = 0, fromFile = 0;
    const double ours = secondsPerCall([&] { fromDescription = load(runner, described); }, 3, 9);
    const double bare = secondsPerCall([&] { fromFile = load(runner, written); }, 3, 9);
    fs::remove(described);
    fs::remove(written);
    // Only the object counts are compared. The floor of 100 is needed because two nearly empty
    // scenes would also agree.
    if (fromDescription != fromFile || fromFile < 100)
        throw std::runtime_error("the level and its written scene differ");
    return ours / bare;
}

// The centre is in the object's own axes, so it is rotated before being added. For an object at
// (10, 0, 0) given a half turn about y, a centre of (0, 0, 2) lands at (10, 0, -2).
btTransform poseOf(const SceneObject& o, Vec3 centre) {
    const Quat q = o.rotation();
    const Vec3 p = o.position() + q * centre;
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
}

// For spheres and capsules size.x is the radius. Bullet's capsule height runs between the cap
// centres, so radius 0.5 and full height 2 give 2 - 1 = 1, and a capsule shorter than its caps is
// held at 0. Boxes store full sizes and Bullet wants halves.
std::unique_ptr<btCollisionShape> shapeOf(const Collider& c) {
    switch (c.shapeKind()) {
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(c.size.x);
        case ColliderShape::Capsule:
            return std::make_unique<btCapsuleShape>(c.size.x,
                                                    std::max(0.0f, c.size.y - 2 * c.size.x));
        case ColliderShape::Box:
            break;
    }
    return std::make_unique<btBoxShape>(btVector3(c.size.x / 2, c.size.y / 2, c.size.z / 2));
}

// Every live volume of the built level straight on Bullet, and the bus on a
// raycast vehicle tuned as our VehicleController tunes it.
class BareLevel : BareWorld {
  public:
    BareLevel(const Scene& scene, const SceneObject& bus, const SceneObject& detector) {
        for (SceneObject* o : scene.allObjects()) {
            // The bus and everything below it are left out here because buildBus makes them
            // separately.
            if (!o->activeInHierarchy() || isUnder(*o, bus)) continue;
            for (const auto& component : o->components()) {
                const auto* c = dynamic_cast<const Collider*>(component.get());
                if (!c || !c->enabled()) continue;
                shapes_.push_back(shapeOf(*c));
                auto object = std::make_unique<btCollisionObject>();
                object->setWorldTransform(poseOf(*o, c->center));
                object->setCollisionShape(shapes_.back().get());
                // Everything copied here is static, even what moves in the game, so the pair
                // filter lets these volumes meet only the bus and its detector. The flags go on
                // before the object is added because that filter reads them.
                object->setCollisionFlags(
                    btCollisionObject::CF_STATIC_OBJECT |
                    (c->isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
                world_.addCollisionObject(object.get());
                objects_.push_back(std::move(object));
            }
        }
        buildBus(bus, detector);
    }
    size_t volumes() const { return objects_.size(); }

    // The detector is a separate kinematic object that Bullet won't carry along with the bus, so
    // it is placed by hand from the pose the bus has before this step.
    void step() {
        detector_->setWorldTransform(bus_->getWorldTransform() * detectorOffset_);
        driveBare(*vehicle_, kThrottle, kSteer);
        // With zero substeps Bullet takes one step of exactly the time given, instead of saving up
        // time and interpolating, so each call costs one full step.
        world_.stepSimulation(kStep, 0, kStep);
    }

  private:
    static bool isUnder(const SceneObject& o, const SceneObject& bus) {
        for (const SceneObject* p = &o; p; p = p->parent())
            if (p == &bus) return true;
        return false;
    }

    // The bus must carry a Collider, a RigidBody and a VehicleController, and the detector object
    // a Collider.
    void buildBus(const SceneObject& bus, const SceneObject& detectorObject) {
        const Collider& body = *bus.get<Collider>();
        shapes_.push_back(shapeOf(body));
        // The collider's centre goes into the child's offset, which keeps the body's origin at the
        // object's own. The child must be in place before addBareBusBody, which works out the
        // inertia from this shape.
        busShape_.addChildShape(btTransform(btQuaternion::getIdentity(),
                                            btVector3(body.center.x, body.center.y, body.center.z)),
                                shapes_.back().get());
        const float mass = bus.get<RigidBody>()->mass;
        bus_ = addBareBusBody(world_, busShape_, mass, poseOf(bus, Vec3{0.0f}));

        const Collider& detector = *detectorObject.get<Collider>();
        shapes_.push_back(shapeOf(detector));
        // objects_ owns the detector, so the base destructor takes it out of the world with the
        // rest; detector_ only points to it.
        objects_.push_back(addBareDetector(world_, *shapes_.back()));
        detector_ = objects_.back().get();
        // A local position serves as the offset from the bus only because the detector is its
        // direct child.
        const Vec3 offset = detectorObject.localPosition() + detector.center;
        detectorOffset_ =
            btTransform(btQuaternion::getIdentity(), btVector3(offset.x, offset.y, offset.z));

        const VehicleController& v = *bus.get<VehicleController>();
        vehicle_ = addBareVehicle(world_, *bus_, raycaster_, mass, v.design());
    }

    btTransform detectorOffset_;
};

// Times whole engine frames, scripts included, then copies the scene as it stands into bare Bullet
// and times that alone.
double physicsLevelThreeVersusBareBullet() {
    HeadlessRunner run(registerGameScripts);
    run.engine().setPhysics(std::make_unique<BulletPhysics>());
    run.setFrameTime(kStep);
    run.store().set("level", 3);
    run.store().set("BusNo", 0);
    run.engine().registerScene("GamePlay",
                               SceneFile::factory(content() / "scenes" / "GamePlay.json"));
    run.engine().loadScene("GamePlay");
    // The scene asked for is checked only after a frame has run.
    run.frames(1);
    if (!run.engine().scene() || run.engine().scene()->name() != "GamePlay")
        throw std::runtime_error("the game's scene did not load");
    DriveInput in;
    in.throttle = kThrottle;
    in.steer = kSteer;
    run.engine().controls().setInput(in);
    // 300 frames in 9 rounds make 2,700 frames, or 54 seconds of game time at 0.02 each. The bare
    // copy below starts from the poses reached by then.
    const double ours = secondsPerCall([&] { run.frames(1); }, 300, 9);

    BareLevel bare(*run.engine().scene(), run.object("Buses/Bus0"),
                   run.object("Buses/Bus0/Detector"));
    const double alone = secondsPerCall([&] { bare.step(); }, 300, 9);
    return ours / alone;
}

// addRatio returns true, so the && chain goes on to register both.
const bool registered =
    addRatio("level_build_vs_scene_load", levelBuildVersusSceneLoad) &&
    addRatio("physics_level3_vs_bare_bullet", physicsLevelThreeVersusBareBullet);

}  // namespace
}  // namespace busline::bench
