// Scenes for the walker and chain tests, built in code. The level
// controller is only the blackboard here (the bus number, the overlay and
// cameras), so it sits on an inactive object and is registered by hand.
#pragma once

#include <string>
#include <vector>

#include "characters/CharacterScripts.h"
#include "harness/HeadlessRunner.h"
#include "level/GameManager.h"
#include "level/LevelScripts.h"
#include "platform/core/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/ScriptRegistry.h"

namespace busline::test {

inline void registerCharacterTestScripts(ScriptRegistry& r) {
    registerLevelScripts(r);
    registerCharacterScripts(r);
}

// A level controller that never starts, holding the bus number the walkers read.
inline GameManager& addBlackboard(Scene& s, int busNo) {
    SceneObject& o = s.createObject("Blackboard");
    o.setActive(false);
    GameManager& gm = o.add<GameManager>();
    gm.BusNo = busNo;
    GameManager::_Instance = Ref<GameManager>(&gm);
    return gm;
}

// Point objects at the given positions, under a root object of their own.
// Assign them to a list's items, so the list keeps its field name for reports.
inline std::vector<ObjectRef> addPoints(Scene& s, const std::string& name,
                                        std::vector<Vec3> positions) {
    SceneObject& group = s.createObject(name);
    std::vector<ObjectRef> points;
    for (size_t i = 0; i < positions.size(); ++i) {
        SceneObject& p = group.createChild(name + std::to_string(i));
        p.setPosition(positions[i]);
        points.push_back(ObjectRef(&p));
    }
    return points;
}

}  // namespace busline::test
