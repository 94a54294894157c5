#include "platform/physics/bullet/BulletPhysics.h"
#include "platform/physics/bullet/BulletVehicle.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Collider.h"
#include "platform/core/Engine.h"
#include "platform/core/RigidBody.h"
#include "platform/core/SceneObject.h"

namespace busline {

namespace {

// Solid volumes closer than this count as touching, so a body resting on the
// ground does not flicker between touching and not while the solver lets it
// sink and rise by a hair. Trigger volumes must really overlap.
constexpr btScalar kSolidContactSlop = 0.01f;
// A kinematic body moved further than this in one step was placed there, not
// driven there: it arrives without the velocity such a jump would mean.
constexpr float kTeleportDistance = 2.0f;
// Smallest extent a volume may have; smaller or negative sizes are reported.
constexpr float kMinExtent = 0.001f;
// Stand-in shape of a body without solid volumes: it still falls and carries
// its trigger volumes, but touches nothing.
constexpr float kHollowRadius = 0.05f;
// What the user index of each Bullet object says its user pointer is.
enum ObjectKind { kVolumeObject = 1, kBodyObject = 2 };

struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Pose&) const = default;
};

Pose compose(const Pose& outer, const Pose& inner) {
    return {outer.position + outer.rotation * inner.position, outer.rotation * inner.rotation};
}

Pose localPose(const SceneObject& o) {
    return {o.localPosition(), o.localRotation()};
}

Pose worldPose(const SceneObject& o) {
    Pose p = localPose(o);
    for (const SceneObject* a = o.parent(); a; a = a->parent()) p = compose(localPose(*a), p);
    return p;
}

btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
btTransform toBt(const Pose& p) {
    return btTransform(toBt(p.rotation), toBt(p.position));
}
Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// What decides a volume's Bullet shape; the centre only moves it.
struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    Vec3 size{0.0f};
    bool trigger = false;
    bool operator==(const ShapeKey&) const = default;
};

ShapeKey keyOf(const Collider& c) {
    return {c.shapeKind(), c.size, c.isTrigger};
}

// The role a volume plays in the world.
enum class Role {
    Unplaced,  // not yet worked out (new, or its body or shape changed)
    Part,      // a solid volume of a body: one child of the body's compound shape
    Attached,  // a trigger volume of a body: its own object, carried with the body
    Free,      // no body: its own object, following its scene object's transform
};

}  // namespace

// An object of a volume's chain, and its transform stamp when the volume
// was last placed: a stamp that differs means the object may have moved.
struct Link {
    const SceneObject* object = nullptr;
    std::uint32_t stamp = 0;
};

struct BulletPhysics::ColliderEntry {
    Collider* collider = nullptr;
    Role role = Role::Unplaced;
    BodyEntry* owner = nullptr;
    // The collider's object and its ancestors up to, not including, the
    // owner's object (for a free volume: up to the root). Composing their
    // local poses gives the volume's pose in its owner's space (or the world);
    // a parent that no longer matches means the object was moved elsewhere.
    std::vector<Link> chain;
    ShapeKey key;
    std::string shapeName;  // the collider's shape field the key was made from
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // Attached and Free volumes
    int part = -1;                              // child index, for a Part
    // Last pose handed to Bullet: in the owner's space for a Part or an
    // Attached volume, in the world for a Free one.
    Pose placed;
    bool hasPlaced = false;
    Vec3 centre{0.0f};  // the collider's centre when it was last placed
    // A volume that has moved since it joined the world, by its own
    // object's transform or carried by a body. A free volume that has not is
    // scenery: it never pairs with other scenery, and Bullet leaves it asleep
    // (no bounding box refreshed per step).
    bool mobile = false;
};

struct BulletPhysics::BodyEntry {
    RigidBody* body = nullptr;
    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    // Compound child i is parts[i]; null once that volume has gone.
    std::vector<ColliderEntry*> parts;
    bool compoundDirty = true;
    bool hollow = true;
    bool kinematic = false;
    bool gravity = true;
    float mass = 1.0f;
    // The object pose and velocity last written by (or taken into) the
    // world; anything else found on the object was set by a script.
    Pose written;
    Vec3 writtenVelocity{0.0f};
    // The pose last read from Bullet: a body that did not move since is not
    // written back to its object.
    btTransform read = btTransform::getIdentity();
    bool hasRead = false;
};

namespace {

// Which pairs are worth Bullet's attention: everything that can produce an
// event or push a body. Same-body pairs, pairs of volumes that nothing moves
// (solids without a dynamic body, and any two pieces of scenery), and
// stand-in shapes are dropped before the narrow phase ever sees them.
struct Side {
    const BulletPhysics::BodyEntry* body = nullptr;
    bool trigger = false;
    bool dynamic = false;
    bool hollow = false;
    bool fixed = false;  // scenery: a free volume that has not moved
};

Side sideOf(const btCollisionObject& o) {
    Side s;
    if (o.getUserIndex() == kBodyObject) {
        auto* b = static_cast<const BulletPhysics::BodyEntry*>(o.getUserPointer());
        s.body = b;
        s.dynamic = !b->kinematic;
        s.hollow = b->hollow;
    } else if (o.getUserIndex() == kVolumeObject) {
        auto* e = static_cast<const BulletPhysics::ColliderEntry*>(o.getUserPointer());
        s.body = e->owner;
        s.trigger = e->key.trigger;
        s.fixed = e->role == Role::Free && !e->mobile;
    } else {
        s.hollow = true;
    }
    return s;
}

bool worthPairing(const Side& a, const Side& b) {
    if (a.hollow || b.hollow) return false;
    if (a.fixed && b.fixed) return false;
    if (a.body && a.body == b.body) return false;
    return a.trigger || b.trigger || a.dynamic || b.dynamic;
}

struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return worthPairing(sideOf(*static_cast<btCollisionObject*>(p0->m_clientObject)),
                            sideOf(*static_cast<btCollisionObject*>(p1->m_clientObject)));
    }
};

// Where the segment from -> to first enters a box volume grown by `grow` on
// every side, as a fraction of the segment, and the normal of the face it
// enters by. A segment that starts inside the box does not enter it. Worked
// out in the box's own space with the slab method, exact for boxes of any
// size (Bullet's general convex ray cast loses the ground under a vehicle on
// a box a few kilometres wide).
bool entersBox(const btCollisionObject& o, const btVector3& from, const btVector3& to,
               btScalar& fraction, btVector3& normal, btScalar grow = 0) {
    const btVector3 half =
        static_cast<const btBoxShape*>(o.getCollisionShape())->getHalfExtentsWithMargin() +
        btVector3(grow, grow, grow);
    const btTransform& pose = o.getWorldTransform();
    const btVector3 a = pose.invXform(from);
    const btVector3 d = pose.invXform(to) - a;
    btScalar enter = 0;
    btScalar leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < SIMD_EPSILON) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar near = (-half[i] - a[i]) / d[i];
        btScalar far = (half[i] - a[i]) / d[i];
        btScalar face = -1;
        if (near > far) {
            std::swap(near, far);
            face = 1;
        }
        if (near > enter) {
            enter = near;
            axis = i;
            side = face;
        }
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    fraction = enter;
    normal = pose.getBasis() * local;
    return true;
}

// The wheels' rays see what a tyre can stand on: solid volumes other than the
// vehicle's own body. Box volumes are tested exactly (see entersBox), the
// other shapes by Bullet.
class GroundRaycaster : public btVehicleRaycaster {
  public:
    GroundRaycaster(btDynamicsWorld& world, const btRigidBody& chassis)
        : world_(world), chassis_(chassis) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        Ray ray(from, to, chassis_);
        world_.rayTest(from, to, ray);
        const btCollisionObject* hit = ray.hasHit() ? ray.m_collisionObject : nullptr;
        btScalar best = ray.m_closestHitFraction;
        btVector3 normal = ray.m_hitNormalWorld;
        for (const btCollisionObject* box : ray.boxes) {
            btScalar f;
            btVector3 n;
            if (entersBox(*box, from, to, f, n) && (!hit || f < best)) {
                hit = box;
                best = f;
                normal = n;
            }
        }
        if (!hit) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, best);
        result.m_hitNormalInWorld = normal.normalized();
        result.m_distFraction = best;
        return const_cast<btCollisionObject*>(hit);
    }

  private:
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        Ray(const btVector3& from, const btVector3& to, const btRigidBody& chassis)
            : ClosestRayResultCallback(from, to), chassis_(chassis) {}
        // Called once per object the ray's bounding box meets; box volumes
        // are kept aside for the exact test.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == &chassis_ || !o->hasContactResponse() || sideOf(*o).hollow) return false;
            if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
            boxes.push_back(o);
            return false;
        }
        const btRigidBody& chassis_;
        mutable std::vector<const btCollisionObject*> boxes;
    };
    btDynamicsWorld& world_;
    const btRigidBody& chassis_;
};

// A ball swept through the world that stops at standing scenery only. Box
// volumes are kept aside for the exact test, grown by the ball's radius (a
// little more than the ball itself at the corners, which only errs on the
// side of keeping clear); other shapes Bullet sweeps against.
struct SceneryOnlySweep : btCollisionWorld::ClosestConvexResultCallback {
    SceneryOnlySweep(const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Side side = sideOf(*o);
        if (!side.fixed || side.trigger) return false;
        if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        boxes.push_back(o);
        return false;
    }
    mutable std::vector<const btCollisionObject*> boxes;
};

}  // namespace

struct BulletPhysics::VehicleSlot : VehicleDrive {
    int wheelCount() const override { return vehicle->getNumWheels(); }
    WheelState wheel(int index) const override {
        const btWheelInfo& w = vehicle->getWheelInfo(index);
        WheelState s;
        s.front = w.m_bIsFrontWheel;
        s.onGround = w.m_raycastInfo.m_isInContact;
        s.steer = w.m_steering;
        s.rotation = w.m_rotation;
        s.suspension = w.m_raycastInfo.m_suspensionLength;
        return s;
    }
    void command(int index, const WheelCommand& c) override {
        vehicle->applyEngineForce(c.drive, index);
        vehicle->setBrake(c.brake, index);
        vehicle->setSteeringValue(c.steer, index);
    }

    const Component* owner = nullptr;
    const SceneObject* chassis = nullptr;
    VehicleDesign design;
    BodyEntry* body = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool inStep = false;
};

// Bullet's default pools hold 4,096 contact manifolds and as many collision
// algorithms, megabytes cleared at start though a level keeps far fewer
// pairs in contact; past its pools Bullet allocates from the heap.
namespace {
btDefaultCollisionConstructionInfo smallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

struct BulletPhysics::World {
    btDefaultCollisionConfiguration configuration{smallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;
    btSphereShape hollowShape{kHollowRadius};
    // Shapes of removed volumes, kept until the compounds that still list
    // them are rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> retired;

    World() {
        dynamics.setGravity(btVector3(0, -kGravity, 0));
        // Only awake objects have their bounding boxes refreshed each step:
        // scenery sleeps until it moves (ColliderEntry::mobile).
        dynamics.setForceUpdateAllAabbs(false);
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    }
};

namespace {

float positiveExtent(float v, bool& bad) {
    if (!(v >= kMinExtent)) {
        bad = true;
        return kMinExtent;
    }
    return v;
}

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const ShapeKey& key) {
    bool bad = false;
    std::unique_ptr<btCollisionShape> shape;
    switch (key.kind) {
        case ColliderShape::Box: {
            const Vec3 half{positiveExtent(key.size.x, bad) * 0.5f,
                            positiveExtent(key.size.y, bad) * 0.5f,
                            positiveExtent(key.size.z, bad) * 0.5f};
            shape = std::make_unique<btBoxShape>(toBt(half));
            break;
        }
        case ColliderShape::Sphere:
            shape = std::make_unique<btSphereShape>(positiveExtent(key.size.x, bad));
            break;
        case ColliderShape::Capsule: {
            const float radius = positiveExtent(key.size.x, bad);
            // Scene files give the full height, caps included; Bullet wants
            // the distance between the caps' centres.
            shape =
                std::make_unique<btCapsuleShape>(radius, std::max(0.0f, key.size.y - 2 * radius));
            break;
        }
    }
    if (bad)
        c.engine().reportContentError(&c, "building a collision volume",
                                      "the volume's size must be positive in every used axis; "
                                      "it is simulated at the smallest size instead");
    return shape;
}

Pose centreOffset(const Collider& c) {
    return {c.center, Quat{1.0f, 0.0f, 0.0f, 0.0f}};
}

// Pose of chain.front() relative to the object above the chain.
Pose chainPose(const std::vector<Link>& chain) {
    if (chain.empty()) return Pose{};
    Pose out = localPose(*chain.front().object);
    for (size_t i = 1; i < chain.size(); ++i) out = compose(localPose(*chain[i].object), out);
    return out;
}

const SceneObject* topOf(const BulletPhysics::ColliderEntry& e) {
    return e.owner ? &e.owner->body->object() : nullptr;
}

// What became of a volume since it was last placed.
enum class Change {
    None,
    Moved,         // an object of its chain was moved, or its centre changed
    Restructured,  // its shape, size or kind changed, or its chain was reparented
};

Change changeOf(const BulletPhysics::ColliderEntry& e) {
    const Collider& c = *e.collider;
    if (c.isTrigger != e.key.trigger || c.size != e.key.size || c.shape != e.shapeName)
        return Change::Restructured;
    Change change = c.center == e.centre ? Change::None : Change::Moved;
    // The hierarchy must still run through the chain up to the owner's
    // object (an empty chain is a volume on its owner's own object).
    const SceneObject* top = topOf(e);
    const size_t n = e.chain.size();
    for (size_t i = 0; i < n; ++i) {
        const Link& link = e.chain[i];
        if (link.object->parent() != (i + 1 < n ? e.chain[i + 1].object : top))
            return Change::Restructured;
        if (link.object->transformStamp() != link.stamp) change = Change::Moved;
    }
    return change;
}

void takeStamps(BulletPhysics::ColliderEntry& e) {
    for (Link& link : e.chain) link.stamp = link.object->transformStamp();
    e.centre = e.collider->center;
}

// A volume's pose in its owner's space, or in the world for a free volume.
Pose volumePose(const BulletPhysics::ColliderEntry& e) {
    return compose(chainPose(e.chain), centreOffset(*e.collider));
}

}  // namespace

BulletPhysics::BulletPhysics() : world_(std::make_unique<World>()) {}

BulletPhysics::~BulletPhysics() {
    for (auto& v : vehicles_) destroyVehicle(*v);
    for (auto& e : colliders_)
        if (e->object) world_->dynamics.removeCollisionObject(e->object.get());
    for (auto& b : bodies_)
        if (b->rb) world_->dynamics.removeRigidBody(b->rb.get());
}

// ---------------------------------------------------------------- membership

void BulletPhysics::addCollider(Collider& c) {
    if (c.backendData) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    c.backendData = e.get();
    colliders_.push_back(std::move(e));
    dirty_ = true;
}

void BulletPhysics::removeCollider(Collider& c) {
    auto* e = static_cast<ColliderEntry*>(c.backendData);
    if (!e) return;
    detachCollider(*e);
    c.backendData = nullptr;
    std::erase_if(colliders_, [e](auto& p) { return p.get() == e; });
    forgetStructure();
}

void BulletPhysics::forgetStructure() {
    dirty_ = true;
    moved_.clear();
    attached_.clear();
}

void BulletPhysics::addBody(RigidBody& b) {
    if (b.backendData) return;
    SceneObject& o = b.object();
    if (bodyOf_.count(&o)) {
        b.engine().reportContentError(
            &b, "adding a rigid body",
            "object \"" + o.path() + "\" already has a rigid body; this one is ignored");
        return;
    }
    auto entry = std::make_unique<BodyEntry>();
    entry->body = &b;
    b.backendData = entry.get();
    bodyOf_[&o] = entry.get();
    bodies_.push_back(std::move(entry));
    dirty_ = true;
}

void BulletPhysics::removeBody(RigidBody& b) {
    auto* entry = static_cast<BodyEntry*>(b.backendData);
    if (!entry) return;
    for (auto& v : vehicles_)
        if (v->body == entry) destroyVehicle(*v);
    for (auto& e : colliders_)
        if (e->owner == entry) detachCollider(*e);
    if (entry->rb) world_->dynamics.removeRigidBody(entry->rb.get());
    bodyOf_.erase(&b.object());
    b.backendData = nullptr;
    std::erase_if(bodies_, [entry](auto& p) { return p.get() == entry; });
    forgetStructure();
}

void BulletPhysics::detachCollider(ColliderEntry& e) {
    if (e.role == Role::Part && e.owner && e.part >= 0) {
        e.owner->parts[size_t(e.part)] = nullptr;
        e.owner->compoundDirty = true;
    }
    if (e.object) {
        world_->dynamics.removeCollisionObject(e.object.get());
        e.object.reset();
    }
    if (e.shape) world_->retired.push_back(std::move(e.shape));
    e.role = Role::Unplaced;
    e.owner = nullptr;
    e.part = -1;
    e.hasPlaced = false;
}

// ---------------------------------------------------------------- structure

// One pass over the volumes: those whose objects moved are kept for this
// step's sync; any change of shape or hierarchy means working out the
// structure again.
void BulletPhysics::collectMoved() {
    moved_.clear();
    for (auto& e : colliders_) {
        const Change change = changeOf(*e);
        if (change == Change::Restructured) {
            dirty_ = true;
            return;
        }
        if (change == Change::Moved) moved_.push_back(e.get());
    }
}

void BulletPhysics::resolve() {
    dirty_ = false;
    for (auto& e : colliders_) {
        BodyEntry* owner = nullptr;
        std::vector<Link> chain;
        for (const SceneObject* o = &e->collider->object(); o; o = o->parent()) {
            if (auto it = bodyOf_.find(o); it != bodyOf_.end()) {
                owner = it->second;
                break;
            }
            chain.push_back({o, o->transformStamp()});
        }
        const ShapeKey key = keyOf(*e->collider);
        e->shapeName = e->collider->shape;
        const Role role = !owner ? Role::Free : key.trigger ? Role::Attached : Role::Part;
        if (role != e->role || owner != e->owner || !(key == e->key)) {
            detachCollider(*e);
            e->role = role;
            e->owner = owner;
            e->key = key;
            e->shape = makeShape(*e->collider, key);
            if (role == Role::Part) owner->compoundDirty = true;
        }
        e->chain = std::move(chain);
        e->centre = e->collider->center;
        // A volume a body carries moves with it; detached later, it is no scenery.
        if (owner) e->mobile = true;
    }
    for (auto& b : bodies_)
        if (!b->rb || b->compoundDirty) rebuildCompound(*b);
    world_->retired.clear();
    for (auto& e : colliders_)
        if (e->role != Role::Part && !e->object) placeCollider(*e);
    attached_.clear();
    for (auto& e : colliders_)
        if (e->role == Role::Attached) attached_.push_back(e.get());
    buildVehicles();
}

void BulletPhysics::placeCollider(ColliderEntry& e) {
    e.object = std::make_unique<btCollisionObject>();
    e.object->setCollisionShape(e.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (e.key.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    e.object->setUserPointer(&e);
    e.object->setUserIndex(kVolumeObject);
    e.object->forceActivationState(e.role == Role::Free && !e.mobile ? ISLAND_SLEEPING
                                                                     : DISABLE_DEACTIVATION);
    e.hasPlaced = false;
    syncVolume(e);
    world_->dynamics.addCollisionObject(e.object.get());
}

// Scenery that moves for the first time now pairs with the other scenery
// too: it joins the world again, so that its overlaps with them are found,
// and stays awake from now on.
void BulletPhysics::becomeMobile(ColliderEntry& e) {
    e.mobile = true;
    world_->dynamics.removeCollisionObject(e.object.get());
    e.object->forceActivationState(DISABLE_DEACTIVATION);
    world_->dynamics.addCollisionObject(e.object.get());
}

void BulletPhysics::rebuildCompound(BodyEntry& b) {
    auto compound = std::make_unique<btCompoundShape>(false);
    b.parts.clear();
    for (auto& e : colliders_) {
        if (e->role != Role::Part || e->owner != &b) continue;
        e->part = int(b.parts.size());
        b.parts.push_back(e.get());
        e->placed = volumePose(*e);
        e->hasPlaced = true;
        compound->addChildShape(toBt(e->placed), e->shape.get());
    }
    b.hollow = b.parts.empty();
    if (b.hollow) compound->addChildShape(btTransform::getIdentity(), &world_->hollowShape);
    if (b.rb) {
        world_->dynamics.removeRigidBody(b.rb.get());
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get());
        b.rb = std::make_unique<btRigidBody>(info);
        b.rb->setUserPointer(&b);
        b.rb->setUserIndex(kBodyObject);
        b.written = worldPose(b.body->object());
        b.rb->setWorldTransform(toBt(b.written));
        b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
        b.rb->setLinearVelocity(toBt(b.body->velocity));
        b.writtenVelocity = b.body->velocity;
    }
    b.rb->setCollisionShape(compound.get());
    b.compound = std::move(compound);
    b.compoundDirty = false;
    applyBodySettings(b);
    world_->dynamics.addRigidBody(b.rb.get());
    applyGravity(b);
}

void BulletPhysics::applyBodySettings(BodyEntry& b) {
    RigidBody& body = *b.body;
    if (!(body.mass > 0.0f) && b.mass != body.mass)
        body.engine().reportContentError(&body, "simulating a rigid body",
                                         "mass must be positive; the body is simulated at 1 kg");
    b.kinematic = body.isKinematic;
    b.gravity = body.useGravity;
    b.mass = body.mass;
    const btScalar mass = body.mass > 0.0f ? body.mass : 1.0f;
    btRigidBody& rb = *b.rb;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        if (b.hollow) {
            const btScalar i = 0.4f * mass * kHollowRadius * kHollowRadius;
            inertia.setValue(i, i, i);
        } else {
            b.compound->calculateLocalInertia(mass, inertia);
        }
        rb.setMassProps(mass, inertia);
    }
    rb.setCollisionFlags(flags);
    rb.setFlags(b.gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    rb.updateInertiaTensor();
    // Bodies never sleep: a sleeping body would ignore volumes moved into
    // it by their transforms, and the game has few bodies.
    rb.forceActivationState(DISABLE_DEACTIVATION);
}

void BulletPhysics::applyGravity(BodyEntry& b) {
    if (b.kinematic) return;
    const btVector3 g = b.gravity ? world_->dynamics.getGravity() : btVector3(0, 0, 0);
    b.rb->setGravity(g);
}

// ---------------------------------------------------------------- vehicles

void BulletPhysics::attachVehicle(const Component& owner, const SceneObject& chassis,
                                  VehicleDesign design) {
    detachVehicle(owner);
    auto slot = std::make_unique<VehicleSlot>();
    slot->owner = &owner;
    slot->chassis = &chassis;
    slot->design = std::move(design);
    vehicles_.push_back(std::move(slot));
    dirty_ = true;
}

void BulletPhysics::detachVehicle(const Component& owner) {
    for (auto& v : vehicles_)
        if (v->owner == &owner) destroyVehicle(*v);
    std::erase_if(vehicles_, [&](auto& v) { return v->owner == &owner; });
}

VehicleDrive* BulletPhysics::vehicle(const Component& owner) {
    for (auto& v : vehicles_)
        if (v->owner == &owner) return v->inStep && v->vehicle ? v.get() : nullptr;
    return nullptr;
}

float BulletPhysics::sweepScenery(Vec3 from, Vec3 to, float radius) {
    const btVector3 a = toBt(from), b = toBt(to);
    if ((b - a).length2() < SIMD_EPSILON) return 1.0f;
    btSphereShape ball(std::max(radius, kMinExtent));
    SceneryOnlySweep sweep(a, b);
    world_->dynamics.convexSweepTest(&ball, btTransform(btQuaternion::getIdentity(), a),
                                     btTransform(btQuaternion::getIdentity(), b), sweep);
    btScalar best = sweep.hasHit() ? sweep.m_closestHitFraction : btScalar(1);
    for (const btCollisionObject* box : sweep.boxes) {
        btScalar f;
        btVector3 n;
        if (entersBox(*box, a, b, f, n, radius)) best = std::min(best, f);
    }
    return float(best);
}

void BulletPhysics::buildVehicles() {
    for (auto& v : vehicles_) {
        if (v->vehicle) continue;
        auto it = bodyOf_.find(v->chassis);
        if (it == bodyOf_.end() || !it->second->rb) continue;
        BodyEntry& body = *it->second;
        const btRaycastVehicle::btVehicleTuning tuning = vehicleTuning(v->design, body.mass);
        v->body = &body;
        v->raycaster = std::make_unique<GroundRaycaster>(world_->dynamics, *body.rb);
        v->vehicle = std::make_unique<btRaycastVehicle>(tuning, body.rb.get(), v->raycaster.get());
        addVehicleWheels(*v->vehicle, v->design, tuning);
        v->inStep = false;
    }
}

void BulletPhysics::destroyVehicle(VehicleSlot& v) {
    v.inStep = false;
    v.vehicle.reset();
    v.raycaster.reset();
    v.body = nullptr;
}

// The vehicles run ahead of Bullet's step rather than as one of its actions:
// the suspension then holds the chassis up within the same step that gravity
// pulls it down, and the velocity read back afterwards is the bus's real one
// (as an action, it would carry the next step's suspension push).
void BulletPhysics::driveVehicles(float dt) {
    for (auto& v : vehicles_) {
        if (!v->vehicle) continue;
        v->inStep = !v->body->kinematic;
        if (v->inStep) v->vehicle->updateVehicle(dt);
    }
}

// ---------------------------------------------------------------- stepping

void BulletPhysics::step(float dt) {
    if (!dirty_) collectMoved();
    if (dirty_) {
        resolve();
        moved_.clear();
        for (auto& e : colliders_) moved_.push_back(e.get());
    }
    syncBodies();
    for (ColliderEntry* e : moved_) syncVolume(*e);
    for (ColliderEntry* e : attached_) carry(*e);
    forgetTriggerContacts();
    driveVehicles(dt);
    world_->dynamics.stepSimulation(dt, 0, dt);
    readBack();
}

// Bullet keeps contact points from step to step and only refreshes their
// depth along the old normal. With nothing pushing a trigger volume apart,
// a point kept from the entry side would go on reading as an ever deeper
// overlap after the volumes have parted; so trigger pairs start every step
// with no points, and hold exactly what this step's narrow phase finds.
void BulletPhysics::forgetTriggerContacts() {
    btCollisionDispatcher& dispatcher = world_->dispatcher;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        if (!m.getBody0()->hasContactResponse() || !m.getBody1()->hasContactResponse())
            m.clearManifold();
    }
}

void BulletPhysics::syncBodies() {
    for (auto& b : bodies_) {
        RigidBody& body = *b->body;
        btRigidBody& rb = *b->rb;
        syncBodySettings(*b);
        const Vec3 force = body.takePendingForce();
        const Pose pose = worldPose(body.object());
        if (pose == b->written) {
            if (!b->kinematic) rb.applyCentralForce(toBt(force));
        } else if (b->kinematic) {
            const bool jump = glm::distance(pose.position, b->written.position) > kTeleportDistance;
            rb.setWorldTransform(toBt(pose));
            if (jump) rb.setInterpolationWorldTransform(rb.getWorldTransform());
            b->hasRead = false;
        } else {
            rb.setWorldTransform(toBt(pose));
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            rb.applyCentralForce(toBt(force));
            b->hasRead = false;
        }
        b->written = pose;
        if (!b->kinematic && body.velocity != b->writtenVelocity)
            rb.setLinearVelocity(toBt(body.velocity));
    }
}

void BulletPhysics::syncBodySettings(BodyEntry& b) {
    const RigidBody& body = *b.body;
    if (body.isKinematic != b.kinematic) {
        // Bullet sorts bodies into static and moving when they join the
        // world, so a body that changes kind leaves and joins again.
        world_->dynamics.removeRigidBody(b.rb.get());
        applyBodySettings(b);
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
        b.rb->clearForces();
        world_->dynamics.addRigidBody(b.rb.get());
        applyGravity(b);
    } else if (body.mass != b.mass || body.useGravity != b.gravity) {
        applyBodySettings(b);
        applyGravity(b);
    }
}

// A volume whose chain may have moved: its pose is worked out again and
// handed to Bullet if it changed.
void BulletPhysics::syncVolume(ColliderEntry& e) {
    takeStamps(e);
    if (e.role == Role::Unplaced) return;
    const Pose pose = volumePose(e);
    if (e.hasPlaced && pose == e.placed) return;
    const bool moved = e.hasPlaced;
    e.placed = pose;
    e.hasPlaced = true;
    switch (e.role) {
        case Role::Part:
            e.owner->compound->updateChildTransform(e.part, toBt(pose), true);
            return;
        case Role::Attached:
            carry(e);
            return;
        case Role::Free:
            e.object->setWorldTransform(toBt(pose));
            if (moved && !e.mobile) becomeMobile(e);
            return;
        case Role::Unplaced:
            return;
    }
}

// A trigger volume of a body goes where the body is.
void BulletPhysics::carry(ColliderEntry& e) {
    e.object->setWorldTransform(e.owner->rb->getWorldTransform() * toBt(e.placed));
}

void BulletPhysics::readBack() {
    for (auto& b : bodies_) {
        RigidBody& body = *b->body;
        const btRigidBody& rb = *b->rb;
        const btTransform& t = rb.getWorldTransform();
        if (!b->kinematic && !(b->hasRead && t == b->read)) {
            SceneObject& o = body.object();
            o.setPosition(toVec(t.getOrigin()));
            o.setRotation(toQuat(t.getRotation()));
            b->written = worldPose(o);
            b->read = t;
            b->hasRead = true;
        }
        body.velocity = toVec(rb.getLinearVelocity());
        b->writtenVelocity = body.velocity;
    }
}

// ---------------------------------------------------------------- contacts

namespace {

BulletPhysics::ColliderEntry* volumeAt(const btCollisionObject& o, int index) {
    if (o.getUserIndex() == kVolumeObject)
        return static_cast<BulletPhysics::ColliderEntry*>(o.getUserPointer());
    if (o.getUserIndex() != kBodyObject) return nullptr;
    auto* b = static_cast<const BulletPhysics::BodyEntry*>(o.getUserPointer());
    if (index < 0 || size_t(index) >= b->parts.size()) return nullptr;
    return b->parts[size_t(index)];
}

}  // namespace

void BulletPhysics::touchingPairs(std::vector<std::pair<Collider*, Collider*>>& out) {
    btCollisionDispatcher& dispatcher = world_->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        const Side sa = sideOf(*m.getBody0());
        const Side sb = sideOf(*m.getBody1());
        std::pair<Collider*, Collider*> last{nullptr, nullptr};
        for (int j = 0; j < m.getNumContacts(); ++j) {
            const btManifoldPoint& p = m.getContactPoint(j);
            ColliderEntry* a = volumeAt(*m.getBody0(), p.m_index0);
            ColliderEntry* b = volumeAt(*m.getBody1(), p.m_index1);
            if (!a || !b) continue;
            const bool trigger = a->key.trigger || b->key.trigger;
            if (p.getDistance() > (trigger ? 0 : kSolidContactSlop)) continue;
            if (!trigger && !sa.dynamic && !sb.dynamic) continue;
            const std::pair<Collider*, Collider*> pair{a->collider, b->collider};
            if (pair == last) continue;
            out.push_back(pair);
            last = pair;
        }
    }
}

btRaycastVehicle::btVehicleTuning vehicleTuning(const VehicleDesign& d, float mass) {
    btRaycastVehicle::btVehicleTuning tuning;
    const float critical = 2.0f * std::sqrt(d.suspensionStiffness);
    tuning.m_suspensionStiffness = d.suspensionStiffness;
    tuning.m_suspensionCompression = 0.3f * critical;
    tuning.m_suspensionDamping = 0.5f * critical;
    tuning.m_maxSuspensionTravelCm = d.suspensionRestLength * 100.0f;
    tuning.m_frictionSlip = d.tyreGrip;
    // Each wheel can carry the whole vehicle a few times over, so a
    // heavy bus never bottoms out on Bullet's small default limit.
    tuning.m_maxSuspensionForce = 4.0f * std::max(mass, 1.0f) * kGravity;
    return tuning;
}

void addVehicleWheels(btRaycastVehicle& vehicle, const VehicleDesign& d,
                      const btRaycastVehicle::btVehicleTuning& tuning) {
    vehicle.setCoordinateSystem(0, 1, 2);
    for (const Vec3& p : d.wheelPositions) {
        btWheelInfo& wheel =
            vehicle.addWheel(toBt(p), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                             d.suspensionRestLength, d.wheelRadius, tuning, p.z > 0.0f);
        // Body roll from the tyres' side forces, scaled down so a tall bus
        // leans in a turn instead of tipping over.
        wheel.m_rollInfluence = 0.1f;
    }
}

}  // namespace busline
