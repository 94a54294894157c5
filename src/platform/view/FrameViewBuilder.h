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
class Scene;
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
    // A player made of code reads no looks and hears nothing: with `eyesOnly`
    // the view carries the widgets, the bus, the marks and what the scripts
    // publish, nothing else. It is built every step, so the scene is searched
    // for widgets and buses once, on a new scene, and for the marks in play
    // every `searchEvery` seconds of game time, as a player glances over the
    // road; between searches the things found are followed where they
    // stand, shown or hidden.
    bool eyesOnly = false;
    double searchEvery = 1.0;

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
    void buildEyes(const Scene& scene, FrameView& view);
    void search(const Scene& scene);
    void searchMarks(const SceneObject& o);
    bool markable(const SceneObject& o) const;

    std::unordered_map<const SceneObject*, Known> ids_;
    std::uint64_t nextId_ = 1;
    const void* scene_ = nullptr;
    // What the last search found, in scene order.
    using Found = std::vector<std::weak_ptr<const SceneObject>>;
    Found widgets_, marks_, buses_;
    double searched_ = 0.0;
    int searchedLoad_ = -1;  // the scene load searched: a restart may reuse the scene's address
};

}  // namespace busline
