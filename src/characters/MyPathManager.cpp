#include "characters/MyPathManager.h"

#include "platform/core/SceneObject.h"
#include "platform/core/ScriptRegistry.h"
#include "progress/Progress.h"

namespace busline {

namespace {

// Levels above this one have no checkpoints.
constexpr int kLastLevelWithChain = 29;
// A passed checkpoint stays in the scene this long, so its own exit effects can play.
constexpr double kRemovalDelay = 1.0;

}  // namespace

Ref<MyPathManager> MyPathManager::_instance;

void MyPathManager::describe(ScriptType<MyPathManager>& t) {
    t.field("CheckPointManage", &MyPathManager::CheckPointManage)
        .field("CkManagerChilds", &MyPathManager::CkManagerChilds)
        .field("Target", &MyPathManager::Target)
        .field("count", &MyPathManager::count)
        .field("count1", &MyPathManager::count1)
        .field("count2", &MyPathManager::count2)
        .expectLength("CheckPointManage", kLastLevelWithChain + 1)
        .expectFilled("CheckPointManage");
}

void MyPathManager::onCreate() {
    // A chain left from an unloaded scene reads as empty.
    if (!_instance.get()) _instance = Ref<MyPathManager>(this);
    count = 0;
    count1 = 0;
    count2 = progress::storedLevel(engine());
    if (count2 > kLastLevelWithChain) return;
    build();
}

void MyPathManager::build() {
    CkManagerChilds.clear();
    SceneObject& group = *CheckPointManage[count2];
    for (size_t i = 0; i < group.childCount(); ++i) {
        ObjectRef checkpoint = group.childRef(static_cast<long long>(i));
        checkpoint->setActive(false);
        CkManagerChilds.push_back(checkpoint);
        ++count1;
    }
    if (CkManagerChilds.empty()) return;
    CkManagerChilds[0]->setActive(true);
    Target = CkManagerChilds[0];
}

ObjectRef MyPathManager::GoToNextCheckPoint() {
    // Also covers a level without checkpoints, where count1 is 0.
    if (count + 1 >= count1) return Target;
    ObjectRef passed = CkManagerChilds[count];
    passed->setActive(false);
    ++count;
    CkManagerChilds[count]->setActive(true);
    Target = CkManagerChilds[count];
    passed->destroy(kRemovalDelay);
    return Target;
}

}  // namespace busline
