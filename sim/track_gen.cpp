// The track generator's own steps: the common step at each x, the passing loop and the main
// line's steering, which the layout rows call.
#include "sim/track_gen.h"

#include <algorithm>
#include <cmath>

#include "platform/maths.h"

namespace {

// Heading change per x for a curvature of 1: 180 / (pi * 1.28), as a 32-bit float holds it.
constexpr double kTurnPerCurv = 44.7623291015625;
// The base line of the level stretches: 171 x 1.802.
constexpr double kBaseLine = 171 * 1.802;

}  // namespace

void TrackGen::Step() {
  const float behind = Rail(j, x - 1);
  Head = static_cast<float>(Head + kTurnPerCurv * Curv);
  Rail(j, x) = static_cast<float>(behind + TanD(Head));
  Ang(j, x) = Head;
  Grade(j, x) = Grade(j, x - 1) + GrdStep;
  // An absent track stays absent until a row starts it.
  if (behind == 0) Rail(j, x) = 0;
}

void TrackGen::loop(double a, double b, double c, double d, double A, double w, int n, double s,
                    double e, bool leadInBehind) {
  if (a < P && P < b) Lateral = static_cast<float>(1.28 * A * (1 - CosD(w * (P - a))));
  if (c < P && P < d) Lateral = static_cast<float>(1.28 * A * (1 + CosD(w * (P - c))));
  // Dividing by the mean cosine of the main line's heading keeps the distance square to it.
  double S = 0;
  for (int i = -n; i <= n; ++i) S += CosD(Ang(1, x + i));
  y(y1() - (2 * n + 1) * static_cast<double>(Lateral) / S);
  grade(grade1());
  H(ATanD(static_cast<double>(y()) - Rail(j, x - 2)));
  const double h1 = ATanD(static_cast<double>(y1()) - Rail(1, x - 2));
  // On the first x the loop has no rail two steps back; take the main line's heading.
  if (std::abs(Head - h1) > 16) H(h1);
  if (P < s) {
    y(0);
    H(leadInBehind ? h1 : ATanD(static_cast<double>(Rail(1, x)) - y1()));
  }
  if (P > e) {
    y(0);
    H(ATanD(static_cast<double>(Rail(1, x + 1)) - Rail(1, x)));
  }
}

void TrackGen::steer() {
  const float here = y();
  const float back3 = Rail(j, x - 3);
  // A top of the wave three steps back: aim between it and the base line.
  if (here > back3 && back3 < Rail(j, x - 5)) {
    LowY = back3;
    HighY = static_cast<float>(kBaseLine);
    MidY = static_cast<float>(0.5 * (static_cast<double>(LowY) + HighY));
    C(std::min(0.015, 0.002 / (19.9 - P)));
  }
  if (std::abs(static_cast<double>(here) - HighY) > 4)
    C(Sgn(static_cast<double>(MidY) - here) * std::max(0.007, std::abs(static_cast<double>(Curv))));
  else
    C(-0.00374);
  G(1);
}
