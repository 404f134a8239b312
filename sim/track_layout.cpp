// The layout of the railway: one ordered list of rows per track, each row acting on the x with
// P = x / 1024 below its bound that no earlier row takes (x before the map is moved east).
// Heights are written as multiples of the height unit 171.
#include <cmath>
#include <limits>

#include "platform/maths.h"
#include "sim/track_gen.h"

namespace {

using T = TrackGen;
// Every track's last row uses this as its bound, so P < kEnd holds for any x and the row search in
// MapsTrack always stops inside the list; each of those last rows calls gone().
constexpr double kEnd = std::numeric_limits<double>::infinity();

// clang-format off

// Track 1, the main line.
constexpr LayoutSegment kTrack1[] = {
  {0.175,   [](T& t) { t.gone(); t.straight(); if (t.P > 0.003) { t.G(0); } }},
  {0.85,    [](T& t) { t.start(171 * 1.558); t.straight(); }},
  {0.95,    [](T& t) { t.C(0.005); }},
  {1.05,    [](T& t) { t.C(-0.005); }},
  {1.395,   [](T& t) { t.y(171 * 1.802); t.straight(); }},
  {3.995,   [](T& t) {
              // These tests run before this row's H call, so they read the heading left by the
              // previous x. That heading is the sine set further down, negative from P 1.4 to
              // about 1.825 and positive up to about 2.249. The west end of tunnel 0 is therefore
              // marked at the first x past 1.825 where the heading climbs to 0.2. It is marked
              // only once, because MapsTrack clears TunL(0) first.
              if (t.P > 1.7 && t.TunL(0) == 0 && t.Head >= 0.2) { t.TunL(0) = t.x; t.TunB(0) = 352; }
              // The east end falls at the first x past 2.2 where the previous heading drops back
              // to 0.2, close to P 2.249, where the sine's positive lobe ends.
              if (t.P > 2.2 && t.TunR(0) == 0 && t.Head <= 0.2) { t.TunR(0) = t.x; t.TunT(0) = 0; }
              // This row first acts at x 1429 (P 1.3955), and only x 1429 to 1433 have P below
              // 1.4, so the grade starts climbing by 1 per x at x 1429 and the test never matches
              // again.
              if (t.P < 1.4 && t.GrdStep == 0) { t.G(1); }
              // Past P 2.4 a rising grade turns to falling at 2 per x; once GrdStep is negative
              // the test stops matching, so this is set once.
              if (t.P > 2.4 && t.GrdStep > 0) { t.G(-2); }
              // With C(0), Step adds nothing, so the heading is exactly this sine of P. It is 0 at
              // P 1.4, has amplitude 44.4042 and a period of 360 / 423.9888, about 0.849 in P.
              t.H(-44.4042 * SinD(423.9888 * (t.P - 1.4))); t.C(0); t.MidY = 171;
              // Past P 3.3 the grade climbs 2 per x while it is at or below 0, then holds, so it
              // can overshoot by 1: from -5 it goes -3, -1, 1 and stays at 1.
              if (t.P > 3.3) { if (t.grade() <= 0) { t.G(2); } else { t.G(0); } }
              // At P 3.8 the sine's phase is about 297.6, which gives a heading of about +39.3.
              // That heading falls to 0 near P 3.947. From there to the row's end at 3.995, every
              // heading the sine makes negative is held at 0.
              if (t.P > 3.8 && t.Head <= 0) { t.H(0); } }},
  {4.098,   [](T& t) { t.start(t.y1()); }},
  {4.175,   [](T& t) { t.C(-0.0052); t.grade(0); }},
  {4.25,    [](T& t) { t.C(0.0052); }},
  {4.552,   [](T& t) { t.straight(); }},
  {4.627,   [](T& t) { t.C(0.00547); }},
  {4.702,   [](T& t) { t.C(-0.00547); }},
  {4.71,    [](T& t) { t.start(171 * 1.802); t.straight(); if (t.P > 4.6) { t.G(-1); } }},
  {4.894,   [](T& t) { t.C(-0.009); if (t.Head <= -60) { t.C(0); } }},
  {5.25,    [](T& t) { t.C(0.009); if (t.Head >= 0) { t.straight(); } }},
  {5.35,    [](T& t) { t.straight(); t.G(1); }},
  {5.36,    [](T& t) { t.C(0.0067); }},
  {6.25,    [](T& t) { if (t.Head > 60) { t.flip(); } if (t.Head < -60) { t.flip(); } }},
  {6.438,   [](T& t) { if (t.Head > 42.2932) { t.C(0); } if (t.P > 6.35) { t.G(-1); } }},
  {6.98,    [](T& t) { t.C(-0.0072); if (t.Head <= 0) { t.straight(); }
              // The west end of tunnel 1 takes the first x past P 6.569; its TunT is the rail
              // height at x - 1 less 78, truncated.
              if (t.P > 6.569 && t.TunL(1) == 0) { t.TunL(1) = t.x; t.TunT(1) = Trunc(t.y() - 78); } }},
  {7.12,    [](T& t) { t.C(-0.0067);
              // The east end likewise takes the first x past P 6.994, with TunB at that height
              // plus 50.
              if (t.P > 6.994 && t.TunR(1) == 0) { t.TunR(1) = t.x; t.TunB(1) = Trunc(t.y() + 50); } }},
  {7.65,    [](T& t) { if (t.Head < -60.04) { t.flip(); } if (t.Head > 60) { t.flip(); } if (t.P > 7.28) { t.G(1); } }},
  {7.8,     [](T& t) { t.C(-0.0068); if (t.Head <= 0) { t.straight(); } if (t.grade() >= 0) { t.G(0); } }},
  {7.9,     [](T& t) { t.start(171 * 1.802); t.straight(); t.G(0); }},
  {8,       [](T& t) { t.C(-0.0067); }},
  {8.2,     [](T& t) { if (t.Head <= -60) { t.C(0.0067); } }},
  {8.4,     [](T& t) { if (t.Head >= 0) { t.straight(); } }},
  {8.7,     [](T& t) { t.straight(); }},
  {8.988,   [](T& t) { t.C(0.0068); if (t.Head >= 45) { t.C(0); } if (t.P > 8.8) { t.G(2); } }},
  {9.2,     [](T& t) { t.C(-0.0076); if (t.Head < 0) { t.C(-0.009); } }},
  {9.8,     [](T& t) { if (t.Head > 45) { t.C(-0.01); } if (t.Head < -61.01695) { t.C(0.0125); }
              // Past P 9.79 both tests hold and the later one wins. The step is -2 from P 9.4, and
              // -1 over the row's last x, 10025 to 10035.
              if (t.P > 9.4) { t.G(-2); } if (t.P > 9.79) { t.G(-1); } }},
  {10.022,  [](T& t) { if (t.Head > 41.76334) { t.C(0); } }},
  {10.05,   [](T& t) { t.C(-0.005); }},
  {10.7,    [](T& t) { if (t.Head < -32.727272) { t.C(0.008); } if (t.Head > 40) { t.C(-0.01); } }},
  {11.06,   [](T& t) { if (t.Head < -40) { t.C(0.01); } if (t.Head > 40) { t.C(-0.01); } }},
  {11.1,    [](T& t) { t.C(-0.0024); }},
  {11.55,   [](T& t) {
              // The west end of tunnel 2 takes the first x past P 11.44, with TunT 0.
              if (t.P > 11.44 && t.TunL(2) == 0) { t.TunL(2) = t.x; t.TunT(2) = 0; }
              // Curv carries from one x to the next, so a track above 171 * 0.72 (123.12) keeps
              // its last curvature. At or below that height it bends at 0.0084 until the heading
              // reaches 45, where the later test overrides the earlier one on the same x.
              if (t.y() <= 171 * 0.72) { t.C(0.0084); } if (t.Head >= 45) { t.C(0); } t.G(1); }},
  {11.77,   [](T& t) {
              // The east end of tunnel 2 takes the first x past P 11.71, with TunB 352.
              if (t.P > 11.71 && t.TunR(2) == 0) { t.TunR(2) = t.x; t.TunB(2) = 352; }
              // Above 171 * 1.402 (239.742) the line bends at -0.00658, about 0.295 of heading per
              // x. Once the heading reaches 0, straight() also clears Curv, so the line stays
              // level.
              if (t.y() > 171 * 1.402) { t.C(-0.00658); } if (t.Head <= 0) { t.straight(); } }},
  {12.003,  [](T& t) { t.straight(); if (t.P > 11.97) { t.grade(0); t.G(0); } t.y(171 * 1.802); }},
  {12.15,   [](T& t) { t.C(-0.0067); }},
  {12.28,   [](T& t) { t.C(0); }},
  {12.44,   [](T& t) { t.C(0.0067); if (t.Head >= 0) { t.straight(); } }},
  {12.48,   [](T& t) { t.straight(); }},
  {12.7,    [](T& t) { t.C(0.005); }},
  {13,      [](T& t) { if (t.P > 12.7) { t.G(2); } t.C(-0.006); }},
  {13.22,   [](T& t) { t.C(0.007); }},
  {13.506,  [](T& t) { t.C(-0.004);
              // The west end of tunnel 3 takes the first x past P 13.44 less a margin (P 13.39);
              // its TunT is the height at x - 1 less 80.
              if (t.P > 13.39 && t.TunL(3) == 0) { t.TunL(3) = t.x; t.TunT(3) = Trunc(t.y() - 80); }
              // No row sets G again until P 14.615, so the grade falls 2 per x over x 13763 to
              // 14965: 1203 steps, 2406 in all.
              if (t.P > 13.44) { t.G(-2); } }},
  {13.706,  [](T& t) { t.C(0.003); }},
  {13.98,   [](T& t) { t.C(-0.0025);
              // The east end of tunnel 3 takes the first x past P 13.88, with TunB at the height
              // plus 50.
              if (t.P > 13.88 && t.TunR(3) == 0) { t.TunR(3) = t.x; t.TunB(3) = Trunc(t.y() + 50); } }},
  {14.18,   [](T& t) { t.C(0.003); }},
  {14.6,    [](T& t) { t.C(-0.000625); if (t.Head <= 0) { t.straight(); } }},
  {15.63,   [](T& t) { t.y(171 * 1.802); if (t.P > 14.615) { t.G(1); } t.straight(); }},
  {18.9,    [](T& t) {
              // The heading here is the sine below: period 360 / 504.2028, about 0.714, starting
              // at P 15.631. Its negative lobes run 15.631–15.988 and 16.345–16.702. So the west
              // end of tunnel 4 falls just past 16.345, with TunB at the height plus 60.
              if (t.P > 16.1 && t.TunL(4) == 0 && t.Head <= -0.2) { t.TunL(4) = t.x; t.TunB(4) = Trunc(t.y() + 60); }
              // The east end waits past P 16.6, where the heading is about -40.7, until it rises
              // to -0.2 near P 16.702, so tunnel 4 spans one negative lobe; its TunT is the height
              // less 60.
              if (t.P > 16.6 && t.TunR(4) == 0 && t.Head >= -0.2) { t.TunR(4) = t.x; t.TunT(4) = Trunc(t.y() - 60); }
              // Past P 16.6 the grade falls 1 per x.
              if (t.P > 16.6) { t.G(-1); }
              // MidY is set to 171 on every x of this row, so steer() in the next row starts from
              // 171 until it finds a turning point.
              t.H(-52.13916 * SinD(504.2028 * (t.P - 15.631))); t.C(0); t.MidY = 171; }},
  {20,      [](T& t) {
              // The west end of tunnel 5 takes the first x past P 19.84 whose previous heading has
              // reached 0.2, with TunT 0.
              if (t.P > 19.84 && t.TunL(5) == 0 && t.Head >= 0.2) { t.TunL(5) = t.x; t.TunT(5) = 0; }
              // steer() chooses Curv from the height on every x and sets the grade step to 1.
              t.steer(); }},
  {20.092,  [](T& t) { t.C(0); if (t.grade() >= 0) { t.G(0); } }},
  {20.192,  [](T& t) { t.C(-0.00745); }},
  {20.493,  [](T& t) {
              // The east end of tunnel 5 takes the first x past P 20.2 whose heading has dropped
              // to 0.2, with TunB 352.
              if (t.P > 20.2 && t.TunR(5) == 0 && t.Head <= 0.2) { t.TunR(5) = t.x; t.TunB(5) = 352; }
              // The previous row's 102 x at -0.00745 turn the heading by about -34 (102 * 0.3335).
              // C(0) holds that heading, and the bend at +0.00745 after this row undoes it.
              t.C(0); }},
  {20.593,  [](T& t) { t.C(0.00745); }},
  {20.697,  [](T& t) { t.C(0); }},
  {20.797,  [](T& t) { t.C(0.009); }},
  {21.02,   [](T& t) { t.C(0); }},
  {21.2245, [](T& t) { t.C(-0.009); t.G(1); }},
  {21.4545, [](T& t) { t.C(0); }},
  {22.152,  [](T& t) { if (t.Head < -60.75) { t.C(0); } if (t.Head > 60) { t.C(0); }
              // Between the bands 171 * 0.52 (88.92) and 171 * 1.48 (253.08), Curv carries from
              // the previous x, so the line keeps bending until it crosses the far band. Below
              // 88.92 it bends at 0.012, about 0.537 per x, stopping past a heading of 60.
              if (t.y() < 171 * 0.52) { t.C(0.012); if (t.Head > 60) { t.C(0); } }
              // Above 253.08 it bends back at -0.012 and stops past -56.25; later tests override
              // earlier ones on the same x.
              if (t.y() > 171 * 1.48) { t.C(-0.012); if (t.Head < -56.25) { t.C(0); } }
              // The climb of 1 per x set at P 21.2245 stops once the grade reaches 1010.
              if (t.grade() >= 1010) { t.G(0); } }},
  {22.9,    [](T& t) {
              // The offset -22.17 + 0.018 is -22.152, this row's start, so both terms begin at 0.
              // The sine's period is 360 / 939.651, about 0.383 in P, almost two periods across
              // the row. The linear term adds at most about 3.2 by P 22.9.
              t.H(35.52338 * SinD(939.651 * (t.P - 22.17 + 0.018)) + 4.25 * (t.P - 22.17 + 0.018));
              t.C(0); }},
  {23.725,  [](T& t) { if (t.P > 22.925) { t.G(-1); } if (t.Head < -60) { t.C(0); } if (t.Head > 48) { t.C(0); }
              // Past P 22.925 the grade falls 1 per x. The heading limits here are -60 and 48, so
              // the upward swing is narrower than in the previous weave.
              if (t.y() < 171 * 0.58) { t.C(0.012); if (t.Head > 48) { t.C(0); } }
              // The bands are 171 * 0.58 (99.18) and 171 * 1.58 (270.18); above the upper band the
              // line bends back at -0.012.
              if (t.y() > 171 * 1.58) { t.C(-0.012); if (t.Head < -60) { t.C(0); } }
              // Past P 23.5 a heading above 48 stops all turning, even the downward bend just
              // chosen for a high track.
              if (t.P > 23.5 && t.Head > 48) { t.C(0); } }},
  {24.15,   [](T& t) {
              // The west end of tunnel 6 takes the first x past P 23.93, with TunT 0.
              if (t.P > 23.93 && t.TunL(6) == 0) { t.TunL(6) = t.x; t.TunT(6) = 0; }
              // Above 171 * 1.402 (239.742) the line bends at -0.00751 until the heading reaches
              // -45, which the next row then holds exactly from P 24.15 to 24.19.
              if (t.y() > 171 * 1.402) { t.C(-0.00751); } if (t.Head <= -45) { t.C(0); } }},
  {24.19,   [](T& t) { t.H(-45); t.C(0); }},
  {26.48,   [](T& t) {
              // The east end of tunnel 6 takes the first x past P 24.24, with TunB 352.
              if (t.P > 24.24 && t.TunR(6) == 0) { t.TunR(6) = t.x; t.TunB(6) = 352; }
              // At the row start the first term is -44.4042 * SinD(80.214), about -43.76, and the
              // second is 0, so the heading starts near the -45 held before it.
              t.H(-44.4042 * SinD(870.8958 * (t.P - 24.19) + 80.214) + 14.3239 * SinD(263.5606 * (t.P - 24.19)));
              // Past P 24.25 a falling grade stops once it reaches -1100 or lower.
              if (t.P > 24.25 && t.grade() <= -1100) { t.G(0); }
              // Past P 25.4 this call comes later and wins, so the grade climbs 1 per x.
              if (t.P > 25.4) { t.G(1); }
              // Past P 25.9, the first x whose grade at x - 1 is 0 or more resets it to exactly 0
              // and stops the climb, and it then stays at 0 to the row's end. The order of these
              // three tests decides which step holds.
              if (t.P > 25.9 && t.grade() >= 0) { t.grade(0); t.G(0); } }},
  {26.81,   [](T& t) { t.C(-0.00226); if (t.P > 26.55 && t.Head <= 0) { t.straight(); } }},
  {27.81,   [](T& t) { if (t.Head <= 0) { t.straight(); }
              // The west end of tunnel 7 takes the first x past P 26.935; its TunT is the height
              // less 220.
              if (t.P > 26.935 && t.TunL(7) == 0) { t.TunL(7) = t.x; t.TunT(7) = Trunc(t.y() - 220); }
              // The east end takes the first x past P 27.383, with TunB at the height plus 50.
              if (t.P > 27.383 && t.TunR(7) == 0) { t.TunR(7) = t.x; t.TunB(7) = Trunc(t.y() + 50); } }},
  {kEnd,    [](T& t) { t.gone(); t.straight(); }},
};

// Track 2, sidings, branches and passing loops.
constexpr LayoutSegment kTrack2[] = {
  {0.175,   [](T& t) { t.gone(); t.straight(); if (t.P > 0.003) { t.G(0); } }},
  {0.85,    [](T& t) { t.start(171 * 1.432); t.straight(); }},
  {0.95,    [](T& t) { t.C(0.005); }},
  {1,       [](T& t) { t.C(0); }},
  {1.1,     [](T& t) { t.C(-0.005); }},
  {2.47,    [](T& t) { t.gone(); t.straight(); }},
  {3.5,     [](T& t) { t.loop(2.48, 2.68, 3.28, 3.48, 7.5, 900, 1, 2.48, 3.48); }},
  {4.098,   [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {4.1,     [](T& t) { t.start(t.y1()); }},
  {4.71,    [](T& t) { t.C(0); }},
  {6.13,    [](T& t) { t.straight(); t.gone(); }},
  {6.32,    [](T& t) { t.start(t.y1(6277)); t.grade(t.grade1()); }},
  {6.33,    [](T& t) { t.C(0.0121); t.G(3); }},
  {6.58,    [](T& t) { if (t.Head >= 40) { t.flip(); } if (t.Head <= -40) { t.flip(); } if (t.P > 6.475) { t.G(-3); } }},
  {6.64,    [](T& t) { if (t.Head >= 0) { t.C(0.0182); } }},
  {6.87,    [](T& t) { if (t.Head >= 60) { t.flip(); } if (t.Head <= -60) { t.flip(); } }},
  {6.93,    [](T& t) { if (t.Head >= 0) { t.C(0.014); } }},
  {7.12,    [](T& t) { if (t.Head >= 45) { t.flip(); } if (t.Head <= -42.85) { t.flip(); } if (t.P > 7.08) { t.G(2); } }},
  {7.25,    [](T& t) { t.C(0.01); if (t.Head >= 0) { t.straight(); } }},
  {7.375,   [](T& t) { t.H(0); }},
  {7.9,     [](T& t) { t.straight(); t.gone(); }},
  {7.96,    [](T& t) { t.start(t.y1(7987)); t.grade(0); t.G(0); }},
  {8,       [](T& t) { t.C(-0.0082); }},
  {8.128,   [](T& t) { if (t.Head <= -60) { t.C(0); } }},
  {8.31,    [](T& t) { t.C(0.007546); if (t.Head >= 0) { t.straight(); } }},
  {8.5,     [](T&) {}},
  {8.57,    [](T& t) { t.C(-0.0052); }},
  {8.65,    [](T& t) { if (t.y() <= (t.y1(8652) + t.y2(8652)) / 2) { t.C(0.0052); } }},
  {8.725,   [](T& t) { t.straight(); t.gone(); }},
  {12,      [](T& t) { t.straight(); t.gone(); }},
  {12.003,  [](T& t) { t.y(t.y1()); }},
  {12.05,   [](T& t) { t.straight(); }},
  {12.2,    [](T& t) { t.C(-0.0067); t.grade(0); t.G(0); }},
  {12.295,  [](T& t) { t.C(0); }},
  {12.54,   [](T& t) { t.C(0.007); if (t.Head >= 0) { t.straight(); } }},
  {12.675,  [](T& t) { t.C(0.007); }},
  {14.633,  [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {14.636,  [](T& t) { t.y(t.y1()); t.grade(t.grade1()); }},
  {14.71,   [](T& t) { t.C(-0.004); t.grade(t.grade1()); }},
  {14.785,  [](T& t) { t.C(0.004); t.grade(t.grade1()); }},
  {15.217,  [](T& t) { t.straight(); t.grade(t.grade1()); }},
  {15.292,  [](T& t) { t.C(0.004); t.grade(t.grade1()); }},
  {15.367,  [](T& t) { t.C(-0.004); }},
  {17.35,   [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {18.2,    [](T& t) { t.loop(17.35, 17.55, 18, 18.2, 7, 900, 1, 17.352, 18.198); }},
  {20.1,    [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {20.175,  [](T& t) { t.y(t.y1(20480)); t.C(0); }},
  {20.275,  [](T& t) { t.C(-0.00745); }},
  {20.573,  [](T& t) { t.C(0); }},
  {20.6795, [](T& t) { t.C(0.0069); }},
  {22.177,  [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {22.89,   [](T& t) { t.loop(22.18, 22.34, 22.73, 22.89, 8.8, 1125, 1, 22.183, 22.887); }},
  {23.598,  [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {24.22,   [](T& t) { t.loop(23.62, 23.77, 24.07, 24.22, 10, 1200, 9, 23.623, 24.217, true); }},
  {24.62,   [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {24.78,   [](T& t) { if (t.P < 24.621) { t.y(t.y1()); t.H(t.head1()); t.head(t.head1()); t.grade(t.grade1()); }
              // Only x 25211 has P in [24.62, 24.621). There the branch copies track 1's height,
              // heading and grade at x - 1, and H makes Step continue along track 1's heading.
              // After that it bends at -0.002 per x.
              t.C(-0.002); }},
  {24.97,   [](T& t) { t.C(0.01); }},
  {25.075,  [](T& t) { t.C(-0.015); }},
  {25.27,   [](T& t) { t.C(0.0075); t.G(-1); }},
  {25.473,  [](T& t) { t.C(-0.00881); }},
  {25.476,  [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {26.848,  [](T& t) { t.C(0.001); }},
  {26.91,   [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {27.01,   [](T& t) { t.start(t.y1()); t.C(-0.0025); }},
  {27.11,   [](T& t) { t.C(0.0025); }},
  {27.81,   [](T& t) { t.straight(); }},
  {kEnd,    [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
};

// Track 3, yard tracks and spurs.
constexpr LayoutSegment kTrack3[] = {
  {0.25,    [](T& t) { t.gone(); t.straight(); if (t.P > 0.003) { t.G(0); } }},
  {0.325,   [](T& t) { t.start(171 * 1.558); t.C(-0.00463); }},
  {0.4,     [](T& t) { t.C(0.00463); }},
  {0.429,   [](T& t) { t.gone(); t.straight(); }},
  {0.434,   [](T& t) { t.start(171 * 0.7); }},
  {0.494,   [](T& t) { t.C(0.01); }},
  {0.55,    [](T& t) { t.C(0); }},
  {0.61,    [](T& t) { t.C(-0.01); }},
  {0.63,    [](T& t) { t.gone(); t.straight(); }},
  {0.635,   [](T& t) { t.start(171 * 0.3); }},
  {0.705,   [](T& t) { t.C(0.01018); }},
  {0.745,   [](T& t) { t.C(0); }},
  {0.815,   [](T& t) { t.C(-0.01018); }},
  {0.84,    [](T& t) { t.gone(); t.straight(); }},
  {0.85,    [](T& t) { t.start(171 * 1.432); t.straight(); }},
  {0.95,    [](T& t) { t.C(-0.0077); }},
  {1.031,   [](T& t) { t.C(0); }},
  {1.131,   [](T& t) { t.C(0.0077); }},
  {1.4,     [](T& t) { t.gone(); t.straight(); }},
  {4.01,    [](T& t) { t.straight(); t.grade(0); t.G(0); }},
  {4.25,    [](T& t) { t.start(t.y1(4403)); t.straight(); t.grade(0); }},
  {7.76,    [](T& t) { t.straight(); t.gone(); if (t.P > 7.75) { t.grade(-500); t.G(1); } }},
  {8.303,   [](T& t) { t.start(t.y1(8601)); }},
  {9.02,    [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {9.15,    [](T& t) { t.start(t.y1(10028)); t.grade(525); t.G(0); }},
  {9.225,   [](T& t) { t.C(-0.005); }},
  {9.425,   [](T& t) { t.C(0.005); }},
  {9.6522,  [](T& t) { t.C(-0.005); }},
  {9.7,     [](T& t) { t.C(0.005); }},
  {9.7935,  [](T& t) { if (t.Head >= 0) { t.straight(); } }},
  {10.47,   [](T& t) { t.straight(); t.gone(); }},
  {10.6215, [](T& t) { t.start(171 * 0.25); t.grade(-490); t.G(-2); }},
  {10.628,  [](T& t) { t.C(0.015); }},
  {11.23,   [](T& t) { if (t.Head > 36) { t.C(-0.012); } if (t.Head < -36) { t.C(0.015); } if (t.P > 10.92) { t.G(1); } }},
  {11.3,    [](T& t) { t.C(-0.005); }},
  {11.32,   [](T& t) { t.straight(); t.gone(); }},
  {12.028,  [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {12.195,  [](T& t) { t.start(171 * 1.569); t.H(-44.88778); t.C(0); }},
  {12.428,  [](T& t) { t.C(0.00792); if (t.Head >= 0) { t.straight(); } }},
  {13.097,  [](T& t) { t.straight(); t.gone(); }},
  {13.1,    [](T& t) { t.y(171 * 0.207); t.grade(-800); }},
  {13.7,    [](T& t) { t.C(0); if (t.P > 13.3) { t.G(5); } if (t.grade() >= 0) { t.grade(0); t.G(0); } }},
  {13.8,    [](T& t) { t.C(0.004); t.G(2); }},
  {14,      [](T& t) { t.C(-0.004); t.G(1); }},
  {14.1,    [](T& t) { t.C(0.004); }},
  {14.25,   [](T& t) { t.C(0.003); }},
  {14.55,   [](T& t) { t.C(-0.003); t.G(-1); }},
  {14.72,   [](T& t) { t.C(0.003); if (t.Head >= 0) { t.straight(); } }},
  {15.44,   [](T& t) { t.C(0); if (t.P > 15) { t.G(-1); } }},
  {20.155,  [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {20.158,  [](T& t) { t.start(t.y1(20684)); t.H(-33.8045); t.C(0); }},
  {20.161,  [](T& t) { t.C(0); }},
  {20.454,  [](T& t) { t.C(0); }},
  {20.598,  [](T& t) { t.C(0.00773); if (t.Head >= 0) { t.straight(); } }},
  {23.6745, [](T& t) { t.straight(); t.gone(); t.grade(155); t.G(0); }},
  {23.776,  [](T& t) { if (std::abs(t.Head) < 0.001) { t.y(19); t.H(62); } if (t.P > 23.744) { t.C(-0.00812); } }},
  {24.04,   [](T& t) { t.straight(); t.gone(); t.grade(-131); t.G(0); }},
  {24.1615, [](T& t) { if (std::abs(t.Head) < 0.001) { t.y(t.y2()); t.H(t.head2()); t.head(t.head2()); }
              // The previous row's straight() leaves Head at 0, so the copy from track 2 happens
              // on this row's first x. The line then turns about 0.358 per x (0.008 * 44.7623)
              // until the heading reaches -60.
              t.C(-0.008); if (t.Head <= -60) { t.C(0); } }},
  {26.862,  [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {26.872,  [](T& t) { t.start(171 * 0.609); }},
  {27.162,  [](T& t) { t.C(0.01); if (t.Head >= 48.5) { t.C(0); }
              // The line bends at 0.01, about 0.448 per x, and stops at a heading of 48.5. Once
              // the height reaches 171 * 1.3587 (232.34), the later test takes over, bending it
              // back at -0.0099 until it straightens at a heading of 0.
              if (t.y() >= 171 * 1.3587) { t.C(-0.0099); if (t.Head <= 0) { t.straight(); } } }},
  {27.2,    [](T& t) { t.straight(); t.gone(); }},
  {27.25,   [](T& t) { t.start(t.y2()); t.C(0.0098); }},
  {27.3,    [](T& t) { t.start(t.y2()); t.C(-0.0098); }},
  {27.635,  [](T& t) { t.straight(); t.gone(); }},
  {27.685,  [](T& t) { t.start(t.y2()); t.C(0.0098); }},
  {27.735,  [](T& t) { t.start(t.y2()); t.C(-0.0098); }},
  {kEnd,    [](T& t) { t.straight(); t.gone(); }},
};

// Track 4, yard tracks and spurs.
constexpr LayoutSegment kTrack4[] = {
  {0.391,   [](T& t) { t.straight(); t.grade(0); t.G(0); }},
  {0.9,     [](T& t) { t.start(171 * 1.052); }},
  {1,       [](T& t) { t.C(0.005); }},
  {1.2,     [](T& t) { t.C(0); }},
  {1.3,     [](T& t) { t.C(-0.005); }},
  {1.4,     [](T& t) { t.gone(); t.straight(); t.grade(0); t.G(0); }},
  {4.01,    [](T& t) { t.straight(); t.grade(0); t.G(0); }},
  {4.35,    [](T& t) { t.start(t.y1(4608) - 23.9); t.straight(); t.grade(0); }},
  {4.425,   [](T& t) { t.C(0.0052); }},
  {4.495,   [](T& t) { t.C(-0.0052); }},
  {7.76,    [](T& t) { t.straight(); t.gone(); if (t.P > 7.75) { t.grade(-500); t.G(1); } }},
  {8.303,   [](T& t) { t.start(t.y2(8704)); }},
  {13.455,  [](T& t) { t.gone(); t.grade(0); t.G(0); }},
  {13.46,   [](T& t) { t.y(171 * 0.207); }},
  {13.5,    [](T& t) { t.C(0.006); t.G(-2); }},
  {13.6,    [](T& t) { t.C(-0.001); }},
  {13.7,    [](T& t) { t.C(0.006); }},
  {14,      [](T& t) { t.C(-0.005); if (t.Head <= 0) { t.straight(); } if (t.P > 13.8) { t.G(0); } }},
  {14.15,   [](T& t) { t.C(0.004); }},
  {14.23,   [](T& t) { t.C(-0.006); }},
  {14.334,  [](T& t) { t.C(0.0055); }},
  {14.563,  [](T& t) { t.C(-0.00303); if (t.P > 14.46) { t.G(-1); } }},
  {14.762,  [](T& t) { t.straight(); t.gone(); }},
  {14.765,  [](T& t) { t.start(t.y3() - 0.01); t.grade(t.grade3()); }},
  {14.84,   [](T& t) { t.C(0.0052); t.grade(t.grade3()); }},
  {14.915,  [](T& t) { t.C(-0.0052); t.grade(t.grade3()); }},
  {15.15,   [](T& t) { t.straight(); t.grade(t.grade3()); }},
  {15.225,  [](T& t) { t.C(-0.0052); t.grade(t.grade3()); }},
  {15.3,    [](T& t) { t.C(0.0052); }},
  {20.065,  [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {20.32,   [](T& t) { t.start(240.3); t.H(-19.3087); t.C(0); }},
  {20.3745, [](T& t) { t.C(-0.00497); }},
  {26.705,  [](T& t) { t.H(0); t.gone(); t.grade(0); t.C(0); }},
  {26.9523, [](T& t) { if (t.y() == 0) { t.y(t.y1()); t.H(t.head1()); t.head(t.head1()); } t.C(-0.0052); }},
  {27.325,  [](T& t) { t.C(0.0069); if (t.Head >= 0) { t.straight(); } }},
  {27.825,  [](T& t) { t.C(0); }},
  {kEnd,    [](T& t) { t.straight(); t.gone(); }},
};

// Track 5, the turntable road at bridge angle 0 and short spurs.
constexpr LayoutSegment kTrack5[] = {
  {0.3,     [](T& t) { t.straight(); t.grade(0); t.G(0); }},
  {1.48,    [](T& t) { t.start(171 * 0.7); }},
  {1.5,     [](T& t) { t.gone(); t.straight(); t.grade(0); t.G(0); }},
  {4.062,   [](T& t) { t.straight(); t.grade(0); t.G(0); t.gone(); }},
  {4.14,    [](T& t) { t.start(234); t.straight(); t.grade(0); }},
  {4.215,   [](T& t) { t.C(0.0052); }},
  {4.29,    [](T& t) { t.C(-0.0052); }},
  {12.155,  [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {12.255,  [](T& t) { t.start(189); t.H(-45); t.C(0); }},
  {12.355,  [](T& t) { t.C(0.0101); if (t.Head >= 0) { t.straight(); } }},
  {14.36,   [](T& t) { t.straight(); t.gone(); t.grade(-800); }},
  {14.56,   [](T& t) { t.start(24); t.straight(); t.G(3); }},
  {14.635,  [](T& t) { t.C(0.00325); }},
  {14.705,  [](T& t) { t.C(-0.00325); if (t.grade() >= t.grade3()) { t.G(0); } }},
  {20.04,   [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {20.354,  [](T& t) { t.start(171 * 0.6); t.C(0); }},
  {20.443,  [](T& t) { t.C(-0.00834); }},
  {26.53,   [](T& t) { t.straight(); t.gone(); t.grade(0); t.G(0); }},
  {27.116,  [](T& t) { t.start(171 * 0.609); t.C(0); }},
  {27.28,   [](T& t) { t.straight(); t.gone(); }},
  {27.38,   [](T& t) { t.start(t.y4()); t.C(-0.00815); }},
  {27.825,  [](T& t) { t.C(0.00815); if (t.Head >= 0) { t.straight(); } }},
  {kEnd,    [](T& t) { t.straight(); t.gone(); }},
};

// Track 6, the turntable road at -18 degrees and yard fan.
constexpr LayoutSegment kTrack6[] = {
  {0.3,     [](T& t) { t.straight(); t.grade(0); t.G(0); }},
  {0.77,    [](T& t) { t.start(171 * 0.175); }},
  {0.92,    [](T& t) { t.C(0.00515); }},
  {0.93,    [](T& t) { t.gone(); t.grade(0); t.G(0); }},
  {1.01,    [](T& t) { t.start(88); t.C(-0.0095); if (t.Head <= 0) { t.straight(); } t.grade(0); t.G(0); }},
  {1.115,   [](T& t) { t.gone(); t.straight(); t.grade(0); t.G(0); }},
  {1.2,     [](T& t) { t.start(143.5); }},
  {1.475,   [](T& t) { t.C(-0.01); if (t.Head <= -18) { t.C(0); t.H(-18); } }},
  {1.55,    [](T& t) { t.straight(); t.gone(); }},
  {26.535,  [](T& t) { t.straight(); t.grade(0); t.G(0); t.gone(); }},
  {26.764,  [](T& t) { t.start(168.4); t.H(-18); t.C(0); }},
  {27.2,    [](T& t) { t.straight(); t.gone(); }},
  {27.205,  [](T& t) { t.start(171 * 0.609); }},
  {27.305,  [](T& t) { t.C(0.008); }},
  {27.81,   [](T& t) { t.C(-0.008); if (t.Head <= 0) { t.straight(); } }},
  {kEnd,    [](T& t) { t.straight(); t.gone(); }},
};

// Track 7, the turntable road at +18 degrees and yard fan.
constexpr LayoutSegment kTrack7[] = {
  {0.3,     [](T& t) { t.straight(); t.grade(0); t.G(0); }},
  {0.825,   [](T& t) { t.start(171 * 0.3); }},
  {0.95,    [](T& t) { t.C(0.0075); }},
  {1.066,   [](T& t) { t.C(0); }},
  {1.129,   [](T& t) { t.C(-0.0075); }},
  {1.26,    [](T& t) { t.gone(); t.straight(); t.grade(0); t.G(0); }},
  {1.475,   [](T& t) { t.start(110); t.H(18); t.C(0); }},
  {1.55,    [](T& t) { t.straight(); t.gone(); }},
  {26.535,  [](T& t) { t.straight(); t.grade(0); t.G(0); t.gone(); }},
  {26.764,  [](T& t) { t.start(40.4); t.H(18); t.C(0); }},
  {27.2977, [](T& t) { t.straight(); t.gone(); }},
  {27.302,  [](T& t) { if (t.y() == 0) { t.y(t.y6()); t.H(t.head6()); t.head(t.head6()); } t.C(-0.0095); }},
  {27.81,   [](T& t) { t.C(-0.0095); if (t.Head <= 0) { t.straight(); } }},
  {kEnd,    [](T& t) { t.straight(); t.gone(); }},
};

// clang-format on

static_assert(std::size(kTrack1) == 72 && std::size(kTrack2) == 67 && std::size(kTrack3) == 68 &&
              std::size(kTrack4) == 37 && std::size(kTrack5) == 23 && std::size(kTrack6) == 16 &&
              std::size(kTrack7) == 14);

}  // namespace

// Returns the rows of tracks 1 to 7 as ordered above; each span views a constant array that lives
// for the whole program.
std::span<const LayoutSegment> LayoutRows(int track) {
  switch (track) {
    case 1:
      return kTrack1;
    case 2:
      return kTrack2;
    case 3:
      return kTrack3;
    case 4:
      return kTrack4;
    case 5:
      return kTrack5;
    case 6:
      return kTrack6;
    case 7:
      return kTrack7;
    default:
      // Any other track number gets an empty span with no rows.
      return {};
  }
}
