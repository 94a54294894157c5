// Plays a recording's polls back in order. Each poll must come as it was
// recorded (a step poll or a frame poll, in the same frame); the first one
// that does not means the game went another way than the recorded run, and
// from then on the replay gives no input and problem() says where.
#pragma once

#include <string>
#include <vector>

#include "platform/core/InputSource.h"
#include "recording/Recording.h"

namespace busline {

class ReplayInput : public InputSource {
  public:
    ReplayInput(const std::vector<PollRecord>& polls, std::string file)
        : polls_(polls), file_(std::move(file)) {}

    void poll(const Engine& engine, StepInput& out) override;
    bool finished() const { return next_ == polls_.size(); }
    size_t played() const { return next_; }
    const std::string& problem() const { return problem_; }

  private:
    const std::vector<PollRecord>& polls_;
    std::string file_;
    size_t next_ = 0;
    std::string problem_;
};

}  // namespace busline
