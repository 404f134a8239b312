#pragma once
// The software sound mixer: 44100 Hz stereo, channels allocated up front, each holding at most
// one voice. The game sends commands from the main thread; the audio device (when one opens)
// pulls mixed samples on its own thread. Without a device it is silent and can be inspected.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

class Embedded;

namespace SoundFlags {
constexpr unsigned Loop = 1;
}

struct Sound {
  int rate = 44100;
  int channels = 1;                   // 1 or 2
  std::vector<std::int16_t> samples;  // interleaved
  bool loop = false;
  std::int64_t frames() const {
    return channels ? static_cast<std::int64_t>(samples.size()) / channels : 0;
  }
};

// Decodes Ogg Vorbis or WAV (told by content) from the catalogue; null when unknown or broken.
std::unique_ptr<Sound> loadSound(const Embedded& files, const std::string& name,
                                 unsigned flags = 0);
std::unique_ptr<Sound> decodeSound(const std::uint8_t* data, std::size_t len, unsigned flags = 0);

struct Channel;  // opaque; owned by the mixer

// An open audio output that pulls from a mixer; closing it is destroying it. The SDL backend
// makes one, so the core library stays free of any device code.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
};

// What a channel holds, for tests and diagnostics.
struct ChannelInfo {
  const Sound* sound = nullptr;
  bool paused = false;
  bool finished = false;
  double position = 0;  // in source frames
  float volume = 1, pan = 0, rate = 1;
};

class Mixer {
 public:
  static constexpr int kRate = 44100;
  // Frames (2.9 ms) over which a channel's gain moves to a new value. A voice that starts or
  // resumes rises from silence, one that is paused, stopped, cued again or replaced falls to
  // silence, and a change of volume or pan glides: cutting a waveform anywhere but at zero
  // clicks. What the channel reports changes at once; only what is heard takes these frames.
  static constexpr int kFade = 128;

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Opens the audio device (defined by the SDL backend); false, and silence, when none opens,
  // with the line to tell the player in `why` when given. Says nothing itself, and keeps the
  // sound library's noise away.
  bool openDevice(std::string* why = nullptr);
  void closeDevice();
  bool deviceOpen() const { return device_ != nullptr; }

  Channel* allocChannel();                     // volume 1, pan 0, rate 1, no voice
  void cueSound(const Sound* s, Channel* c);   // starts paused at the beginning
  void playSound(const Sound* s, Channel* c);  // starts playing from the beginning
  void pauseChannel(Channel* c);
  void resumeChannel(Channel* c);
  void stopChannel(Channel* c);
  void setChannelVolume(Channel* c, float v);
  void setChannelPan(Channel* c, float p);
  void setChannelRate(Channel* c, float r);
  bool channelPlaying(Channel* c);  // a voice that is playing, not paused and not finished

  // Mixes `frames` stereo frames into `out` (interleaved L R, 16-bit, limited below full scale).
  // Safe to call from the audio thread while commands arrive; it never allocates.
  void mix(std::int16_t* out, int frames);
  ChannelInfo info(Channel* c);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  // Declared after impl_ so it is destroyed first: the device stops pulling before the channels
  // go away.
  std::unique_ptr<AudioDevice> device_;
};

}  // namespace plat
