// The SDL audio output: a callback on SDL's audio thread pulls 44100 Hz stereo 16-bit frames
// from the mixer. When no device opens the game runs on in silence.
#include <SDL.h>

#include "platform/mixer.h"

namespace plat {

namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  ~SdlAudioDevice() override {
    // Closing waits for a running callback, so the mixer is never touched after this.
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

 private:
  SDL_AudioDeviceID id_;
};

void SDLCALL pull(void* user, Uint8* stream, int len) {
  static_cast<Mixer*>(user)->mix(reinterpret_cast<std::int16_t*>(stream), len / 4);
}

}  // namespace

bool Mixer::openDevice() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = pull;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware wants.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device_ = std::make_unique<SdlAudioDevice>(id);
  SDL_PauseAudioDevice(id, 0);
  return true;
}

}  // namespace plat
