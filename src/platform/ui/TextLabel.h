// An on-screen text label.
#pragma once

#include <string>

#include "platform/core/Script.h"

namespace busline {

template <class D>
class ScriptType;

class TextLabel : public Script<TextLabel> {
  public:
    static void describe(ScriptType<TextLabel>& t);
    std::string text;
};

}  // namespace busline
