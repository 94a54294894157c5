// An animator reduced to what the scripts drive: named boolean flags
// ("Open", "Walk", "WingsOpen", ...). The animations behind them are content.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class Animator : public Script<Animator> {
  public:
    static void describe(ScriptType<Animator>& t);

    void setBool(std::string_view flag, bool value);
    // False for a flag never set.
    bool getBool(std::string_view flag) const;
    // How many times a flag has been set, for tests that must see a flag go
    // up and down within one frame.
    int setCount(std::string_view flag) const;
    const std::map<std::string, bool, std::less<>>& flags() const { return flags_; }

  private:
    std::map<std::string, bool, std::less<>> flags_;
    std::map<std::string, int, std::less<>> sets_;
};

}  // namespace busline
