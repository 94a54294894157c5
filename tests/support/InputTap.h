// Every step's input on its way from a source to the engine, in order: a
// test reads what the game was given.
#pragma once

#include <vector>

#include "platform/core/InputSource.h"

namespace busline::test {

class InputTap : public InputSource {
  public:
    explicit InputTap(InputSource& from) : from_(from) {}
    void poll(const Engine& engine, StepInput& out) override {
        from_.poll(engine, out);
        seen.push_back(out);
    }
    std::vector<StepInput> seen;

  private:
    InputSource& from_;
};

}  // namespace busline::test
