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

// Units: map units run along the map picture, one a pixel of it and one foot in the physics;
// x grows east, y grows down the map, and a heading of 0 degrees points east, positive headings
// turning toward +y. Side units are the side view's, 10.8 to a map unit along the track, y down,
// 0 at the rail top of the followed car's track. A flag holds 0 or 1. Slots: cars 1..73 (1..4
// the engines, 5..8 their tenders, 10..39 passenger cars, 40..69 freight cars, 70 the mail car,
// 71..73 the express coaches), markers 74..87, engines 1..4 (4 the mail game's express), trains
// 0..4 by their lowest engine (0 a loose car), tracks 1..7 (1 the main line; 0 no track). Entry
// 0 of most tables is unused.
struct Game {
  Services sys;
  Assets* A = nullptr;  // pictures, sounds, channels and fonts; not owned

  // ---- Display and game state ----
  byte NUM = 0;  // display modes counted, later the last usable mode's index
  Table<std::int32_t, 256> WID{}, HGT{};  // usable full-screen modes, pixels, widest first
  Table<byte, 256> DEP{};                 // their colour depths, bits
  std::int32_t GW = 0, GH = 0;            // play screen width and height, pixels
  byte GD = 32;                           // play screen colour depth, bits
  std::int32_t GWH = 0, GHH = 0;          // half of GW and GH: the screen centre
  byte START = 1;   // flag: no play yet this run (track map, signals, sprites still to build)
  byte INITL = 0;   // flag: the next start of play begins a new game
  byte MODE = 1;    // 1 free play, 2 dispatcher, 3 mail train, 4 and 5 those two finished
  byte PAUSE = 0;   // flag: simulation held under a completion picture
  byte SHOHLP = 0;  // flag: help overlay shown
  byte DRIVR = 1;   // graphics driver choice, kept only in the preference file

  // ---- View and focus ----
  byte LL = 0;    // engine driven by the player
  byte TR = 0;    // train of LL, which is also the slot of that train's lowest engine
  byte NOS = 0;   // car the side view follows (the crashed car after a crash)
  float XM = 0;   // map x of the driven engine: the base of the top view
  float XOT = 0;  // top-view scroll, map units: the top view is centred on XM + XOT
  float XOS = 0;  // side-view scroll, side units: the side x shown at the centre of the side view
  byte ZOOM = 4;  // zoom step 1..4; the higher, the more of the screen the top view takes
  float GG = 1, GB = 0.75f;  // top-view scale factor; side-view zoom, pixels per side unit
  float Ksched = 0;  // mail schedule credit, seconds per frame for each ft/s of the mail car
  // Frames the pointer has rested at the left / right screen edge over the top view (Arrow*)
  // and over the side view (Arr*), at most 255; they scroll the view and show its arrow.
  byte ArrowL = 0, ArrowR = 0, ArrL = 0, ArrR = 0;
  byte ShowCurs = 0;        // frames for which the mouse cursor stays shown
  byte COPLR = 0;           // coupler pair under the pointer: 0 none, 1 free (a click couples),
                            // 2 coupled (a click uncouples)
  byte LAMPON = 0;          // flag: hand lantern on
  byte SWUP = 0, SWDN = 1;  // flags: the upper / the lower branch is taken at the next switch
  byte AUTO = 0;            // flag: the views scroll by themselves ahead of a fast train
  byte COLT = 0;            // grey 0..255 of the scene pictures being drawn
  float LGHT = 1;           // daylight, 0..1 (1 at noon)
  std::int32_t TULF = 0, TURT = 0;      // map x of the west / east end of the tunnel or roundhouse
                                        // whose darkness the side view uses
  byte INDOOR = 0;                      // flag: the side view's car is inside that span
  std::int32_t XdirtL = 0, XdirtR = 0;  // map x where the followed car's rail ends within 159
                                        // map units to the west / east, 0 = none

  // ---- Time ----
  float T = 0;              // seconds of play since the game was set up
  float dT = 0;             // step of this frame, seconds (at most 0.054)
  std::int32_t COUNT = 0;   // frames since the program started
  std::int32_t COUNT1 = 0;  // frame within the current second; once-a-second work keys on it
  byte EVEN = 1;            // frame parity, 0 and 1 in turn
  std::string FPS;          // frames of the last second, as text
  std::int32_t CLOK = 0;    // time of day, degrees: 0 noon, 15 an hour, 360 a day
  byte SWTRN = 0;           // frames until the trains are rebuilt after a view or train change
  byte COUPLE = 0;          // frames after a coupling change in which no car derails

  // ---- Per car and marker (CarSlot 0..73, MarkerSlot 74..87) ----
  Table<float, kSlots> XX{}, YY{}, RR{};  // map x, map y and heading in degrees
  Table<byte, kSlots> TK{};               // track, 0 = derailed
  Table<byte, kSlots> DSP{};   // label of a dispatcher car or target or of a mail stop, 0 = none
  Table<byte, kSlots> ONTR{};  // flag: on the rails
  Table<byte, kSlots> COL{}, COR{};  // car coupled at the west / east end, 0 = none
  Table<byte, kSlots> BUL{}, BUR{};  // car whose buffers touch the west / east buffers

  // ---- Per car (CarSlot) ----
  Table<float, kCars> XT{}, XTd{};        // distance run along the track, ft; speed, ft/s, + = east
  Table<float, kCars> RT{}, RTd{};        // body yaw, degrees, drawn toward the rail's heading;
                                          // yaw rate, degrees per second
  Table<float, kCars> SS{};               // slope, degrees: grade, at most 1.721, times GRADE
  Table<float, kCars> XS{};               // x in the side view, side units
  Table<float, kCars> Bal{};              // opacity 0..1 in the side view
  Table<std::int32_t, kCars> LT{}, LS{};  // half length, map units and side units
  Table<std::int32_t, kCars> EW{};        // facing: +1 east, -1 west
  Table<std::int32_t, kCars> BRAK{};      // flag: brake on, copied from the car's train
  Table<byte, kCars> TRAIN{};             // train, 0 = loose
  Table<byte, kCars> ONTT{};              // flag: on a turntable bridge
  Table<float, kCars> XL{}, YL{}, XR{}, YR{};  // west and east coupler ends, map units
  Table<float, kCars> FR{}, FL{};           // coupler and buffer force at the east / west end, lbf
  Table<float, kCars> FTL{};                // the part of FL across the car, lbf
  Table<float, kCars> FW{};                 // an engine's tractive force, lbf
  Table<std::int32_t, kCars> TUL{}, TUR{};  // engines: map x of the west / east end of the
                                            // tunnel or roundhouse near them

  // ---- Per locomotive (LocoNumber) ----
  Table<std::int32_t, kLocos> THROT{};  // throttle notch -10..10, + = toward the east
  Table<byte, kLocos> BRAKE{};       // flag: brake on; entry 0 serves cars in no train (always on)
  Table<byte, kLocos> ROBO{};        // flag: robot driver on
  Table<byte, kLocos> SANDON{};      // flag: sanding
  Table<std::int32_t, kLocos> PS{};  // boiler pressure setting, psi, 70..150
  Table<float, kLocos> PB{};         // working boiler pressure, psi
  Table<float, kLocos> PBi{};        // 100 at a new game; kept only for the saved game
  Table<byte, kLocos> POWER{};       // flag: steam up (water and coal left)
  Table<byte, kLocos> WATER{}, COALS{}, SANDS{};  // water, coal and sand, percent
  Table<float, 10> MW{}, MC{};       // water and coal in the tender, lb, at LocoNumber + 4
  Table<float, kLocos> RW{}, RWd{};  // driving-wheel angle, radians; its rate, radians/s
  Table<std::int32_t, kLocos> RWdbar{}, XEdbar{};  // sign -1, 0, +1 of the wheel's turning and
                                                   // of its slip
  Table<std::int32_t, kLocos> ROTI{};              // driving-wheel angle, whole degrees 0..359
  Table<byte, kLocos> SLIP{};                      // flag: driving wheels slipping
  Table<byte, kLocos> RB{};                        // bell picture frame 0..4, 2 at rest
  Table<byte, kLocos> BELCNT{}, WHISTL{};          // bell and whistle countdowns, frames
  // Latches: the warning whistle has sounded for an engine closing in from the west / east.
  Table<byte, kLocos> AWL{}, AWR{};
  Table<byte, kLocos> YSNO{}, YRAN{};  // snow and rain where the engine is, 0 = none
  Table<byte, kLocos> SMDN{};    // flag: smoke and steam held down indoors, cleared each second
  Table<byte, kLocos> FUELON{};  // flag: taking water, coal and sand, cleared each second
  Table<byte, kLocos> NSM{};     // slot of the smoke ring that takes the next particle

  // ---- Per train (TrainNumber) and the second train ----
  // Car at the west / east end of the train: the engine itself when nothing is beyond it.
  Table<byte, kLocos> NOSL{}, NOSR{};
  Table<float, kLocos> XOSL{}, XOSR{};  // reach of the train west (< 0) / east of its engine,
                                        // side units
  std::int32_t LAUNCH = 0;  // seconds until the second train starts, signed by its direction

  // ---- Track tables, tunnels, stations, signals and turntables ----
  // By [map x][track], built once a run: the rail's map y (0 = no track), its heading in degrees,
  // and its grade in steps of 0.00173025 degrees. These and the history tables start at zero
  // without being written: MakeGame takes a Game's memory zeroed from the system, and their
  // pages are touched only when play first writes them.
  Table2<float, kMapWidth, kTracks> gRail;
  Table2<float, kMapWidth, kTracks> gRang;
  Table2<std::int32_t, kMapWidth, kTracks> gRgrd;
  std::int32_t gRollWdth = kMapWidth;      // x samples in the track tables
  Table<std::int32_t, 10> TunL{}, TunR{};  // map x of the west / east end of tunnels 0..7 and of
                                           // the roundhouse spans 8 and 9
  Table<std::int32_t, 10> TunT{}, TunB{};  // map y of the top / bottom edge of a tunnel's cover
  std::int32_t Xfuel = 0, Yfuel = 0;       // map point of the fuelling point in use, 0 = none
  Table<std::int32_t, 32> Xsg{}, Ysg{}, Rsg{};  // signals: map x, map y, rotation in degrees
  Table<byte, 32> Csg{};                        // signal aspect: 1 red, 0 green
  byte TT = 0;                                  // turntable being handled: 1 west, 2 east
  Table<std::int32_t, 3> RTT{};                 // turntable 1, 2: bridge angle, whole degrees
  Table<byte, 3> CHDR{};                        // flag: the bridge has just made its half turn
  Table<byte, 3> NOTT{};  // flag: a car stands close but off the bridge; it must not turn

  // ---- Rewind history and crash ----
  // A ring of the last 256 frames by [car][slot]: speed, distance run and map x; whole side x,
  // map y and body yaw; track and couplings.
  Table2<float, kCars, kHistory> XTdO, XTO, XXO;
  Table2<std::int32_t, kCars, kHistory> XSO, YYO, RRO;
  Table2<byte, kCars, kHistory> TKO, CLO, CRO;
  Table<std::int32_t, kHistory> XOTO{}, XMO{};  // whole XOT and XM by slot
  Table<byte, kCars> TRAINO{};                  // TRAIN as last recorded
  byte HISTCNT = 0;                             // slot written next
  byte HISTORY = 0;  // slot noted 66 frames after a crash; the saved game takes the one 128 on
  byte RWNDCNT = 0;  // 62 idle; counts up over the frames recorded after a crash to 255, then
                     // down through the rewind
  byte RWND = 0;     // flag: rewind playing
  byte REST = 0;     // flag: the player asked for the rewind
  byte CRASH = 0;    // the crashed car, 0 = none

  // ---- Smoke rings: per LocoNumber and particle ----
  // Offsets in map units from where the engine stood at the particle's birth (height negative
  // upward), and their rates in map units per second.
  Table2<float, kLocos, 256> XSM{}, YSM{}, ZSM{}, XSMd{}, YSMd{}, ZSMd{};

  // ---- Weather ----
  Table<byte, 128> YSMX{}, YRMX{};     // snow and rain strength of zones 0..119, 256 map units
  Table<byte, 4096> YSNOW{}, YRAIN{};  // the same faded in and out, cells 0..3839, 8 map units
  byte XSNL = 0, XSNR = 0, XRAL = 0, XRAR = 0;  // first and last zone of the snow, of the rain

  // ---- Sound and the chuff envelope ----
  Table<float, 360> VOL{};  // chuff loudness by wheel angle in degrees: sin squared
  byte BELLON = 0;          // flag: the driven engine's bell is rung

  // ---- Options ----
  byte SAVEQT = 0;  // flag: save the game on quitting without asking
  byte BKTH = 1;    // flag: brake and throttle linked (a notch frees the brake, braking cuts it)
  byte LSND = 1;    // flag: engine chuff
  byte OSND = 1;    // flag: other sounds
  byte CONSUM = 1;  // flag: driven engines use water, coal and sand (always on for the dispatcher)
  byte KPHOUR = 0;  // flag: speed shown in km/h instead of mph
  std::int32_t GRADE = 1;       // grade factor 0..3
  byte SHOSMK = 1, SHADOW = 1;  // flags: engine smoke; car shadows
  byte WEATHR = 1, DAYNIT = 1;  // flags: weather; day and night
  byte ROBSPD = 60;             // robot cruising speed, ft/s
  byte PRSVAR = 0;  // fixed (0) or variable boiler pressure; only the options window shows it

  // ---- Choice sets: current, free play (C), dispatcher (D), mail (M) ----
  // Start station 1..8; direction 1 east, 0 west; engine; the second train's engine; second train
  // flag; passenger cars; freight cars; all cars (never stored).
  byte STA = 1, DIR = 1, LLL = 1, LLL2 = 0, XTRN = 1, NPas = 4, NFrt = 0, NCar = 0;
  byte STAC = 1, DIRS = 1, LLLC = 1, LLL2C = 2, XTRNC = 1, NPasC = 4, NFrtC = 0, NCarC = 4;
  byte STAD = 1, DIRD = 1, LLLD = 1, LLL2D = 3, XTRND = 1, NPasD = 4, NFrtD = 0, NCarD = 4;
  byte STAM = 1, DIRM = 1, LLLM = 1, LLL2M = 0, XTRNM = 1, NPasM = 4, NFrtM = 0, NCarM = 4;
  std::int32_t CLOKD = 6, CLOKM = 18;  // time of day a dispatcher / mail game starts, as CLOK

  // ---- Scores ----
  std::int32_t SCORE = 0;             // score of the game in play
  std::int32_t SCORD = 0, SCORM = 0;  // dispatcher and mail high scores
  float SCHED = 0;                    // mail schedule account, seconds ahead (> 0) or behind
  byte WAIT = 0;                      // seconds still to stand at a mail stop

  // ---- Preference file ----
  std::string MyCompany = "Quillfen";  // maker folder in the configuration folder
  std::string Path;                    // the preference folder
  byte Dirc = 0;                       // what the folder test found
  std::string Check;                   // first line read from the preference file
  bool prefsUsable = true;  // false when the folder or file cannot be used: no reads, no saves

  // ---- Function statics, grouped by the routine that keeps them ----
  // frame loop and help overlay
  std::int32_t HLPCNT = 0;  // help frames drawn, the phase of the blinking bar; never reset
  bool leavePlay = false;   // Escape asked to leave play for the title window

  // robot driver, second train, phantom express
  std::int32_t EXPDIR = 0;   // direction of the current express run: +1 east, -1 west, 0 none
  byte EXPCNT = 0;           // seconds until the express appears
  std::int32_t EXPLAST = 0;  // direction of the last run

  // switches and turntables
  Table<float, 10> TTDIST{};  // distance along the bridge per engine or tender slot, 0 = not fixed

  // couplers and trains
  std::int32_t NDSPOLD = 0;  // lettered cars in the driven train at the previous rebuild

  // keyboard controls
  byte KEYDLY = 0;                 // frames until most keys act again
  Table<std::int32_t, 4> TTDIR{};  // turning of turntable 1, 2: -1, 0 idle, +1

  // frame clock and data bar
  // Clock milliseconds: the previous and this frame; the start of the current second and the last
  // reading within it.
  std::int32_t MSLAST = 0, MSNOW = 0, SECBEG = 0, SECNOW = 0;
  std::int32_t DAYFRM = 0;              // frames since CLOK last moved; it moves every 720
  std::int32_t HDGOLD = 0, HDGNOW = 0;  // track heading ahead of the driven train, whole degrees,
                                        // at the last two once-a-second looks: the speed warning
  byte CRASHOLD = 0;                    // CRASH of the previous frame, for the crash sound

  // top view and signals
  Table<byte, kSlots> VIS{};  // cars and markers near the top view's centre, rebuilt each frame

  // scoring
  byte MOVING = 0;  // flag: the mail car has got under way, so the schedule runs

  // particles
  // Whistle steam: offsets from the whistle, side units, y up; the ring slot of the oldest.
  Table<std::int32_t, 256> STMX{}, STMY{};
  std::int32_t STMHD = 0;
  // Snow spray per engine: offsets from the pilot's tip, side units, y up, and their rates in side
  // units per second; the ring slot of the oldest.
  Table2<float, kLocos, 64> SPRX{}, SPRY{}, SPRVX{}, SPRVY{};
  Table<byte, kLocos> SPRHD{};

  // side view
  plat::TList<SVW> NearList, OwnList;  // rebuilt every pass; their storage is kept
  // Per car, from the followed car: distance, map units; bearing, degrees; cosine of the bearing
  // against the followed car's heading; sideways offset from its line, map units.
  Table<float, kCars> DIST{}, ANG{}, COSREL{}, SINOFF{};
  Table<byte, kCars> LAYER{};  // depth layer, drawn 1 to 3 (2 the followed track), 0 = not drawn
  // By TrackNumber, the nearest car of another train on that track; sized for any byte so a bad
  // track cannot overrun.
  Table<byte, 256> FIRST{};
  float SIDELT = 0;  // light of the side view, 0..1, dark in a tunnel
  byte DOORX = 0;    // how far the mail car's door stands open, side units 0..42
  // Falling snow flakes or rain drops: screen pixels and the step of each moving frame.
  Table<std::int32_t, 2048> FLKX{}, FLKY{}, FLKDX{}, FLKDY{};

  // Zeroed memory from the system (see the track tables).
  static void* operator new(std::size_t n);
  static void operator delete(void* p);
};

// The one way to make a Game: every table at zero, every other member at its start value.
std::unique_ptr<Game> MakeGame();

// b clamped to -a..a.
inline float Limits(float a, float b) { return b < -a ? -a : (b > a ? a : b); }
