#include "game/GameKeys.h"

#include <algorithm>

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

void stepCameras(Engine& engine) {
    Scene* scene = engine.scene();
    if (!scene) return;
    for (SceneObject* o : scene->allObjects())
        if (auto* camera = o->get<ChaseCamera>())
            camera->distance = GameKeys::nextCameraDistance(camera->distance);
}

}  // namespace

float GameKeys::nextCameraDistance(float distance) {
    auto at = std::find(kCameraDistances.begin(), kCameraDistances.end(), distance);
    if (at == kCameraDistances.end() || ++at == kCameraDistances.end())
        return kCameraDistances.front();
    return *at;
}

void GameKeys::handle(Engine& engine, GameKey key) {
    if (key == GameKey::Camera) return stepCameras(engine);
    for (const KeyPress& k : kKeyPresses) {
        Scene* scene = engine.scene();
        if (k.key == key && scene && scene->find(k.path)) engine.pressPath(k.path);
    }
}

}  // namespace busline
