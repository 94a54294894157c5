// A recorded run: what it was started on, and every input the engine polled,
// in order (docs/recording.md gives the file format). The header is what a
// replay needs to start the same game: the content's hash, the level and bus
// it was started for, every stored setting at the start and the frame time.
// Only the input stream drives a recorded run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/InputSource.h"

namespace busline {

struct RecordingHeader {
    static constexpr int kVersion = 1;

    int version = kVersion;
    uint64_t content = 0;  // ContentHash of the content folder
    int level = 0;
    int bus = 0;
    std::string startScene;  // empty: the launch scene, position 0 of the scene list
    double frameTime = 1.0 / 60.0;
    std::vector<std::pair<std::string, int32_t>> settings;  // sorted by key
    // Empty: the input stream alone drove the run. Otherwise "scenario FILE
    // HASH": a scenario's steps drove it besides the stream (busline play's road).
};

struct PollRecord {
    bool step = true;              // a step poll; false: a frame poll (no step ran)
    unsigned long long frame = 0;  // the engine's frame count when polled
    StepInput input;
};

struct Recording {
    RecordingHeader header;
    std::vector<PollRecord> polls;
    uint64_t finalHash = 0;  // the game's state hash when the run ended
};

}  // namespace busline
