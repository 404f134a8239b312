#pragma once
// The whole state of the game in one plain struct, with the names and types the game rules use:
// byte = std::uint8_t (wraps at 256), int = std::int32_t, float = float. A Game is large (the
// track and history tables), so it is always made on the heap with MakeGame(); a fresh Game is
// the state of a freshly started process.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/list.h"

namespace plat {
class Graphics;
class Input;
class Mixer;
class Files;
class Clock;
class Random;
class Embedded;
class ImageLoader;
class Gui;
}  // namespace plat

struct Assets;

using byte = std::uint8_t;

template <typename T, std::size_t N>
using Table = std::array<T, N>;
template <typename T, std::size_t N, std::size_t M>
using Table2 = std::array<std::array<T, M>, N>;

constexpr int kCars = 74;      // CarSlot 0..73
constexpr int kSlots = 88;     // CarSlot and MarkerSlot 0..87
constexpr int kLocos = 5;      // LocoNumber 0..4
constexpr int kMapWidth = 30720;
constexpr int kTracks = 8;     // TrackNumber 0..7
constexpr int kHistory = 256;

// The platform services the game talks to. Not owned.
struct Services {
  plat::Graphics* gfx = nullptr;
  plat::Input* input = nullptr;
  plat::Mixer* mixer = nullptr;
  plat::Files* files = nullptr;
  plat::Clock* clock = nullptr;
  plat::Random* rng = nullptr;
  const plat::Embedded* embedded = nullptr;
  plat::Gui* gui = nullptr;
};

// A record of the side view's depth order: a car and its distance in whole map units.
struct SVW {
  byte ORD = 0;
  std::int32_t Mag = 0;
};

struct Game {
  Services sys;
  Assets* A = nullptr;  // pictures, sounds, channels and fonts; not owned

  // ---- Display and game state ----
  byte NUM = 0;
  Table<std::int32_t, 256> WID{}, HGT{};
  Table<byte, 256> DEP{};
  std::int32_t GW = 0, GH = 0;
  byte GD = 32;
  std::int32_t GWH = 0, GHH = 0;
  byte START = 1;
  byte INITL = 0;
  byte MODE = 1;
  byte PAUSE = 0;
  byte SHOHLP = 0;
  byte DRIVR = 1;  // graphics driver choice, kept only in the preference file

  // ---- View and focus ----
  byte LL = 0;
  byte TR = 0;
  byte NOS = 0;
  float XM = 0;
  float XOT = 0;
  float XOS = 0;
  byte ZOOM = 4;
  float GG = 1, GB = 0.75f;
  float Ksched = 0;
  byte ArrowL = 0, ArrowR = 0, ArrL = 0, ArrR = 0;
  byte ShowCurs = 0;
  byte COPLR = 0;
  byte LAMPON = 0;
  byte SWUP = 0, SWDN = 1;
  byte AUTO = 0;
  byte COLT = 0;
  float LGHT = 1;
  std::int32_t TULF = 0, TURT = 0;
  byte INDOOR = 0;
  std::int32_t XdirtL = 0, XdirtR = 0;

  // ---- Time ----
  float T = 0;
  float dT = 0;
  std::int32_t COUNT = 0;
  std::int32_t COUNT1 = 0;
  byte EVEN = 1;
  std::string FPS;
  std::int32_t CLOK = 0;
  byte SWTRN = 0;
  byte COUPLE = 0;

  // ---- Per car and marker (CarSlot 0..73, MarkerSlot 74..87) ----
  Table<float, kSlots> XX{}, YY{}, RR{};
  Table<byte, kSlots> TK{};
  Table<byte, kSlots> DSP{};
  Table<byte, kSlots> ONTR{};
  Table<byte, kSlots> COL{}, COR{};
  Table<byte, kSlots> BUL{}, BUR{};

  // ---- Per car (CarSlot) ----
  Table<float, kCars> XT{}, XTd{};
  Table<float, kCars> RT{}, RTd{};
  Table<float, kCars> SS{};
  Table<float, kCars> XS{};
  Table<float, kCars> Bal{};
  Table<std::int32_t, kCars> LT{}, LS{};
  Table<std::int32_t, kCars> EW{};
  Table<std::int32_t, kCars> BRAK{};
  Table<byte, kCars> TRAIN{};
  Table<byte, kCars> ONTT{};
  Table<float, kCars> XL{}, YL{}, XR{}, YR{};
  Table<float, kCars> FR{}, FL{};
  Table<float, kCars> FTL{};
  Table<float, kCars> FW{};
  Table<std::int32_t, kCars> TUL{}, TUR{};

  // ---- Per locomotive (LocoNumber) ----
  Table<std::int32_t, kLocos> THROT{};
  Table<byte, kLocos> BRAKE{};
  Table<byte, kLocos> ROBO{};
  Table<byte, kLocos> SANDON{};
  Table<std::int32_t, kLocos> PS{};
  Table<float, kLocos> PB{};
  Table<float, kLocos> PBi{};
  Table<byte, kLocos> POWER{};
  Table<byte, kLocos> WATER{}, COALS{}, SANDS{};
  Table<float, 10> MW{}, MC{};  // at LocoNumber + 4
  Table<float, kLocos> RW{}, RWd{};
  Table<std::int32_t, kLocos> RWdbar{}, XEdbar{};
  Table<std::int32_t, kLocos> ROTI{};
  Table<byte, kLocos> SLIP{};
  Table<byte, kLocos> RB{};
  Table<byte, kLocos> BELCNT{}, WHISTL{};
  Table<byte, kLocos> AWL{}, AWR{};
  Table<byte, kLocos> YSNO{}, YRAN{};
  Table<byte, kLocos> SMDN{};
  Table<byte, kLocos> FUELON{};
  Table<byte, kLocos> NSM{};

  // ---- Per train (TrainNumber) and the second train ----
  Table<byte, kLocos> NOSL{}, NOSR{};
  Table<float, kLocos> XOSL{}, XOSR{};
  std::int32_t LAUNCH = 0;

  // ---- Track tables, tunnels, stations, signals and turntables ----
  Table2<float, kMapWidth, kTracks> gRail{};
  Table2<float, kMapWidth, kTracks> gRang{};
  Table2<std::int32_t, kMapWidth, kTracks> gRgrd{};
  std::int32_t gRollWdth = kMapWidth;
  Table<std::int32_t, 10> TunL{}, TunR{};
  Table<std::int32_t, 10> TunT{}, TunB{};
  std::int32_t Xfuel = 0, Yfuel = 0;
  Table<std::int32_t, 32> Xsg{}, Ysg{}, Rsg{};
  Table<byte, 32> Csg{};
  byte TT = 0;
  Table<std::int32_t, 3> RTT{};
  Table<byte, 3> CHDR{};
  Table<byte, 3> NOTT{};

  // ---- Rewind history and crash ----
  Table2<float, kCars, kHistory> XTdO{}, XTO{}, XXO{};
  Table2<std::int32_t, kCars, kHistory> XSO{}, YYO{}, RRO{};
  Table2<byte, kCars, kHistory> TKO{}, CLO{}, CRO{};
  Table<std::int32_t, kHistory> XOTO{}, XMO{};
  Table<byte, kCars> TRAINO{};
  byte HISTCNT = 0;
  byte HISTORY = 0;
  byte RWNDCNT = 0;
  byte RWND = 0;
  byte REST = 0;
  byte CRASH = 0;

  // ---- Smoke rings: per LocoNumber and particle ----
  Table2<float, kLocos, 256> XSM{}, YSM{}, ZSM{}, XSMd{}, YSMd{}, ZSMd{};

  // ---- Weather ----
  Table<byte, 128> YSMX{}, YRMX{};
  Table<byte, 4096> YSNOW{}, YRAIN{};
  byte XSNL = 0, XSNR = 0, XRAL = 0, XRAR = 0;

  // ---- Sound and the chuff envelope ----
  Table<float, 360> VOL{};
  byte BELLON = 0;

  // ---- Options ----
  byte SAVEQT = 0;
  byte BKTH = 1;
  byte LSND = 1;
  byte OSND = 1;
  byte CONSUM = 1;
  byte KPHOUR = 0;
  std::int32_t GRADE = 1;
  byte SHOSMK = 1, SHADOW = 1;
  byte WEATHR = 1, DAYNIT = 1;
  byte ROBSPD = 60;
  byte PRSVAR = 0;  // fixed (0) or variable boiler pressure; only the options window shows it

  // ---- Choice sets: current, free play (C), dispatcher (D), mail (M) ----
  byte STA = 1, DIR = 1, LLL = 1, LLL2 = 0, XTRN = 1, NPas = 4, NFrt = 0, NCar = 0;
  byte STAC = 1, DIRS = 1, LLLC = 1, LLL2C = 2, XTRNC = 1, NPasC = 4, NFrtC = 0, NCarC = 4;
  byte STAD = 1, DIRD = 1, LLLD = 1, LLL2D = 3, XTRND = 1, NPasD = 4, NFrtD = 0, NCarD = 4;
  byte STAM = 1, DIRM = 1, LLLM = 1, LLL2M = 0, XTRNM = 1, NPasM = 4, NFrtM = 0, NCarM = 4;
  std::int32_t CLOKD = 6, CLOKM = 18;

  // ---- Scores ----
  std::int32_t SCORE = 0;
  std::int32_t SCORD = 0, SCORM = 0;
  float SCHED = 0;
  byte WAIT = 0;

  // ---- Preference file ----
  std::string MyCompany = "Quillfen";
  std::string Path;
  byte Dirc = 0;
  std::string Check;

  // ---- Function statics, grouped by the routine that keeps them ----
  // frame loop and help overlay
  std::int32_t HLPCNT = 0;
  bool leavePlay = false;  // Escape asked to leave play for the title window

  // new-game set-up

  // robot driver, second train, phantom express
  std::int32_t EXPDIR = 0;   // direction of the current express run: +1 east, -1 west, 0 none
  byte EXPCNT = 0;           // seconds until the express appears
  std::int32_t EXPLAST = 0;  // direction of the last run

  // car dynamics

  // switches and turntables
  Table<float, 10> TTDIST{};  // distance along the bridge per engine or tender slot, 0 = not fixed

  // couplers and trains
  std::int32_t NDSPOLD = 0;  // lettered cars in the driven train at the previous rebuild

  // rewind

  // locomotive model

  // keyboard controls
  byte KEYDLY = 0;
  Table<std::int32_t, 4> TTDIR{};

  // mouse coupling

  // view scales and scrolling

  // frame clock and data bar
  std::int32_t MSLAST = 0, MSNOW = 0, SECBEG = 0, SECNOW = 0;
  std::int32_t DAYFRM = 0;
  std::int32_t HDGOLD = 0, HDGNOW = 0;
  byte CRASHOLD = 0;

  // top view and signals
  Table<byte, kSlots> VIS{};  // cars and markers near the top view's centre, rebuilt each frame

  // scoring
  byte MOVING = 0;

  // particles
  Table<std::int32_t, 256> STMX{}, STMY{};
  std::int32_t STMHD = 0;
  Table2<float, kLocos, 64> SPRX{}, SPRY{}, SPRVX{}, SPRVY{};
  Table<byte, kLocos> SPRHD{};

  // side view
  plat::TList<SVW> NearList, OwnList;  // rebuilt every pass; their storage is kept
  Table<float, kCars> DIST{}, ANG{}, COSREL{}, SINOFF{};
  Table<byte, kCars> LAYER{};
  Table<byte, 256> FIRST{};  // by TrackNumber; sized for any byte so a bad track cannot overrun
  float SIDELT = 0;
  byte DOORX = 0;
  Table<std::int32_t, 2048> FLKX{}, FLKY{}, FLKDX{}, FLKDY{};
};

std::unique_ptr<Game> MakeGame();

// b clamped to -a..a.
inline float Limits(float a, float b) { return b < -a ? -a : (b > a ? a : b); }
