/*
 * Drives an engine by hand with a chosen frame time, either one it owns or one lent to it.
 * Everything goes through engine_, so both cases behave alike, and the lookups by path share
 * object() as their one check for a missing scene or object.
 */
#include "harness/HeadlessRunner.h"

#include "platform/PlatformComponents.h"
#include "platform/core/Collider.h"
#include "platform/ui/Button.h"

namespace busline {

HeadlessRunner::HeadlessRunner(const Registration& registerScripts, SettingsStore store,
                               EngineOptions options) {
    registerPlatformComponents(registry_);
    if (registerScripts) registerScripts(registry_);
    // The engine is given registry_, which is declared before owned_ and so is destroyed after it.
    owned_ = std::make_unique<Engine>(registry_, std::move(store), options);
    engine_ = owned_.get();
}

void HeadlessRunner::loadScene(const std::string& name, std::function<void(Scene&)> build) {
    engine_->registerScene(name, [build = std::move(build)](Scene& s, std::vector<std::string>&) {
        build(s);
        return true;
    });
    engine_->loadScene(name);
    // Registering and asking for the load is not enough; this frame makes the scene live.
    frames(1);
}

void HeadlessRunner::frames(int count) {
    engine_->stepFrames(count, frameTime_);
}

void HeadlessRunner::seconds(double seconds) {
    engine_->stepGameSeconds(seconds, frameTime_);
}

void HeadlessRunner::physicsSteps(int count) {
    const double speed = engine_->clock().speed();
    // Undoes the clock's speed: at speed 0.5 a step of 0.02 needs a frame of 0.04. At speed 0 no
    // frame length gives game time, so the ordinary one is used and the division avoided.
    const double frame = speed > 0.0 ? engine_->options().fixedStep / speed : frameTime_;
    engine_->stepFrames(count, frame);
}

SceneObject& HeadlessRunner::object(std::string_view path) const {
    Scene* scene = engine_->scene();
    SceneObject* o = scene ? scene->find(path) : nullptr;
    if (!o) raiseContentError("no object at \"" + std::string(path) + "\" in the current scene");
    return *o;
}

bool HeadlessRunner::press(std::string_view path) {
    // A missing object raises an error here, so false is left to mean a refused press.
    return component<Button>(path).press();
}

void HeadlessRunner::beginOverlap(std::string_view a, std::string_view b) {
    engine_->contacts().beginManual(component<Collider>(a), component<Collider>(b));
}

void HeadlessRunner::endOverlap(std::string_view a, std::string_view b) {
    engine_->contacts().endManual(component<Collider>(a), component<Collider>(b));
}

}  // namespace busline
