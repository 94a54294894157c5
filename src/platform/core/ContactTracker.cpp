/*
 * Compares the touching pairs of this step with those of the last and reports the difference. Each
 * pair is first put into one fixed order, so A-B and B-A are the same entry in a set. The sets
 * hold plain pointers and sort by reading serials through them, so a collider must be forgotten
 * before it goes away.
 */
#include "platform/core/ContactTracker.h"

#include "platform/core/Collider.h"

namespace busline {

bool ContactTracker::Order::operator()(const Pair& x, const Pair& y) const {
    if (x.first->serial() != y.first->serial()) return x.first->serial() < y.first->serial();
    return x.second->serial() < y.second->serial();
}

ContactTracker::Pair ContactTracker::normalised(Collider* a, Collider* b) {
    return a->serial() < b->serial() ? Pair{a, b} : Pair{b, a};
}

void ContactTracker::beginManual(Collider& a, Collider& b) {
    if (&a != &b) manual_.insert(normalised(&a, &b));
}

void ContactTracker::endManual(Collider& a, Collider& b) {
    manual_.erase(normalised(&a, &b));
}

void ContactTracker::forget(const Collider& c) {
    auto involves = [&](const Pair& p) { return p.first == &c || p.second == &c; };
    std::erase_if(current_, involves);
    std::erase_if(manual_, involves);
}

void ContactTracker::clear() {
    current_.clear();
    manual_.clear();
}

std::vector<ContactEvent> ContactTracker::update(
    const std::vector<std::pair<Collider*, Collider*>>& touching) {
    // Starting from the manual pairs means a pair that the backend reports as well still appears
    // once.
    std::set<Pair, Order> next = manual_;
    for (auto [a, b] : touching)
        if (a != b) next.insert(normalised(a, b));

    std::vector<ContactEvent> events;
    auto event = [&](ContactPhase phase, const Pair& p) {
        // One trigger in the pair is enough to make the whole contact a trigger contact.
        events.push_back({phase, p.first->isTrigger || p.second->isTrigger, p.first, p.second});
    };
    // Both sets are in the same order: walk them together.
    auto now = next.begin();
    // With 1-2 and 1-3 before, and 1-3 and 2-3 now, the walk gives Exit 1-2, Stay 1-3, Enter 2-3.
    auto before = current_.begin();
    const Order less;
    while (now != next.end() || before != current_.end()) {
        if (before == current_.end() || (now != next.end() && less(*now, *before))) {
            event(ContactPhase::Enter, *now++);
        } else if (now == next.end() || less(*before, *now)) {
            event(ContactPhase::Exit, *before++);
        } else {
            event(ContactPhase::Stay, *now);
            ++now;
            ++before;
        }
    }
    current_ = std::move(next);
    return events;
}

}  // namespace busline
