/*
 * Keeps named flags and, beside them, a count of how often each was set. Both maps compare with
 * std::less<>, so a string_view finds its entry without building a string.
 */
#include "platform/core/Animator.h"

#include "platform/core/ScriptRegistry.h"

namespace busline {

void Animator::describe(ScriptType<Animator>&) {}

// Setting a flag to the value it already has still counts and still notes a change.
void Animator::setBool(std::string_view flag, bool value) {
    auto it = flags_.find(flag);
    if (it == flags_.end()) it = flags_.emplace(std::string(flag), false).first;
    it->second = value;
    auto count = sets_.find(flag);
    if (count == sets_.end()) count = sets_.emplace(std::string(flag), 0).first;
    ++count->second;
    noteChanged();
}

bool Animator::getBool(std::string_view flag) const {
    auto it = flags_.find(flag);
    return it != flags_.end() && it->second;
}

int Animator::setCount(std::string_view flag) const {
    auto it = sets_.find(flag);
    return it == sets_.end() ? 0 : it->second;
}

}  // namespace busline
