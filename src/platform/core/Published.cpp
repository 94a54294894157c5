/*
 * Stores what scripts publish in one map and three lists with different lifetimes. Started sounds
 * and cues last until beginFrame(), while values and held loops last until clear().
 */
#include "platform/core/Published.h"

#include <algorithm>

namespace busline {

namespace {

void addOnce(std::vector<std::string>& names, std::string_view name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

}  // namespace

void Published::set(std::string_view name, double value) {
    if (auto it = values_.find(name); it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(name), value);
}

double Published::value(std::string_view name, double fallback) const {
    const auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

void Published::startSound(std::string_view clip) {
    started_.emplace_back(clip);
}

void Published::cue(std::string_view clip) {
    addOnce(cues_, clip);
}

void Published::holdCue(std::string_view clip, bool on) {
    // Holds are not counted: however often a clip was switched on, one switch-off ends it, and
    // switching off a clip that is not held does nothing.
    if (on)
        addOnce(held_, clip);
    else
        held_.erase(std::remove(held_.begin(), held_.end(), clip), held_.end());
}

std::vector<std::string> Published::cues() const {
    std::vector<std::string> all = cues_;
    // A clip both cued this frame and held is listed once, at its cued place.
    for (const std::string& clip : held_) addOnce(all, clip);
    return all;
}

void Published::beginFrame() {
    started_.clear();
    cues_.clear();
}

void Published::clear() {
    values_.clear();
    started_.clear();
    cues_.clear();
    held_.clear();
}

}  // namespace busline
