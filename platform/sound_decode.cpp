// Sound decoders: Ogg Vorbis through vorbisfile reading from memory, and 16-bit PCM WAV.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/mixer.h"

namespace plat {

namespace {

// Nothing the game plays is longer than a few seconds; this bounds what a broken or hostile
// file can make us allocate (10 minutes of stereo at 48 kHz).
constexpr std::int64_t kMaxSamples = std::int64_t{2} * 48000 * 600;
constexpr int kMaxRate = 192000;

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// --- WAV -----------------------------------------------------------------------------------

std::unique_ptr<Sound> decodeWav(const std::uint8_t* data, std::size_t len) {
  if (len < 12) return nullptr;
  // The RIFF size is often wrong in the wild; walk the chunks against the real length instead.
  std::size_t at = 12;
  bool haveFmt = false;
  int channels = 0, rate = 0;
  const std::uint8_t* pcm = nullptr;
  std::size_t pcmLen = 0;
  while (len - at >= 8) {
    const std::uint8_t* h = data + at;
    const std::size_t size = le32(h + 4);
    at += 8;
    if (size > len - at) return nullptr;  // a chunk running past the end: truncated
    const std::uint8_t* body = data + at;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      if (size < 16) return nullptr;
      const int format = le16(body), ch = le16(body + 2), bits = le16(body + 14);
      const std::uint32_t r = le32(body + 4);
      if (format != 1 || bits != 16 || (ch != 1 && ch != 2)) return nullptr;
      if (r == 0 || r > static_cast<std::uint32_t>(kMaxRate)) return nullptr;
      if (le16(body + 12) != ch * 2) return nullptr;  // block align
      channels = ch;
      rate = static_cast<int>(r);
      haveFmt = true;
    } else if (std::memcmp(h, "data", 4) == 0 && !pcm) {
      pcm = body;
      pcmLen = size;
    }
    at += size;
    if (size & 1) {  // chunks are padded to an even length; the pad may be missing at the end
      if (at == len) break;
      ++at;
    }
  }
  if (!haveFmt || !pcm) return nullptr;
  const std::size_t frames = pcmLen / (2 * static_cast<std::size_t>(channels));
  if (frames == 0 || static_cast<std::int64_t>(frames * channels) > kMaxSamples) return nullptr;

  auto s = std::make_unique<Sound>();
  s->rate = rate;
  s->channels = channels;
  s->samples.resize(frames * channels);
  for (std::size_t k = 0; k < s->samples.size(); ++k)
    s->samples[k] = static_cast<std::int16_t>(le16(pcm + 2 * k));
  return s;
}

// --- Ogg Vorbis ----------------------------------------------------------------------------

struct MemReader {
  const std::uint8_t* data;
  std::size_t len;
  std::size_t pos;
};

size_t memRead(void* dst, size_t size, size_t n, void* src) {
  auto* r = static_cast<MemReader*>(src);
  if (size == 0) return 0;
  const std::size_t want = size * n;
  const std::size_t got = std::min(want, r->len - r->pos) / size * size;
  std::memcpy(dst, r->data + r->pos, got);
  r->pos += got;
  return got / size;
}

int memSeek(void* src, ogg_int64_t off, int whence) {
  auto* r = static_cast<MemReader*>(src);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<ogg_int64_t>(r->pos);
  else if (whence == SEEK_END)
    base = static_cast<ogg_int64_t>(r->len);
  else if (whence != SEEK_SET)
    return -1;
  const ogg_int64_t to = base + off;
  if (to < 0 || to > static_cast<ogg_int64_t>(r->len)) return -1;
  r->pos = static_cast<std::size_t>(to);
  return 0;
}

long memTell(void* src) {
  return static_cast<long>(static_cast<MemReader*>(src)->pos);
}

std::unique_ptr<Sound> decodeOgg(const std::uint8_t* data, std::size_t len) {
  MemReader reader{data, len, 0};
  const ov_callbacks cb{memRead, memSeek, nullptr, memTell};
  OggVorbis_File vf;
  if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0) return nullptr;
  struct Closer {
    OggVorbis_File* f;
    ~Closer() { ov_clear(f); }
  } closer{&vf};

  const vorbis_info* vi = ov_info(&vf, -1);
  if (!vi || (vi->channels != 1 && vi->channels != 2) || vi->rate <= 0 || vi->rate > kMaxRate)
    return nullptr;
  auto s = std::make_unique<Sound>();
  s->channels = vi->channels;
  s->rate = static_cast<int>(vi->rate);
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total > 0 && total * s->channels <= kMaxSamples)
    s->samples.reserve(static_cast<std::size_t>(total * s->channels));

  char buf[8192];
  int section = 0;
  for (;;) {
    const long got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: keep what follows
    if (got < 0) return nullptr;
    // A chained stream whose later link changes the layout cannot be held as one sound.
    const vorbis_info* cur = ov_info(&vf, section);
    if (!cur || cur->channels != s->channels || cur->rate != s->rate) return nullptr;
    const std::size_t n = static_cast<std::size_t>(got) / 2;
    if (static_cast<std::int64_t>(s->samples.size() + n) > kMaxSamples) return nullptr;
    const std::size_t old = s->samples.size();
    s->samples.resize(old + n);
    const auto* b = reinterpret_cast<const std::uint8_t*>(buf);
    for (std::size_t k = 0; k < n; ++k)
      s->samples[old + k] = static_cast<std::int16_t>(le16(b + 2 * k));
  }
  // Whole frames only.
  s->samples.resize(s->samples.size() / s->channels * s->channels);
  if (s->samples.empty()) return nullptr;
  return s;
}

}  // namespace

std::unique_ptr<Sound> decodeSound(const std::uint8_t* data, std::size_t len, unsigned flags) {
  if (!data) return nullptr;
  std::unique_ptr<Sound> s;
  if (len >= 4 && std::memcmp(data, "OggS", 4) == 0)
    s = decodeOgg(data, len);
  else if (len >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
    s = decodeWav(data, len);
  if (s) s->loop = (flags & SoundFlags::Loop) != 0;
  return s;
}

std::unique_ptr<Sound> loadSound(const Embedded& files, const std::string& name, unsigned flags) {
  const Embedded::Entry* e = files.find(name);
  if (!e) return nullptr;
  return decodeSound(e->data, e->size, flags);
}

}  // namespace plat
