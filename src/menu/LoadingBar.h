// The progress bar of a loading screen. Every frame it is shown it moves the
// slider one step on and writes the value with a percent sign ("37 % ").
// It counts frames, not time; the slider's own range stops it when full.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/core/Script.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace busline {

template <class D>
class ScriptType;

class LoadingBar : public Script<LoadingBar> {
  public:
    static void describe(ScriptType<LoadingBar>& t);

    Ref<Slider> Loading_Slidr;
    Ref<TextLabel> Loading_Text;

    void update() override;

    // The value in its shortest plain decimal form, then " % ": 37 reads
    // "37 % ", 37.5 reads "37.5 % ".
    static std::string progressText(float value);
};

}  // namespace busline
