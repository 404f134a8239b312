// The SDL audio output: a callback on SDL's audio thread pulls 44100 Hz stereo 16-bit frames
// from the mixer. When no device opens the game says so in one line and runs on in silence.
#include <SDL.h>

#include <string>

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

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// libasound writes every failed probe to stderr, eight lines or more when there is no sound
// card. SDL loads it at run time; opening the same library first, only to hand it a quiet error
// handler, keeps the game free of a link to it. The handle stays open, so the handler does too.
void quietenAlsa() {
  static void* const lib = SDL_LoadObject("libasound.so.2");
  if (!lib) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(lib, "snd_lib_error_set_handler")))
    set(ignoreAlsaError);
}

// One line in place of the library's noise; SDL's reason, when it gives one, for a player whose
// sound should have worked.
bool NoDevice(std::string* why) {
  const char* sdl = SDL_GetError();
  const std::string text = "no sound device, playing without sound";
  if (why) *why = sdl && *sdl ? text + " (" + sdl + ")" : text;
  return false;
}

}  // namespace

bool Mixer::openDevice(std::string* why) {
  if (device_) return true;
  quietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoDevice(why);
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
    return NoDevice(why);
  }
  device_ = std::make_unique<SdlAudioDevice>(id);
  SDL_PauseAudioDevice(id, 0);
  return true;
}

}  // namespace plat
