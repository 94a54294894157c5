/*
 * Computes sound samples from oscillators, filtered noise and envelopes. synthesise finds a name
 * in the recipe table, runs its function to fill a whole clip, then scales the clip down if it is
 * too loud. EngineNote works differently: it adds to a buffer piece by piece and keeps its phases,
 * filter and gliding values between calls, so one stretch must be rendered after another on the
 * same object.
 */
#include "frontend/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace busline::frontend {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kRate = float(kSampleRate);
constexpr float kPeak = 0.9f;

// A small deterministic noise source: the same clip every run.
class Noise {
  public:
    float next() {
        // Unsigned overflow wraps, which the generator relies on. Its low bits repeat soonest, so
        // the next line drops 8 of them and maps the other 24 to -1 up to just under 1.
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) / float(1u << 23) - 1.0f;
    }

  private:
    unsigned state_ = 22222u;
};

std::vector<float> silence(float seconds) {
    return std::vector<float>(size_t(seconds * kRate), 0.0f);
}

float saw(float phase) {
    // The phase counts cycles, not radians: 0.25 gives 0.5, 0.5 drops to -1 and 0.75 gives -0.5.
    return 2.0f * (phase - std::floor(phase + 0.5f));
}

float envelope(float t, float attack, float length, float release) {
    if (t < attack) return t / attack;
    // With a length of 0.7 and a release of 0.08, t = 0.66 gives 0.04 / 0.08 = 0.5.
    if (t > length - release) return std::max(0.0f, (length - t) / release);
    return 1.0f;
}

// A soft bell-like note added into `out` from `start` seconds.
void bell(std::vector<float>& out, float start, float hertz, float seconds, float gain) {
    const size_t from = size_t(start * kRate);
    for (size_t i = 0; i < size_t(seconds * kRate) && from + i < out.size(); ++i) {
        const float t = float(i) / kRate;
        // Falls to e^-5, under 1 %, by the note's end whatever its length. The factor t * 200
        // below ramps the first 5 ms, so the note starts without a click.
        const float decay = std::exp(-t * 5.0f / seconds);
        out[from + i] +=
            gain * decay * std::min(1.0f, t * 200.0f) *
            (std::sin(kTwoPi * hertz * t) + 0.3f * std::sin(kTwoPi * 2.0f * hertz * t));
    }
}

std::vector<float> horn() {
    std::vector<float> out = silence(0.7f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate;
        // The 349 and 352 Hz waves drift in and out of step three times a second.
        const float v = saw(349.0f * t) + saw(441.0f * t) + 0.5f * saw(352.0f * t);
        out[i] = 0.22f * v * envelope(t, 0.02f, 0.7f, 0.08f);
    }
    return out;
}

std::vector<float> sweep(float seconds, float fromHz, float toHz, float gain) {
    std::vector<float> out = silence(seconds);
    Noise noise;
    float low = 0.0f, band = 0.0f;
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate;
        const float cutoff = fromHz + (toHz - fromHz) * (t / seconds);
        // A state-variable filter: its band output is the swept hiss.
        const float f = 2.0f * std::sin(3.14159f * std::min(cutoff, 8000.0f) / kRate);
        // Uses low and band from the sample before; band is then updated ahead of low, which takes
        // in the new band. The 0.5 is the damping: a smaller value would ring more sharply round
        // the cutoff.
        const float high = noise.next() - low - 0.5f * band;
        band += f * high;
        low += f * band;
        out[i] = gain * band * envelope(t, 0.05f, seconds, seconds * 0.3f);
    }
    return out;
}

std::vector<float> voice() {
    std::vector<float> out = silence(1.6f);
    const float syllables[] = {220, 260, 200, 240, 280, 210, 190, 250};
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate;
        // The cap at 7 keeps rounding near the end from reading past the eight syllables.
        const int s = std::min(int(t / 0.2f), 7);
        const float local = t - float(s) * 0.2f;
        const float pitch = syllables[s];
        const float carrier = saw(pitch * t);
        const float formant = std::sin(kTwoPi * 700.0f * t) * 0.5f + 0.5f;
        // The half sine is zero where syllables meet, which hides the carrier's jump in pitch and
        // phase. At t = 0.5 the third syllable, 200 Hz, is at its loudest.
        out[i] = 0.18f * carrier * formant * std::sin(3.14159f * std::min(local / 0.2f, 1.0f));
    }
    return out;
}

std::vector<float> chime(std::initializer_list<float> notes, float step, float length) {
    std::vector<float> out = silence(length);
    float at = 0.0f;
    for (float n : notes) {
        // Each note rings to the end of the clip, so later ones are shorter: steps of 0.12 in 0.9
        // seconds give 0.9, 0.78 and 0.66.
        bell(out, at, n, length - at, 0.3f);
        at += step;
    }
    return out;
}

// `swell` counts swells per clip, not per second: 5 in a 3 second clip is one every 0.6 seconds.
std::vector<float> loopedNoise(float seconds, float cutoff, float swell, float gain) {
    std::vector<float> out = silence(seconds);
    Noise noise;
    float low = 0.0f;
    // The share of the gap to the new noise value that a one-pole low-pass closes per sample:
    // about 0.07 for a cutoff of 500 Hz, 0.58 for 6000.
    const float f = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate;
        low += f * (noise.next() - low);
        // A whole number of swells per loop, so the loop joins up.
        out[i] = gain * low * (0.7f + 0.3f * std::sin(kTwoPi * swell * t / seconds));
    }
    return out;
}

std::vector<float> drone() {
    std::vector<float> out = silence(4.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = float(i) / kRate;
        // Four seconds hold whole cycles of every part (340, 344 and 4), so the loop joins without
        // a click.
        out[i] = 0.15f * (saw(85.0f * t) + saw(86.0f * t)) * (0.8f + 0.2f * std::sin(kTwoPi * t));
    }
    return out;
}

// A pentatonic loop: a melody over a bass, `beats` long at `tempo`.
std::vector<float> music(const int* melody, int beats, float tempo, float root, float brightness) {
    static constexpr int kPentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16};
    const float beat = 60.0f / tempo;
    std::vector<float> out = silence(float(beats) * beat);
    for (int b = 0; b < beats; ++b) {
        // Melodies have 16 steps and repeat after that; -1 is a rest, other values index
        // kPentatonic and must stay within 0..7.
        const int step = melody[b % 16];
        if (step >= 0) {
            // Semitones above the root: step 3 is 7 semitones, so a root of 261.6 gives about 392
            // Hz.
            const float hz = root * std::pow(2.0f, float(kPentatonic[step]) / 12.0f);
            bell(out, float(b) * beat, hz, beat * 1.8f, 0.22f);
            if (brightness > 0.0f) bell(out, float(b) * beat, hz * 2.0f, beat, 0.08f * brightness);
        }
        if (b % 4 == 0) {
            // The bass alternates every four beats between the octave below the root and the fifth
            // above that: 130.8 and 196 Hz for a root of 261.6.
            const float bass = root * 0.5f * (b % 8 == 0 ? 1.0f : 1.4983f);
            bell(out, float(b) * beat, bass, beat * 3.5f, 0.25f);
        }
    }
    // The tail of the last notes would click at the loop's seam.
    const size_t fade = size_t(0.05f * kRate);
    // Runs backwards from the last sample, which becomes exactly 0.
    for (size_t i = 0; i < fade && i < out.size(); ++i) out[out.size() - 1 - i] *= float(i) / fade;
    return out;
}

constexpr int kMenuMelody[16] = {0, -1, 2, -1, 4, -1, 3, 2, 1, -1, 2, -1, 0, -1, -1, -1};
constexpr int kLevelMelody[16] = {0, 2, 4, 5, 4, 2, 3, 4, 5, 7, 5, 4, 3, 2, 1, -1};

struct Recipe {
    std::string_view name;
    bool music;
    std::vector<float> (*make)();
};

const Recipe kRecipes[] = {
    {"horn", false, horn},
    {"turbo_blow", false, [] { return sweep(1.2f, 300.0f, 6000.0f, 0.9f); }},
    {"voice_message", false, voice},
    {"hl", false,
     [] {
         return chime({659.0f, 784.0f, 1047.0f}, 0.12f, 0.9f);
     }},
    {"bye", false,
     [] {
         return chime({784.0f, 523.0f}, 0.25f, 0.9f);
     }},
    {"door_chime", false,
     [] {
         return chime({880.0f, 698.0f}, 0.3f, 1.0f);
     }},
    {"door_hiss", false, [] { return sweep(0.6f, 4000.0f, 2500.0f, 0.8f); }},
    {"passengers", false, [] { return loopedNoise(3.0f, 500.0f, 5.0f, 0.5f); }},
    {"wash", false, [] { return loopedNoise(2.0f, 6000.0f, 3.0f, 0.45f); }},
    {"aeroplane", false, drone},
    {"menu_theme", true, [] { return music(kMenuMelody, 32, 84.0f, 261.6f, 0.0f); }},
    {"level_music", true, [] { return music(kLevelMelody, 32, 120.0f, 293.7f, 1.0f); }},
};

}  // namespace

// An unknown name returns false and leaves `clip` untouched.
bool synthesise(std::string_view name, Clip& clip) {
    for (const Recipe& r : kRecipes)
        if (r.name == name) {
            clip.samples = r.make();
            clip.music = r.music;
            // Recipes sum several parts; none may go past the mixer's headroom.
            float peak = 0.0f;
            // Clips are only turned down, never up: a peak of 1.2 scales every sample by 0.75, and
            // a quiet or silent clip stays as made.
            for (float v : clip.samples) peak = std::max(peak, std::abs(v));
            if (peak > kPeak)
                for (float& v : clip.samples) v *= kPeak / peak;
            return true;
        }
    return false;
}

float engineHertz(float speedKmh, float throttle) {
    // Reversing sounds like driving forward, and the pitch stops rising at 90 km/h. At 45 km/h and
    // half throttle the note is 40 + 35 + 5 = 80 Hz.
    const float speed = std::clamp(std::abs(speedKmh) / 90.0f, 0.0f, 1.0f);
    return 40.0f + 70.0f * speed + 10.0f * std::clamp(throttle, 0.0f, 1.0f);
}

void EngineNote::render(float* out, int count, float hertz, float loudness) {
    // A per-sample step with a time constant of 0.08 seconds: about 63 % of a change is made in
    // that time, so neither pitch nor loudness clicks.
    const float glide = 1.0f - std::exp(-1.0f / (0.08f * kRate));
    for (int i = 0; i < count; ++i) {
        hertz_ += (hertz - hertz_) * glide;
        loudness_ += (loudness - loudness_) * glide;
        phase_ += hertz_ / kRate;
        // The octave below needs a phase of its own: half of the wrapped phase_ would jump back
        // before its cycle was done.
        sub_ += hertz_ * 0.5f / kRate;
        phase_ -= std::floor(phase_);
        sub_ -= std::floor(sub_);
        noise_ = noise_ * 1664525u + 1013904223u;
        filtered_ += 0.05f * ((float(noise_ >> 8) / float(1u << 23) - 1.0f) - filtered_);
        // High for 30 % of the cycle at 1 and low for 70 % at -0.4, which nearly cancels to a mean
        // of 0.02.
        const float pulse = phase_ < 0.3f ? 1.0f : -0.4f;
        const float v = 0.45f * saw(phase_) + 0.3f * pulse + 0.35f * saw(sub_) + 0.4f * filtered_;
        out[i] += 0.25f * loudness_ * v;
    }
}

}  // namespace busline::frontend
