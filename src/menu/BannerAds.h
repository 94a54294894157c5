// Places the ads while the object it sits on (a panel or screen) is shown:
// showing it clears every banner, puts up its own three and a full-screen
// ad; hiding it takes every banner down. A panel opened twice shows the
// full-screen ad twice.
#pragma once

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class BannerAds : public Script<BannerAds> {
  public:
    static void describe(ScriptType<BannerAds>& t);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace busline
