/*
 * Turns a game key into its effect on the current scene. Horn and Pause become presses of scene
 * buttons through a table, while Camera and Recover act on components directly. Without a scene,
 * or when the object a key needs is absent, the key does nothing.
 */
#include "game/GameKeys.h"

#include <algorithm>

#include "bus_events/BackOnTheRoad.h"
#include "platform/core/Engine.h"
#include "platform/physics/ChaseCamera.h"

namespace busline {

namespace {

struct KeyPress {
    GameKey key;
    const char* path;
};

constexpr KeyPress kKeyPresses[] = {
    {GameKey::Horn, "Canvas/Horn_btn"},
    {GameKey::Pause, "Canvas/Pause_btn"},
};

// The level's result screens: while one shows, the level is over and there
// is nothing to pause.
constexpr const char* kResultPanels[] = {"Canvas/Complete_Panel", "Canvas/Failed_Panel"};

// Tests activeInHierarchy(), so a panel under a hidden parent does not count as showing.
bool resultShowing(const Scene& scene) {
    for (const char* path : kResultPanels)
        if (const SceneObject* o = scene.find(path); o && o->activeInHierarchy()) return true;
    return false;
}

constexpr const char* kRecovery = "Managers/Recovery";

// Each lookup may come back null, for the scene, the object or the component. Whether the bus may
// be moved is left to recover().
void backOnTheRoad(Engine& engine) {
    Scene* scene = engine.scene();
    SceneObject* o = scene ? scene->find(kRecovery) : nullptr;
    if (BackOnTheRoad* recovery = o ? o->get<BackOnTheRoad>() : nullptr) recovery->recover();
}

void stepCameras(Engine& engine) {
    Scene* scene = engine.scene();
    if (!scene) return;
    for (SceneObject* o : scene->allObjects())
        if (auto* camera = o->get<ChaseCamera>())
            camera->distance = GameKeys::nextCameraDistance(camera->distance);
}

}  // namespace

// The comparison is exact, which works because a stepped camera holds a value copied from this
// same list: 12 gives 18, 18 gives 7, and 7 wraps to 12. The iterator is advanced only when the
// value was found, so an unlisted 10 goes straight to 12.
float GameKeys::nextCameraDistance(float distance) {
    auto at = std::find(kCameraDistances.begin(), kCameraDistances.end(), distance);
    if (at == kCameraDistances.end() || ++at == kCameraDistances.end())
        return kCameraDistances.front();
    return *at;
}

void GameKeys::handle(Engine& engine, GameKey key) {
    if (key == GameKey::Camera) return stepCameras(engine);
    if (key == GameKey::Recover) return backOnTheRoad(engine);
    Scene* scene = engine.scene();
    if (!scene || (key == GameKey::Pause && resultShowing(*scene))) return;
    // The path is looked up first, so a scene without the button gets no press at all.
    for (const KeyPress& k : kKeyPresses)
        if (k.key == key && scene->find(k.path)) engine.pressPath(k.path);
}

}  // namespace busline
