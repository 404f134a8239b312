#pragma once
// The track generator's walking state and the vocabulary the layout rows are written in.
//
// The generator walks x from west to east for one track at a time; at each x the first layout
// row whose bound exceeds P = x / 1024 acts, then the common step integrates the heading. The
// rows (sim/track_layout.cpp) are written with the members below, named as the row actions:
//   C(v), H(v), G(v)        set Curv, Head, GrdStep
//   straight(), flip()      Curv = Head = 0; Curv = -Curv
//   gone(), start(v)        no rail at x - 1; begin the rail at v where there is none yet
//   y(v), grade(v), head(v) write the track's own y, grade and heading at x - 1
//   y(), grade()            read them (the overloads without an argument)
//   y1(), grade1(), head1() ... track N at x - 1;  y1(a), y2(a): track N's y at the fixed x a
//   loop(...), steer()      the passing loop and the main line's steering
//   TunL(t) = x ...         tunnel ends (x before the final shift)
// Values are computed in double and stored as 32-bit floats, as the tables hold them.
#include <cstdint>
#include <span>

#include "sim/game.h"

class TrackGen {
 public:
  explicit TrackGen(Game& g) : g_(g) {}

  // Where the walk stands: the track being built, the x and P = x / 1024.
  int j = 0;
  int x = 0;
  double P = 0;

  // Carried from one x to the next and from one track to the next.
  float Curv = 0;
  float Head = 0;
  std::int32_t GrdStep = 0;
  float Lateral = 0;
  float LowY = 0, HighY = 0, MidY = 0;

  // ---- Actions ----
  void C(double v) { Curv = static_cast<float>(v); }
  void H(double v) { Head = static_cast<float>(v); }
  void G(std::int32_t v) { GrdStep = v; }
  void straight() {
    Curv = 0;
    Head = 0;
  }
  void flip() { Curv = -Curv; }
  void gone() { Rail(j, x - 1) = 0; }
  void start(double v) {
    if (y() == 0) y(v);
  }
  void y(double v) { Rail(j, x - 1) = static_cast<float>(v); }
  void grade(std::int32_t v) { Grade(j, x - 1) = v; }
  void head(double v) { Ang(j, x - 1) = static_cast<float>(v); }

  // The passing loop beside the main line: rise over a..b, fall over c..d, amplitude A,
  // angular rate w, heading average over 2n + 1 main-line samples, rail only for s <= P <= e.
  // West of s the heading follows the main line's next step, or with leadInBehind its step
  // from x - 2 to x - 1.
  void loop(double a, double b, double c, double d, double A, double w, int n, double s, double e,
            bool leadInBehind = false);
  void steer();

  // ---- Readers ----
  float y() const { return Rail(j, x - 1); }
  std::int32_t grade() const { return Grade(j, x - 1); }
  float y1() const { return Rail(1, x - 1); }
  float y2() const { return Rail(2, x - 1); }
  float y3() const { return Rail(3, x - 1); }
  float y4() const { return Rail(4, x - 1); }
  float y6() const { return Rail(6, x - 1); }
  float y1(int at) const { return Rail(1, at); }
  float y2(int at) const { return Rail(2, at); }
  std::int32_t grade1() const { return Grade(1, x - 1); }
  std::int32_t grade3() const { return Grade(3, x - 1); }
  float head1() const { return Ang(1, x - 1); }
  float head2() const { return Ang(2, x - 1); }
  float head6() const { return Ang(6, x - 1); }

  // ---- Tunnel ends ----
  std::int32_t& TunL(int t) { return g_.TunL[t]; }
  std::int32_t& TunR(int t) { return g_.TunR[t]; }
  std::int32_t& TunT(int t) { return g_.TunT[t]; }
  std::int32_t& TunB(int t) { return g_.TunB[t]; }

  // The common step at x after the row has acted.
  void Step();

 private:
  float& Rail(int track, int at) { return g_.gRail[at][track]; }
  float Rail(int track, int at) const { return g_.gRail[at][track]; }
  float& Ang(int track, int at) { return g_.gRang[at][track]; }
  float Ang(int track, int at) const { return g_.gRang[at][track]; }
  std::int32_t& Grade(int track, int at) { return g_.gRgrd[at][track]; }
  std::int32_t Grade(int track, int at) const { return g_.gRgrd[at][track]; }

  Game& g_;
};

// One layout row: it acts at the x with P below `to` that no earlier row of its track takes.
struct LayoutSegment {
  double to;
  void (*act)(TrackGen& t);
};

// The rows of track 1..7, west to east; the last row of each has an unbounded `to`.
std::span<const LayoutSegment> LayoutRows(int track);
