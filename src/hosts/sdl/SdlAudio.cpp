/*
 * Opens SDL's default audio device for the mixer and feeds it from a callback. The constructor
 * reports a failure through `problem` and returns early, and the destructor undoes just the steps
 * that succeeded.
 */
#include "hosts/sdl/SdlAudio.h"

#include "frontend/SoundSynth.h"

namespace busline::sdl {

SdlAudio::SdlAudio(frontend::SoundMixer& mixer, std::string& problem) : mixer_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problem = std::string("no sound: ") + SDL_GetError();
        return;
    }
    started_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = frontend::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudio::callback;
    want.userdata = this;
    // With no changes allowed, SDL converts for the hardware, so the callback can count on mono
    // floats at the mixer's rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        problem = std::string("no sound device: ") + SDL_GetError();
        return;
    }
    // SDL opens devices paused, so the mixer has its lock before the first callback runs.
    mixer_.pulledBy(this);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (device_) {
        SDL_CloseAudioDevice(device_);
        mixer_.pulledBy(nullptr);
    }
    if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::callback(void* self, Uint8* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    audio->mixer_.fill(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}

}  // namespace busline::sdl
