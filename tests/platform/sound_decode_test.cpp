/*
 * Builds sound files in memory and checks what plat::decodeSound and plat::loadSound make of them.
 * makeWav assembles WAV files byte by byte from tone samples, and encodeOgg encodes Ogg Vorbis
 * files through libvorbis, so each test knows the exact samples, channels and rate that went in.
 * WAV results are compared sample for sample. Lossy Ogg results are compared by per-channel
 * correlation with the source tone. The remaining tests feed in unsupported formats, truncations,
 * corrupted size fields and random byte damage, and expect null, or at most a well-formed sound
 * where the damage is random or cuts into Ogg audio.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/files.h"
#include "platform/mixer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, low byte first, keeping only the low 16 bits of v: 0x1234 gives 34 12, and a
// sample of -1 gives FF FF.
void put16(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so 0x00010002 is written as 02 00 01 00.
void put32(Bytes& b, std::uint32_t v) {
  put16(b, static_cast<int>(v & 0xFFFF));
  put16(b, static_cast<int>(v >> 16));
}
// Copies exactly four characters and no terminator, so tag must point at four readable bytes.
void putTag(Bytes& b, const char* tag) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(tag[k]));
}

// The tests brace-initialise this by position as {channels, rate, format, bits, junkBeforeFmt};
// the defaults give a mono 44100 Hz, format 1, 16-bit file.
struct WavSpec {
  int channels = 1, rate = 44100, format = 1, bits = 16;
  bool junkBeforeFmt = false;
};

// Without the LIST chunk the header is 44 bytes, with the data tag at offset 36 and its size at
// 40, which the rejection test patches. The samples are always written as 16-bit values whatever
// bits says; only the header fields follow the spec.
Bytes makeWav(const std::vector<std::int16_t>& samples, const WavSpec& w) {
  Bytes b;
  b.reserve(64 + samples.size() * 2);
  putTag(b, "RIFF");
  // The RIFF size counts everything after its own 8 bytes: 300 mono frames make 44 + 600 = 644
  // bytes, so 636 goes here.
  put32(b, 0);  // patched below
  putTag(b, "WAVE");
  if (w.junkBeforeFmt) {  // an odd-sized chunk the reader must skip, with its pad byte
    putTag(b, "LIST");
    // Declared size 3 plus the pad byte makes the chunk 12 bytes in the file, so fmt starts at
    // offset 24 instead of 12.
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
  }
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, w.format);
  put16(b, w.channels);
  put32(b, static_cast<std::uint32_t>(w.rate));
  // Byte rate and block align come from the spec: stereo 48000 Hz at 16 bits gives 192000 bytes
  // per second and 4 bytes per frame.
  put32(b, static_cast<std::uint32_t>(w.rate * w.channels * w.bits / 8));
  put16(b, w.channels * w.bits / 8);
  put16(b, w.bits);
  putTag(b, "data");
  put32(b, static_cast<std::uint32_t>(samples.size() * 2));
  for (std::int16_t s : samples) put16(b, s);
  const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

// Channel 0 carries 440 Hz at amplitude 12000 and, only when channels is 2, channel 1 carries 660
// Hz at 6000, interleaved per frame. Because the two tones differ, a swapped or mixed channel
// shows up in the correlation check. Any other channel count yields one sample per frame.
std::vector<std::int16_t> tone(int frames, int channels, int rate) {
  std::vector<std::int16_t> v;
  for (int f = 0; f < frames; ++f) {
    v.push_back(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * f / rate)));
    if (channels == 2)
      v.push_back(static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * 660 * f / rate)));
  }
  return v;
}

// Encodes interleaved 16-bit samples to Ogg Vorbis in memory.
Bytes encodeOgg(const std::vector<std::int16_t>& samples, int channels, int rate) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // This is quality 0.5 on libvorbis's VBR scale; a failure is recorded as a non-fatal
  // expectation, so encoding carries on.
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.5f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);

  Bytes out;
  auto writePage = [&](const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet h, hc, hcode;
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  // The three header packets are flushed onto pages of their own before any audio, so the first
  // audio packet starts a new page.
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og)) writePage(og);

  // Frames are whole interleaved groups; a trailing partial frame would be dropped.
  const long frames = static_cast<long>(samples.size()) / channels;
  long done = 0;
  bool eos = false;
  while (!eos) {
    // At most 1024 frames go in per call: 5512 frames give five blocks of 1024, one of 392, and
    // then n is 0 on every later pass.
    const long n = std::min<long>(1024, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long f = 0; f < n; ++f)
        for (int c = 0; c < channels; ++c)
          buf[c][f] = samples[(done + f) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      done += n;
    } else {
      // Writing zero frames marks the end of input; the outer loop keeps draining until a page
      // flagged end-of-stream has been written.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          writePage(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Released in reverse order of initialisation.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Normalised correlation of channel `c` of the decoded sound with the same channel of `ref`.
double correlation(const plat::Sound& s, const std::vector<std::int16_t>& ref, int c) {
  // This is the cosine of the angle between the decoded and reference channel, without removing
  // means; an all-silent channel gives 0/0, a NaN that fails any comparison.
  double xy = 0, xx = 0, yy = 0;
  // Compares only the frames both have, and indexes ref with the decoded channel count, so ref
  // must be interleaved the same way.
  const std::int64_t n = std::min<std::int64_t>(s.frames(), ref.size() / s.channels);
  for (std::int64_t f = 0; f < n; ++f) {
    const double x = s.samples[f * s.channels + c], y = ref[f * s.channels + c];
    xy += x * y;
    xx += x * x;
    yy += y * y;
  }
  return xy / std::sqrt(xx * yy);
}

TEST(DecodeWav, MonoAndStereoAtTheirOwnRates) {
  struct Case {
    WavSpec spec;
  } cases[] = {{{1, 44100}}, {{2, 48000}}, {{2, 22050, 1, 16, true}}};
  // The cases are mono 44100, stereo 48000, and stereo 22050 with an odd-sized LIST chunk before
  // fmt; each must round-trip its samples exactly and carry the Loop flag into loop.
  for (const Case& c : cases) {
    const auto samples = tone(300, c.spec.channels, c.spec.rate);
    const Bytes wav = makeWav(samples, c.spec);
    auto s = plat::decodeSound(wav.data(), wav.size(), plat::SoundFlags::Loop);
    ASSERT_TRUE(s) << c.spec.channels << " " << c.spec.rate;
    EXPECT_EQ(s->channels, c.spec.channels);
    EXPECT_EQ(s->rate, c.spec.rate);
    EXPECT_EQ(s->frames(), 300);
    EXPECT_EQ(s->samples, samples);
    EXPECT_TRUE(s->loop);
  }
}

TEST(DecodeWav, RejectsWhatItCannotPlayAndMalformedData) {
  const auto samples = tone(100, 1, 44100);
  const Bytes good = makeWav(samples, {});
  ASSERT_TRUE(plat::decodeSound(good.data(), good.size()));

  // Each header is well formed but names something unsupported; the 8-bit case still holds 16-bit
  // sample bytes, so only its header declares 8 bits.
  std::vector<Bytes> bad = {
      makeWav(samples, {1, 44100, 3, 16}),  // float samples
      makeWav(samples, {1, 44100, 1, 8}),   // 8-bit
      makeWav(samples, {3, 44100}),         // three channels
      makeWav(samples, {1, 0}),             // no rate
      makeWav({}, {}),                      // no frames
  };
  // Truncated at every length through the headers and into the data.
  for (std::size_t len : {std::size_t{0}, std::size_t{4}, std::size_t{12}, std::size_t{30},
                          std::size_t{43}, std::size_t{44}, good.size() - 1})
    bad.emplace_back(good.begin(), good.begin() + static_cast<long>(len));
  // The truncations above stop before, inside or at the end of the 44-byte header, or one byte
  // short of the declared data; offset 40 is the data chunk's size field.
  Bytes huge = good;  // a data chunk that claims 4 GB
  std::memset(huge.data() + 40, 0xFF, 4);
  bad.push_back(huge);
  Bytes noData = good;
  // Offset 36 holds the data tag; renaming it leaves the file without a data chunk.
  std::memcpy(noData.data() + 36, "dat ", 4);
  bad.push_back(noData);

  for (std::size_t k = 0; k < bad.size(); ++k)
    EXPECT_EQ(plat::decodeSound(bad[k].data(), bad[k].size()), nullptr) << "case " << k;
}

TEST(DecodeOgg, MonoAndStereoAtTheGameRates) {
  struct Case {
    int channels, rate;
  } cases[] = {{1, 11025}, {1, 22050}, {2, 44100}};
  for (const Case& c : cases) {
    // A quarter second, rounded down: 11025 / 4 gives 2756 frames, which must come back exactly
    // despite the lossy coding.
    const int frames = c.rate / 4;
    const auto samples = tone(frames, c.channels, c.rate);
    const Bytes ogg = encodeOgg(samples, c.channels, c.rate);
    auto s = plat::decodeSound(ogg.data(), ogg.size());
    ASSERT_TRUE(s) << c.channels << " " << c.rate;
    EXPECT_EQ(s->channels, c.channels);
    EXPECT_EQ(s->rate, c.rate);
    EXPECT_EQ(s->frames(), frames);
    // No flags were passed, so the sound must not loop.
    EXPECT_FALSE(s->loop);
    // Lossy, but the same tone on the same channel.
    for (int ch = 0; ch < c.channels; ++ch)
      EXPECT_GT(correlation(*s, samples, ch), 0.95) << "channel " << ch << " rate " << c.rate;
  }
}

TEST(DecodeOgg, TruncatedOrGarbageDataGivesNullOrAShorterSound) {
  // Half a second of stereo at 44100 Hz is 22050 frames, the upper bound for any cut decode below.
  const auto samples = tone(22050, 2, 44100);
  const Bytes ogg = encodeOgg(samples, 2, 44100);
  // Cut inside the headers: nothing to play.
  for (std::size_t len : {std::size_t{4}, std::size_t{40}, std::size_t{200}}) {
    EXPECT_EQ(plat::decodeSound(ogg.data(), len), nullptr) << len;
  }
  // Cut inside the audio: never more than was there, and never a crash.
  for (std::size_t len = ogg.size() / 4; len < ogg.size(); len += ogg.size() / 5) {
    // Cuts start at a quarter of the file and advance by a fifth, giving four lengths between
    // about 25% and 85%; a null result is accepted as well as a shorter sound.
    auto s = plat::decodeSound(ogg.data(), len);
    if (s) {
      EXPECT_LE(s->frames(), 22050);
    }
  }
  // The magic followed by noise, and noise from the start.
  std::mt19937 gen(7);
  // The generator is seeded, so the noise is the same on every run.
  Bytes noise(4096);
  for (auto& b : noise) b = static_cast<std::uint8_t>(gen());
  std::memcpy(noise.data(), "OggS", 4);
  EXPECT_EQ(plat::decodeSound(noise.data(), noise.size()), nullptr);
  // Only the first byte differs from the previous case.
  noise[0] = 'X';
  EXPECT_EQ(plat::decodeSound(noise.data(), noise.size()), nullptr);
  // A null pointer with zero length must give null, not a crash.
  EXPECT_EQ(plat::decodeSound(nullptr, 0), nullptr);
}

// Damaged files, byte flips and cuts at random: decoding stays inside the data (the sanitizer
// build checks that) and whatever comes out is a well-formed sound.
TEST(DecodeSound, SurvivesRandomlyDamagedFiles) {
  const auto mono = tone(2000, 1, 22050);
  const auto stereo = tone(2000, 2, 44100);
  const Bytes originals[] = {makeWav(mono, {1, 22050}), makeWav(stereo, {2, 48000}),
                             encodeOgg(mono, 1, 22050), encodeOgg(stereo, 2, 44100)};
  // A fixed seed makes every failing round reproducible.
  std::mt19937 gen(2024);
  int decoded = 0;
  for (const Bytes& original : originals) {
    for (int round = 0; round < 150; ++round) {
      Bytes b = original;
      // One to eight bytes are each set to a random value at a random offset; a new value can
      // equal the original byte.
      const int flips = 1 + static_cast<int>(gen() % 8);
      for (int k = 0; k < flips; ++k) b[gen() % b.size()] = static_cast<std::uint8_t>(gen());
      // Every third round (50 of 150 per original) also truncates to a random length below the
      // original size, possibly zero.
      if (round % 3 == 0) b.resize(gen() % b.size());
      auto s = plat::decodeSound(b.data(), b.size());
      // Rejection is always acceptable; only a sound that was produced is checked.
      if (!s) continue;
      ++decoded;
      EXPECT_TRUE(s->channels == 1 || s->channels == 2);
      EXPECT_GT(s->rate, 0);
      EXPECT_GT(s->frames(), 0);
      EXPECT_EQ(s->samples.size() % s->channels, 0u);
    }
  }
  // Across the 600 damaged files, at least one must still decode.
  EXPECT_GT(decoded, 0);  // some damage (inside the samples) still decodes
}

TEST(LoadSound, DecodesARegisteredFileByExactName) {
  const auto samples = tone(100, 1, 44100);
  const Bytes wav = makeWav(samples, {});
  const Bytes junk(64, 0x55);
  plat::Embedded e;
  e.registerEmbedded("Grafix/Rain.wav", wav.data(), wav.size());
  // A registered name whose bytes do not decode gives null, just as an unknown name does.
  e.registerEmbedded("Grafix/Broken.ogg", junk.data(), junk.size());
  auto s = plat::loadSound(e, "Grafix/Rain.wav", plat::SoundFlags::Loop);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->loop);
  EXPECT_EQ(s->samples, samples);
  // This name differs from the registered one only in case, and is not found.
  EXPECT_EQ(plat::loadSound(e, "Grafix/rain.wav"), nullptr);
  EXPECT_EQ(plat::loadSound(e, "Grafix/Broken.ogg"), nullptr);
}

}  // namespace
