// "Back on the road": a bus that has stood still off the road for two
// seconds is put back on the driving line at the last checkpoint it
// reached (the level's start before the first), facing the next one, as a
// driving game's recovery does. The player asks for it by the recovery key
// or the pause screen's button, both through the input stream; it is the
// one way play moves the bus other than by its vehicle.
//
// The road is where the level's road surface lies ("Props/Scenery/Road" of
// the level's root, one box per stretch); the checkpoint reached last is
// the one the chain showed before the current one (the level's group under
// "Checkpoints" shows one at a time). A checkpoint at the kerbside (a stop's
// pick-up point) puts the bus on the road beside it.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class BackOnTheRoad : public Script<BackOnTheRoad> {
  public:
    static void describe(ScriptType<BackOnTheRoad>& t);

    float standstillSeconds = 2.0f;  // standing still this long off the road allows it
    float standstillSpeed = 0.3f;    // metres per second below which the bus stands

    void fixedUpdate() override;
    // Puts the bus back when it may be; otherwise nothing moves.
    void recover();
    // The bus stands still off the road, long enough.
    bool mayRecover() const;

  private:
    SceneObject* level() const;
    SceneObject* currentCheckpoint() const;
    bool onRoad(Vec3 p) const;
    // The nearest place to `p` where the whole bus stands on the road surface.
    Vec3 onTheRoadNear(Vec3 p) const;

    ObjectRef shown_;     // the checkpoint shown when last looked
    Vec3 reached_{0.0f};  // where the last reached checkpoint stood
    bool hasReached_ = false;
    double still_ = 0.0;  // seconds the bus has stood still
};

}  // namespace busline
