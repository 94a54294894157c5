// The page's Web Audio worklet pulls the game's sound: the front end's mixer
// makes mono samples at its own rate (SoundSynth.h), the page plays
// interleaved stereo at its context's rate, so each pull is resampled
// (linearly: the mixer's sounds are made in code and hold little above
// the range a phone's speaker plays) and doubled into both channels.
// While the page is hidden it plays silence and the mixer stands still, so a
// sound goes on where it was when the page comes back.
#pragma once

#include <vector>

namespace busline::frontend {
class SoundMixer;
}

namespace busline::browser {

class PageAudio {
  public:
    explicit PageAudio(frontend::SoundMixer& mixer) : mixer_(mixer) {}

    // Plays at the page's `sampleRate` from now on; false (and silence) for
    // a rate no audio context has (under 8 kHz or over 384 kHz).
    bool open(int sampleRate);
    bool isOpen() const { return step_ > 0.0; }
    // `frames` stereo frames, left and right interleaved; valid until the
    // next pull. Silence before open(), while muted, and for a count under 1.
    const float* pull(int frames);
    void setMuted(bool muted) { muted_ = muted; }

  private:
    frontend::SoundMixer& mixer_;
    double step_ = 0.0;  // mixer samples per page frame
    double at_ = 0.0;    // where the next page frame falls, from source_[0]
    std::vector<float> source_;  // mixer samples not yet passed, from the one at or before at_
    std::vector<float> out_;
    bool muted_ = false;
};

}  // namespace busline::browser
