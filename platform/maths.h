#pragma once
// Degree trigonometry used everywhere in the game; evaluated in double, callers store to float.
#include <cmath>
#include <cstdint>

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

inline double SinD(double deg) { return std::sin(deg * kDegToRad); }
inline double CosD(double deg) { return std::cos(deg * kDegToRad); }
inline double TanD(double deg) { return std::tan(deg * kDegToRad); }
inline double ATanD(double v) { return std::atan(v) * kRadToDeg; }
inline double ATan2D(double y, double x) { return std::atan2(y, x) * kRadToDeg; }

// Sign as the game uses it: Sgn(0) is 0.
template <typename T>
inline T Sgn(T v) {
  return v > T(0) ? T(1) : (v < T(0) ? T(-1) : T(0));
}

// Float to int conversion truncates toward zero, as int() does in the game rules.
inline std::int32_t Trunc(double v) { return static_cast<std::int32_t>(v); }
