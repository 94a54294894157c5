// The screens of a level: pause, level complete and level failed. A level
// ends exactly once, through CompleteFun or FailedFun; the first call wins and
// every later one is ignored, so the many callers never check first.
// Completing pays the level's reward into "Points" and may raise the mode's
// unlock counter.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/TextLabel.h"

namespace busline {

template <class D>
class ScriptType;

class GP_UIManager : public Script<GP_UIManager> {
  public:
    static void describe(ScriptType<GP_UIManager>& t);

    static Ref<GP_UIManager> _Instance;

    ObjectRef Complete_Panel;
    ObjectRef Pause_Panel;
    ObjectRef Failed_Panel;
    List<int> CompletePoints;  // reward of each level, by level number
    Ref<TextLabel> CompletePointsText;

    bool completed() const { return iscomplete; }
    bool failed() const { return isfail; }

    void onStart() override;

    void CompleteFun();
    void FailedFun();
    void PauseFun();
    void GamePlayFun(const std::string& command);
    void NextFun();
    void PromoOneFun();
    void PromoTwoFun();
    void PromoThreeFun();

  private:
    bool iscomplete = false;
    bool isfail = false;
    int levelno = 0;
};

}  // namespace busline
