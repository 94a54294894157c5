// Fills a FrameView from the engine as it is after lateUpdate. Only a front
// end builds views, so a headless run pays nothing for them.
//
// The camera is the live Camera with the highest depth (the last in scene
// order among equals), leaving out chase cameras whose bus is not in play;
// without one, a live ChaseCamera's object with the default lens; without
// that, a view from behind and above the player's bus.
// Objects carry their world transform; an object "moves" unless it and all
// its ancestors carry nothing but looks and colliders. Widgets are the live
// objects with a UiRect, parents before children (back to front); an object
// hidden in the hierarchy hides everything under it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/view/FrameView.h"

namespace busline {

class Engine;
class SceneObject;

class FrameViewBuilder {
  public:
    // Root object whose live descendants without children are the route's
    // current checkpoints.
    std::string targetRoot = "Checkpoints";
    // The tag of the player's bus.
    std::string busTag = "Player";
    // Live objects with a volume and one of these tags are marks, and
    // untagged ones carrying a script of these names (figures, vehicles).
    std::set<std::string, std::less<>> markTags;
    std::set<std::string, std::less<>> markScripts;
    // What to build: a player made of code needs no looks, particles or sound.
    bool looks = true;
    bool sound = true;

    // Refills `view`; its vectors keep their capacity from frame to frame.
    void build(const Engine& engine, FrameView& view);

  private:
    struct Known {
        std::weak_ptr<const SceneObject> object;
        std::uint64_t id;
    };
    std::uint64_t idOf(const SceneObject& o);
    void addMark(const SceneObject& o, FrameView& view);
    void addSounds(const SceneObject& o, FrameView& view);
    void fillBus(const SceneObject& o, FrameView& view);

    std::unordered_map<const SceneObject*, Known> ids_;
    std::uint64_t nextId_ = 1;
    const void* scene_ = nullptr;
};

}  // namespace busline
