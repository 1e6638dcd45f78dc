// sim_math.h: the transcendental functions the simulation's state depends
// on, computed by our own code from IEEE-754 arithmetic, sqrt, floor, frexp,
// ldexp and fmod alone, which every conforming platform rounds alike. The
// platforms' own math libraries differ in the last bits (the desktop's C
// library and the WebAssembly one disagree on hypot, tan, atan2, sin and cos
// for one input in ten), and a fight that depends on them ends in another
// world elsewhere; through these functions it ends in the same one.
//
// Owns: nothing but pure functions, written in C (sim_math.c) because the
// physics library compiles the same file into itself and maps its math
// macros onto it. The float forms widen to double, compute there and round
// once, so they nearly always give the correctly rounded float.
//
// Accuracy for finite arguments, in units of the last place of a double:
// sin, cos, exp and log within 2, tan, atan2 and acos within 8, pow within
// 64 (it goes through exp(y log x); its error grows with |y log x|). sin,
// cos and tan beyond |x| = 823,550 reduce through fmod by a double 2 pi:
// their results there are the same everywhere but no longer accurate.
// Special values follow the C library: NaN in gives NaN out (its sign and
// payload may differ by platform), infinities and signed zeros as in C.
// Drawing-only code (texture generation, particles) may keep <cmath>.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

double zorvane_sim_sin(double x);
double zorvane_sim_cos(double x);
double zorvane_sim_tan(double x);
double zorvane_sim_atan2(double y, double x);
double zorvane_sim_acos(double x);
double zorvane_sim_exp(double x);
double zorvane_sim_log(double x);
double zorvane_sim_pow(double x, double y);
// Exact squares in double, one rounding in the sum, sqrt correctly rounded.
float zorvane_sim_hypotf(float x, float y);

#ifdef __cplusplus
}

namespace eng {

inline double simSin(double x) {
  return zorvane_sim_sin(x);
}
inline double simCos(double x) {
  return zorvane_sim_cos(x);
}
inline double simTan(double x) {
  return zorvane_sim_tan(x);
}
inline double simAtan2(double y, double x) {
  return zorvane_sim_atan2(y, x);
}
inline double simAcos(double x) {
  return zorvane_sim_acos(x);
}
inline double simExp(double x) {
  return zorvane_sim_exp(x);
}
inline double simLog(double x) {
  return zorvane_sim_log(x);
}
inline double simPow(double x, double y) {
  return zorvane_sim_pow(x, y);
}

inline float simSin(float x) {
  return static_cast<float>(zorvane_sim_sin(x));
}
inline float simCos(float x) {
  return static_cast<float>(zorvane_sim_cos(x));
}
inline float simTan(float x) {
  return static_cast<float>(zorvane_sim_tan(x));
}
inline float simAtan2(float y, float x) {
  return static_cast<float>(zorvane_sim_atan2(y, x));
}
inline float simPow(float x, float y) {
  return static_cast<float>(zorvane_sim_pow(x, y));
}
inline float simHypot(float x, float y) {
  return zorvane_sim_hypotf(x, y);
}

}  // namespace eng
#endif
