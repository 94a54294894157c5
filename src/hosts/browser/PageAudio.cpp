#include "hosts/browser/PageAudio.h"

#include <algorithm>
#include <cmath>

#include "frontend/SoundMixer.h"
#include "frontend/SoundSynth.h"

namespace busline::browser {

namespace {

constexpr int kLeastRate = 8000;
constexpr int kMostRate = 384000;
// A pull larger than this (ten seconds at 48 kHz) is no audio quantum.
constexpr int kMostFrames = 480000;

}  // namespace

bool PageAudio::open(int sampleRate) {
    if (sampleRate < kLeastRate || sampleRate > kMostRate) {
        step_ = 0.0;
        return false;
    }
    step_ = double(frontend::kSampleRate) / double(sampleRate);
    return true;
}

const float* PageAudio::pull(int frames) {
    frames = std::clamp(frames, 0, kMostFrames);
    out_.assign(size_t(frames) * 2 + 2, 0.0f);  // never empty: a pointer to give
    if (!isOpen() || muted_ || frames == 0) return out_.data();
    // The mixer samples this pull reads between: up to the one after the last frame's.
    const size_t needed = size_t(std::floor(at_ + double(frames - 1) * step_)) + 2;
    if (source_.size() < needed) {
        const size_t had = source_.size();
        source_.resize(needed);
        mixer_.fill(source_.data() + had, int(needed - had));
    }
    for (int i = 0; i < frames; ++i) {
        const double position = at_ + double(i) * step_;
        const size_t k = size_t(position);
        const float t = float(position - double(k));
        const float v = source_[k] + (source_[k + 1] - source_[k]) * t;
        out_[size_t(i) * 2] = out_[size_t(i) * 2 + 1] = v;
    }
    const double next = at_ + double(frames) * step_;
    const size_t used = std::min(size_t(next), source_.size() - 1);
    source_.erase(source_.begin(), source_.begin() + long(used));
    at_ = next - double(used);
    return out_.data();
}

}  // namespace busline::browser
