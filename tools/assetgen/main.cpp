// assetgen OUTDIR [NAME...]: paints and synthesises the catalogue's files (all, or the named
// ones) into OUTDIR/Grafix/..., as the program embeds them, and the desktop icons into
// OUTDIR/desktop/icons/... (not embedded; installed with the program). To refresh the committed
// files:
//   build/tools/assetgen/assetgen . && git add Grafix desktop
// assetgen --map-crop X W OUT.png...: PNG crops of the painted map for review.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "painters.h"

namespace {

using namespace ag;

// Pairs a file-name prefix with what makes that file; in each entry of kJobs exactly one of pic
// and snd is set, and Generate chooses which to call by the catalogue entry's isPicture(), so a
// prefix must name the same kind of file the catalogue gives it.
struct Job {
  const char* prefix;  // file name without "Grafix/" starts with this
  PictureFn pic;
  SoundFn snd;
};

// FindJob takes the first prefix that matches, so a prefix that starts a longer one must come
// after it: "WheelPilot" before "Wheel", "TendReds" before "Tend", and "PasRedTop" before "Pas";
// moving a short prefix up would hand the longer names to the wrong painter.
const Job kJobs[] = {
    {"DataBar", PaintDataBar, nullptr},
    {"LK4Help", PaintHelp, nullptr},
    {"DspComp", PaintComplete, nullptr},
    {"MailComp", PaintComplete, nullptr},
    {"HighScore", PaintHighScore, nullptr},
    {"Triangle", PaintTriangle, nullptr},
    {"Stop", PaintStop, nullptr},
    {"TurnTable", PaintTurnTable, nullptr},
    {"RHroofH", PaintRoof, nullptr},
    {"RHside", PaintRoundhouseSide, nullptr},
    {"LocoReds", PaintTopCar, nullptr},
    {"LocoGren", PaintTopCar, nullptr},
    {"LocoBlue", PaintTopCar, nullptr},
    {"LocoExpr", PaintTopCar, nullptr},
    {"TendReds", PaintTopCar, nullptr},
    {"TendGren", PaintTopCar, nullptr},
    {"TendBlue", PaintTopCar, nullptr},
    {"TendExpr", PaintTopCar, nullptr},
    {"PasRedTop", PaintTopCar, nullptr},
    {"PasYelTop", PaintTopCar, nullptr},
    {"PasGrnTop", PaintTopCar, nullptr},
    {"FrBoxTop", PaintTopCar, nullptr},
    {"TankTop", PaintTopCar, nullptr},
    {"GondTop", PaintTopCar, nullptr},
    {"MailCarTop", PaintTopCar, nullptr},
    {"PasExpTop", PaintTopCar, nullptr},
    {"WheelPilot", PaintPilotWheel, nullptr},
    {"Wheel", PaintWheel, nullptr},
    {"LocoBells", PaintBells, nullptr},
    {"Portals", PaintPortals, nullptr},
    {"Portal8", PaintPortalSide, nullptr},
    {"LocoAmer", PaintEngine, nullptr},
    {"LocoMogul", PaintEngine, nullptr},
    {"LocoCons", PaintEngine, nullptr},
    {"LocoExp", PaintEngine, nullptr},
    {"Tend", PaintTender, nullptr},
    {"Bag", PaintCoach, nullptr},
    {"Pas", PaintCoach, nullptr},
    {"MailCarSide", PaintCoach, nullptr},
    {"FreightBox", PaintFreight, nullptr},
    {"TankSide", PaintFreight, nullptr},
    {"GondSide", PaintFreight, nullptr},
    {"TrkBed", PaintTrackBed, nullptr},
    {"HeadLight", PaintHeadLight, nullptr},
    {"LampPost", PaintLamp, nullptr},
    {"FuelDoor", PaintFuelDoor, nullptr},
    {"Fueling", PaintFueling, nullptr},
    {"CoalTend", PaintCoal, nullptr},
    {"BrickWall", PaintBrickWall, nullptr},
    {"MailDoor", PaintMailDoor, nullptr},
    {"Smoke2aa", PaintSmoke, nullptr},
    {"Backgrds/BkTk60", PaintMap, nullptr},
    {"Backgrds/TUNN", PaintCover, nullptr},
    {"LK4Title", PaintTitle, nullptr},
    {"LOCO440H", PaintTitleEngine, nullptr},
    {"ControlsText", PaintControls, nullptr},
    {"HelpText5", PaintHelpText, nullptr},
    {"Steam200", nullptr, SynthSteam},
    {"Crash", nullptr, SynthCrash},
    {"BellDingDong", nullptr, SynthBell},
    {"WhsOgg", nullptr, SynthWhistle},
    {"Rain", nullptr, SynthRain},
    {"Metal", nullptr, SynthMetal},
    {"RockSlide", nullptr, SynthRockSlide},
    {"Coupling", nullptr, SynthCoupling},
};

// Skips "Grafix/" by its length alone, so every catalogue name must begin with it; then it scans
// kJobs in order and returns null when no prefix matches.
const Job* FindJob(const AssetEntry& e) {
  const char* file = e.name + std::strlen("Grafix/");
  for (const Job& j : kJobs)
    if (std::strncmp(file, j.prefix, std::strlen(j.prefix)) == 0) return &j;
  return nullptr;
}

// Returns 0 when the file is written, and 1 when there is no painter or the result has the wrong
// size or length; exceptions from painters and writers pass up to main, which reports them.
int Generate(const AssetEntry& e, const std::string& out) {
  const Job* job = FindJob(e);
  if (!job) {
    std::fprintf(stderr, "assetgen: no painter for %s\n", e.name);
    return 1;
  }
  const std::string path = out + "/" + e.name;
  if (e.isPicture()) {
    Raster r = job->pic(e);
    if (r.w != e.width || r.h != e.height) {
      std::fprintf(stderr, "assetgen: %s painted %dx%d, wants %dx%d\n", e.name, r.w, r.h, e.width,
                   e.height);
      return 1;
    }
    // The help picture is coded at quality 90 and other JPEGs at 92; a picture of several cells
    // each 64 wide gets a restart every 64 / 8 = 8 blocks, and a single-cell picture gets none.
    if (e.format == AssetFormat::Jpeg)
      // A picture of many cells restarts its coding at every cell's left edge in each row of
      // blocks, so that one cell can be decoded without the rest.
      WriteJpeg(path, r, e.slot == AssetSlot::HelpPict ? 90 : 92,
                e.cells > 1 ? e.cellWidth() / 8 : 0);
    else {
      // Only pictures with alpha are bled, so that the colour under fully transparent pixels is
      // the nearest opaque one rather than whatever the painter left there.
      if (e.alpha) Bleed(r);
      WritePng(path, r, e.alpha);
    }
  } else {
    std::vector<float> s = job->snd(e);
    // Samples are interleaved, so the count must be frames times channels: 1000 stereo frames need
    // 2000 floats.
    if (static_cast<std::int64_t>(s.size()) != e.frames * e.channels) {
      std::fprintf(stderr, "assetgen: %s has the wrong length\n", e.name);
      return 1;
    }
    // Both writers get a seed or serial hashed from the file name, so each run writes the same
    // bytes; the OGG serial is masked to 31 bits to stay a non-negative int.
    if (e.format == AssetFormat::Wav)
      WriteWav(path, s, e.channels, e.rate, static_cast<std::uint32_t>(HashName(e.name)));
    else
      WriteOgg(path, s, e.channels, e.rate, static_cast<int>(HashName(e.name) & 0x7fffffff));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Usage errors exit with 2, while failed files exit with 1.
  if (argc < 2) {
    std::fprintf(stderr, "usage: assetgen OUTDIR [Grafix/NAME ...]\n");
    return 2;
  }
  // With fewer than three values after --map-crop this test fails, and "--map-crop" is then taken
  // as OUTDIR.
  if (std::strcmp(argv[1], "--map-crop") == 0 && argc >= 5) {
    // Review aid: a PNG crop of the map, x from argv[2], width argv[3], per output argv[4..].
    const Raster map = PaintMap(*FindAsset("Grafix/Backgrds/BkTk60.jpg"));
    const int w = std::atoi(argv[3]);
    for (int i = 4; i < argc; ++i) {
      // Outputs follow one another along the map: X 100, W 50 and three files start at 100, 150
      // and 200.
      const int x0 = std::atoi(argv[2]) + (i - 4) * w;
      Raster r(w, map.h);
      for (int y = 0; y < map.h; ++y)
        for (int x = 0; x < w && x0 + x < map.w; ++x) std::memcpy(r.at(x, y), map.at(x0 + x, y), 4);
      WritePng(argv[i], r, false);
    }
    return 0;
  }
  const std::string out = argv[1];
  // mkdir results are ignored, so folders that already exist do not stop the run.
  mkdir(out.c_str(), 0755);
  mkdir((out + "/Grafix").c_str(), 0755);
  mkdir((out + "/Grafix/Backgrds").c_str(), 0755);
  std::vector<const AssetEntry*> todo;
  std::vector<int> icons;
  // Each name is tried as a catalogue entry, then as an icon path; any other name stops the run
  // with 2 before anything is painted.
  for (int i = 2; i < argc; ++i) {
    if (const AssetEntry* e = FindAsset(argv[i])) {
      todo.push_back(e);
      continue;
    }
    const int* icon = std::find_if(std::begin(kIconSizes), std::end(kIconSizes),
                                   [&](int n) { return IconPath(n) == argv[i]; });
    if (icon == std::end(kIconSizes)) {
      std::fprintf(stderr, "assetgen: unknown file %s\n", argv[i]);
      return 2;
    }
    icons.push_back(*icon);
  }
  // With no names, every catalogue entry and all four icon sizes are made.
  if (argc == 2) {
    for (const AssetEntry& e : kAssetCatalogue) todo.push_back(&e);
    icons.assign(std::begin(kIconSizes), std::end(kIconSizes));
  }
  // Failures are OR-ed in and caught one file at a time, so one bad file still lets the rest be
  // written before main exits with 1.
  int failed = 0;
  for (const AssetEntry* e : todo) {
    try {
      failed |= Generate(*e, out);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "assetgen: %s: %s\n", e->name, ex.what());
      failed = 1;
    }
  }
  for (int n : icons) {
    const std::string path = IconPath(n);
    try {
      // desktop/icons/hicolor/NxN/apps/ one folder at a time.
      for (std::size_t k = path.find('/'); k != std::string::npos; k = path.find('/', k + 1))
        mkdir((out + "/" + path.substr(0, k)).c_str(), 0755);
      Raster r = PaintIcon(n);
      // Icons are bled like the other alpha PNGs before they are written.
      Bleed(r);
      WritePng(out + "/" + path, r, true);
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "assetgen: %s: %s\n", path.c_str(), ex.what());
      failed = 1;
    }
  }
  return failed;
}
