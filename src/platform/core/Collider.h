// A collision volume: box, sphere or capsule around a centre in the object's
// local space. A trigger volume reports overlaps without pushing anything; a
// solid one collides. Disabling the component, deactivating its object or
// destroying it stops its events at once.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Script<Collider> {
  public:
    Collider();
    static void describe(ScriptType<Collider>& t);

    // "Box", "Sphere" or "Capsule" in scene files.
    std::string shape = "Box";
    Vec3 center{0.0f};
    // Box: full extents. Sphere: x is the radius. Capsule: x radius, y full height.
    Vec3 size{1.0f};
    bool isTrigger = false;

    ColliderShape shapeKind() const;
    // Creation order, which makes contact events come out in a stable order.
    unsigned long long serial() const { return serial_; }
    // Set by a physics backend for its own bookkeeping.
    void* backendData = nullptr;

    void onEnable() override;
    void onDisable() override;

  private:
    unsigned long long serial_;
};

}  // namespace busline
