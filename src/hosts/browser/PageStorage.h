// The settings blob in the browser's storage (localStorage, under the key
// "busline.settings"), reached through the page's imports. The calls are
// given as a table so that the same code runs on the page's functions in
// the module and on a stand-in in the desktop's tests.
#pragma once

#include <string>
#include <string_view>

#include "platform/services/SettingsBlob.h"

namespace busline::browser {

// The page's storage functions, as web-abi's `busline` imports define them.
struct PageStorageCalls {
    int (*size)();                            // bytes of the blob; -1: none
    int (*read)(char* to, int capacity);      // bytes copied; -1 none, -2 capacity too small
    int (*write)(const char* from, int len);  // 1 saved, 0 refused (full or blocked)
    int (*moveAside)();                       // 1 moved to "busline.settings.corrupt-N"
};

class PageStorage : public SettingsBlobHost {
  public:
    explicit PageStorage(PageStorageCalls calls) : calls_(calls) {}

    std::string name() const override { return "the browser's storage"; }
    bool read(std::string& blob, bool& present, std::string& problem) override;
    bool write(std::string_view blob, std::string& problem) override;
    bool moveAside(std::string& movedTo, std::string& problem) override;

  private:
    PageStorageCalls calls_;
};

}  // namespace busline::browser
