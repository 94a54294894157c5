// Every sound of the game, made in code: no sound files. A clip is mono
// floating-point samples in -1..1 at kSampleRate. Clip names are the ones
// the scenes' AudioSources give ("horn", "level_music", ...); the recipes:
//
//   horn           two detuned saw waves near 350 and 440 Hz, short attack
//   turbo_blow     a rising sweep of filtered noise
//   voice_message  a short burble of formant-like tones, as a radio voice
//   hl             a bright three-note chime
//   bye            two falling notes
//   door_chime     a soft two-note chime; door_hiss a pneumatic burst of noise
//   passengers     murmur: slow noise through a voice-band filter
//   wash           sprayed water: dense high noise with a slow swell
//   aeroplane      a low drone with a beat
//   menu_theme     a calm pentatonic loop; level_music a brighter one
//
// The engine note is no clip: EngineNote makes it as it plays, its pitch
// following the engine's speed and its loudness the throttle.
#pragma once

#include <string_view>
#include <vector>

namespace busline::frontend {

inline constexpr int kSampleRate = 44100;

struct Clip {
    std::vector<float> samples;
    bool music = false;  // mixed well below the effects
};

// False for a name no recipe makes.
bool synthesise(std::string_view name, Clip& clip);

class EngineNote {
  public:
    // Adds `count` samples of the note at `hertz` (about 40 to 120) with
    // `loudness` 0..1 to `out`; the pitch glides to a new value, never jumps.
    void render(float* out, int count, float hertz, float loudness);

  private:
    float phase_ = 0.0f, sub_ = 0.0f;
    float hertz_ = 40.0f, loudness_ = 0.0f;
    unsigned noise_ = 12345u;
    float filtered_ = 0.0f;
};

// The engine's fundamental for a speed and a throttle.
float engineHertz(float speedKmh, float throttle);

}  // namespace busline::frontend
