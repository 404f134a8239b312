// Whole frames of play with the real artwork and the real OpenGL renderer: each scene is drawn
// by a renderer with the shortcuts and by one without, from the same state, and every pixel must
// agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/alloc_count.h"
#include "tests/support/real_play.h"

namespace {

struct Scene {
  const char* name;
  int mode, station, clok, zoom;
  int snow, rain;  // intensity laid over the whole line
  int tunnel;      // 1 + the tunnel the train is moved into, 0 to stay
  bool crash, help;
};

// The scenes: day, dusk and night, snow and rain, inside and at the mouth of a tunnel, the zoom
// steps, a crash with its dust, a mail game and the help overlay.
constexpr Scene kScenes[] = {
    {"dispatcher yard at noon", 2, 1, 0, 4, 0, 0, 0, false, false},
    {"dispatcher yard at night", 2, 1, 180, 4, 0, 0, 0, false, false},
    {"crash at dusk", 2, 1, 110, 4, 0, 0, 0, true, false},
    {"rain at dusk", 1, 2, 120, 4, 0, 70, 0, false, false},
    {"snow at night", 1, 2, 160, 4, 70, 0, 0, false, false},
    {"inside a tunnel", 1, 2, 0, 4, 0, 0, 1, false, false},
    {"at a tunnel mouth at night", 1, 2, 180, 4, 0, 0, 2, false, false},
    {"zoom step 1", 1, 2, 0, 1, 0, 0, 0, false, false},
    {"zoom step 2 at night", 1, 2, 180, 2, 0, 0, 0, false, false},
    {"mail game", 3, 3, 0, 4, 0, 0, 0, false, false},
    {"help overlay", 1, 2, 0, 4, 0, 0, 0, false, true},
};

// Plays the scene's new game to the frame before the one compared, and holds that moment.
RealPlay::Moment Prepare(RealPlay& play, const Scene& s) {
  play.start({1280, 800, s.mode, s.station, s.zoom, s.snow || s.rain});
  Game& g = play.g;
  for (int i = 0; i < 3840; ++i) {
    g.YSNOW[i] = static_cast<byte>(s.snow);
    g.YRAIN[i] = static_cast<byte>(s.rain);
  }
  if (s.tunnel) {
    // The player's train is moved along the line, into the tunnel or to just short of it.
    const int t = s.tunnel == 1 ? 0 : 1;
    const double target = s.tunnel == 1 ? 0.5 * (g.TunL[t] + g.TunR[t]) : g.TunL[t] - 10.0;
    const float d = static_cast<float>(target - g.XX[g.LL]);
    for (int c = 1; c < kCars; ++c)
      if (g.XX[c] > 5 && g.TRAIN[c] == g.TRAIN[g.LL]) g.XX[c] += d;
    g.XM += d;
  }
  for (int i = 0; i < 24; ++i) {
    g.THROT[g.LL] = 5;
    g.BRAKE[g.LL] = 0;
    play.frame();
  }
  g.CLOK = s.clok;
  if (s.crash) {
    g.CRASH = g.LL;
    g.ONTR[g.LL] = 0;
  }
  if (s.help) g.SHOHLP = 1;
  play.frame();
  return play.hold();
}

// The frame after the moment held.
std::vector<std::uint8_t> Draw(RealPlay& play, const RealPlay::Moment& from) {
  play.goBack(from);
  play.frame();
  return play.gfx.readPixels(0, 0, play.g.GW, play.g.GH);
}

// The frame of each scene, drawn by a renderer made with `options`; every run of the scenes plays
// the same frames, so each renderer draws the same.
std::vector<std::vector<std::uint8_t>> SceneFrames(const plat::GLOptions& options) {
  RealPlay play(options);
  std::vector<std::vector<std::uint8_t>> frames;
  for (const Scene& s : kScenes) {
    const RealPlay::Moment held = Prepare(play, s);
    // Drawn after one of the same frame, so that each renderer starts from the same state.
    Draw(play, held);
    frames.push_back(Draw(play, held));
  }
  return frames;
}

TEST(WholeFrames, DrawTheSamePixelsWithTheRendererShortcutsAndWithout) {
  const auto withShortcuts = SceneFrames({.pacing = false});
  const auto withoutShortcuts = SceneFrames({.pacing = false, .shortcuts = false});
  for (std::size_t k = 0; k < std::size(kScenes); ++k) {
    SCOPED_TRACE(kScenes[k].name);
    const std::vector<std::uint8_t>& with = withShortcuts[k];
    const std::vector<std::uint8_t>& without = withoutShortcuts[k];

    int differing = 0;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < with.size(); i += 4) {
      differing += with[i] != without[i] || with[i + 1] != without[i + 1] ||
                   with[i + 2] != without[i + 2] || with[i + 3] != without[i + 3];
      colours.insert(with[i] << 16 | with[i + 1] << 8 | with[i + 2]);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(colours.size(), 500u);  // a picture, not a blank screen
  }
}

// Once the pictures of a scene are up, frames on the real renderer allocate nothing: the same
// frames are played a second time from the same moment and counted.
TEST(WholeFrames, FramesAllocateNothingOnceTheScenesPicturesAreUp) {
  RealPlay play;
  for (const Scene& s : kScenes) {
    SCOPED_TRACE(s.name);
    const RealPlay::Moment held = Prepare(play, s);
    for (int i = 0; i < 16; ++i) play.frame();
    play.goBack(held);
    const long before = AllocationCount();
    for (int i = 0; i < 16; ++i) play.frame();
    EXPECT_EQ(AllocationCount() - before, 0);
  }
}

// Before play's first frame every picture with a file is on the GPU and has let its decoded copy
// go, which comes back from the file exactly (masked, cut into cells or not); a picture made by a
// grab has no file and keeps its own.
TEST(WholeFrames, PicturesOnTheGpuLetTheirCopyGoAndGetItBackExactly) {
  RealPlay play;
  const Assets& A = play.assets;
  std::vector<std::pair<const plat::Image*, std::vector<std::uint8_t>>> decoded;
  for (const auto& img : A.images)
    if (img->source && !img->rgba.empty()) decoded.emplace_back(img.get(), img->rgba);
  EXPECT_GT(decoded.size(), 60u);
  play.start({});
  const std::vector<std::uint8_t> grabbed = A.TARGET->rgba;
  EXPECT_FALSE(grabbed.empty());
  for (const auto& [img, pixels] : decoded)
    EXPECT_TRUE(img->rgba.empty()) << img->width << " x " << img->height << " kept its copy";
  play.frame();
  EXPECT_EQ(A.TARGET->rgba, grabbed);
  for (const auto& [img, pixels] : decoded) {
    ASSERT_TRUE(plat::LoadPixels(*img));
    EXPECT_TRUE(img->rgba == pixels) << img->width << " x " << img->height << " x " << img->cells;
  }
}

// Every picture play can draw is ready before its first frame, on the GPU: whatever a frame comes
// to draw (each engine in turn with its train, every zoom step, the tunnel covers, night with its
// lamps, the help picture), no frame uploads a picture, let alone decodes one from its file; only
// the map's cells come into view, and those decoded ahead.
TEST(WholeFrames, NoFrameWaitsForAPicture) {
  plat::GLCounts counts;
  RealPlay play({.pacing = false, .counts = &counts});
  play.start({1920, 1080, 1, 2, 4, true});
  Game& g = play.g;
  const long ready = counts.picturesUploaded;
  EXPECT_GT(ready, 60);
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) play.frame();
  };
  const auto press = [&](int vk) {
    play.input.keyPressed(vk);
    play.input.keyReleased(vk);
    frames(20);
  };
  frames(20);
  for (int engine = 0; engine < 4; ++engine) press(plat::VK::Tab);
  for (int step = 0; step < 3; ++step) press(plat::VK::PageUp);
  for (int step = 0; step < 3; ++step) press(plat::VK::PageDown);
  for (int t = 0; t < 8; ++t) {
    g.XOT = static_cast<float>(g.TunL[t]) - g.XM;
    frames(2);
  }
  g.CLOK = 180;
  frames(20);
  g.SHOHLP = 1;
  frames(2);
  EXPECT_EQ(counts.picturesUploaded, ready);
}

}  // namespace
