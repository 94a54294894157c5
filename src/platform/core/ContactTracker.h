// Turns the set of touching volume pairs of each physics step into enter,
// stay and exit events. Pairs come from the physics backend and from
// overlaps begun by hand; events come out sorted by the volumes' creation
// order, so the same inputs always give the same events in the same order.
#pragma once

#include <set>
#include <utility>
#include <vector>

namespace busline {

class Collider;

enum class ContactPhase { Enter, Stay, Exit };

struct ContactEvent {
    ContactPhase phase;
    bool trigger;
    Collider* a;
    Collider* b;
};

class ContactTracker {
  public:
    // Overlaps held by hand until ended (scenarios start stops this way).
    void beginManual(Collider& a, Collider& b);
    void endManual(Collider& a, Collider& b);
    // A volume that left the world: its pairs vanish with no events.
    void forget(const Collider& c);
    void clear();

    // Diffs this step's pairs against the last step's.
    std::vector<ContactEvent> update(const std::vector<std::pair<Collider*, Collider*>>& touching);

  private:
    using Pair = std::pair<Collider*, Collider*>;
    struct Order {
        bool operator()(const Pair& x, const Pair& y) const;
    };
    static Pair normalised(Collider* a, Collider* b);
    std::set<Pair, Order> current_;
    std::set<Pair, Order> manual_;
};

}  // namespace busline
