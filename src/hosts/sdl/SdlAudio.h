// SDL's default audio device, pulling mono float samples from the front
// end's mixer on SDL's audio thread.
#pragma once

#include <SDL.h>

#include <string>

#include "frontend/SoundMixer.h"

namespace busline::sdl {

class SdlAudio : public frontend::AudioLock {
  public:
    // Opens the device for `mixer`; without one the game plays silent and
    // `problem` says why.
    SdlAudio(frontend::SoundMixer& mixer, std::string& problem);
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    void lock() override { SDL_LockAudioDevice(device_); }
    void unlock() override { SDL_UnlockAudioDevice(device_); }

  private:
    static void callback(void* self, Uint8* stream, int bytes);

    frontend::SoundMixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    bool started_ = false;
};

}  // namespace busline::sdl
