/* sim_math.c: range reduction and series for the simulation's functions.
 * Every step is an IEEE operation that each platform rounds the same way;
 * the constants are exact binary literals and the series coefficients are
 * quotients the compiler rounds correctly. It is compiled without
 * floating-point contraction, so no compiler fuses a multiply and an add.
 *
 * Plain C, so that the physics library's build compiles this very file into
 * itself (scripts/chipmunk.sh, scripts/web/libs.sh) and needs nothing of ours
 * at link time; a program that links both takes one of the two identical
 * copies. */
#include "engine/core/sim_math.h"

#include <math.h>

#define SIM_NAN ((double)NAN)
#define SIM_INF ((double)INFINITY)

/* pi/2 in three parts. The first two have 33 significant bits, so k times
 * either is exact for |k| < 2^20; the third is the rest of pi/2. */
static const double kPio2Hi = 0x1.921fb544p+0;
static const double kPio2Mid = 0x1.0b4611a6p-34;
static const double kPio2Lo = 0x1.3198a2e037073p-69;
static const double kPio2 = 0x1.921fb54442d18p+0;      /* nearest double to pi/2 */
static const double kPio2Tail = 0x1.1a62633145c07p-54; /* pi/2 - kPio2 */
static const double kPi = 0x1.921fb54442d18p+1;
static const double kPiTail = 0x1.1a62633145c07p-53;
static const double kPio4 = 0x1.921fb54442d18p-1;
static const double k3Pio4 = 0x1.2d97c7f3321d2p+1;
static const double kTwoPi = 0x1.921fb54442d18p+2;
static const double kTwoOverPi = 0x1.45f306dc9c883p-1;
/* Beyond 2^19 pi/2 the quadrant count nears 2^20 and k * kPio2Hi is no
 * longer exact. */
static const double kReduceLimit = 0x1.921fb54442d18p+19;

/* ln 2 in two parts; the first has 32 significant bits. */
static const double kLn2Hi = 0x1.62e42feep-1;
static const double kLn2Lo = 0x1.a39ef35793c76p-33;
static const double kInvLn2 = 0x1.71547652b82fep+0;
static const double kSqrtHalf = 0x1.6a09e667f3bcdp-1;
static const double kExpOverflow = 0x1.62e42fefa39efp+9;   /* ln(DBL_MAX) */
static const double kExpUnderflow = -0x1.74910d52d3052p+9; /* ln of half the least subnormal */

/* Taylor series on |r| <= pi/4 (plus the rounding slack of the reduction):
 * the first omitted term is below 1e-19 of the result. */
static double sinKernel(double r) {
  static const double s1 = -1.0 / 6, s2 = 1.0 / 120, s3 = -1.0 / 5040, s4 = 1.0 / 362880,
                      s5 = -1.0 / 39916800, s6 = 1.0 / 6227020800.0, s7 = -1.0 / 1307674368000.0,
                      s8 = 1.0 / 355687428096000.0;
  const double s = r * r;
  return r +
         r * s * (s1 + s * (s2 + s * (s3 + s * (s4 + s * (s5 + s * (s6 + s * (s7 + s * s8)))))));
}

static double cosKernel(double r) {
  static const double c2 = 1.0 / 24, c3 = -1.0 / 720, c4 = 1.0 / 40320, c5 = -1.0 / 3628800,
                      c6 = 1.0 / 479001600, c7 = -1.0 / 87178291200.0, c8 = 1.0 / 20922789888000.0;
  const double s = r * r;
  return (1 - 0.5 * s) +
         s * s * (c2 + s * (c3 + s * (c4 + s * (c5 + s * (c6 + s * (c7 + s * c8))))));
}

/* x = r + quadrant * pi/2 with |r| about pi/4 at most; x finite. */
static double reduce(double x, int* quadrant) {
  double k, r;
  if (fabs(x) <= kPio4) {
    *quadrant = 0;
    return x;
  }
  if (fabs(x) > kReduceLimit) x = fmod(x, kTwoPi); /* exact, by an inexact 2 pi */
  k = floor(x * kTwoOverPi + 0.5);
  r = x - k * kPio2Hi; /* exact: the product is exact and r is near x */
  r -= k * kPio2Mid;
  r -= k * kPio2Lo;
  *quadrant = (int)((long long)k & 3);
  return r;
}

/* atan(a) for a >= 0 (infinity included). */
static double atanNonNegative(double a) {
  static const double c[] = {-1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,  -1.0 / 11, 1.0 / 13,
                             -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21, -1.0 / 23, 1.0 / 25};
  double t, u, sum, atanA;
  int i, inverted;
  if (a < 0x1p-27) return a; /* a^3 / 3 is below half an ulp of a */
  inverted = a > 1;
  if (inverted) a = 1 / a;
  /* atan(a) = 2 atan(a / (1 + sqrt(1 + a^2))), twice: |t| <= tan(pi/16). */
  t = a / (1 + sqrt(1 + a * a));
  t = t / (1 + sqrt(1 + t * t));
  u = t * t;
  sum = c[11];
  for (i = 10; i >= 0; --i) sum = c[i] + u * sum;
  atanA = 4 * (t + t * u * sum);
  return inverted ? (kPio2 - atanA) + kPio2Tail : atanA;
}

/* p * 2^k for the k an exponential can need, each product rounded once. */
static double scaleByPowerOfTwo(double p, int k) {
  if (k > 1000) {
    p *= 0x1p1000;
    k -= 1000;
  } else if (k < -1000) {
    p *= 0x1p-1000;
    k += 1000;
  }
  return p * ldexp(1.0, k); /* 2^k is a normal number here: ldexp is exact */
}

/* Beyond 2^53 every double is even. */
static int isOddInteger(double y) {
  return fabs(y) < 0x1p53 && fmod(fabs(y), 2.0) == 1.0;
}

static int isInteger(double y) {
  return isfinite(y) && floor(y) == y;
}

double zorvane_sim_sin(double x) {
  int quadrant;
  double r;
  if (!isfinite(x)) return x - x;
  if (fabs(x) < 0x1p-27) return x; /* x^3 / 6 is below half an ulp; keeps -0 */
  r = reduce(x, &quadrant);
  switch (quadrant) {
    case 0:
      return sinKernel(r);
    case 1:
      return cosKernel(r);
    case 2:
      return -sinKernel(r);
    default:
      return -cosKernel(r);
  }
}

double zorvane_sim_cos(double x) {
  int quadrant;
  double r;
  if (!isfinite(x)) return x - x;
  r = reduce(x, &quadrant);
  switch (quadrant) {
    case 0:
      return cosKernel(r);
    case 1:
      return -sinKernel(r);
    case 2:
      return -cosKernel(r);
    default:
      return sinKernel(r);
  }
}

double zorvane_sim_tan(double x) {
  int quadrant;
  double r, s, c;
  if (!isfinite(x)) return x - x;
  if (fabs(x) < 0x1p-27) return x; /* x^3 / 3 is below half an ulp; keeps -0 */
  r = reduce(x, &quadrant);
  s = sinKernel(r);
  c = cosKernel(r);
  return (quadrant & 1) ? -c / s : s / c;
}

double zorvane_sim_atan2(double y, double x) {
  double a;
  if (isnan(x) || isnan(y)) return x + y;
  if (y == 0) return (x > 0 || (x == 0 && !signbit(x))) ? y : copysign(kPi, y);
  if (x == 0) return copysign(kPio2, y);
  if (isinf(x)) {
    if (isinf(y)) return copysign(x > 0 ? kPio4 : k3Pio4, y);
    return x > 0 ? copysign(0.0, y) : copysign(kPi, y);
  }
  if (isinf(y)) return copysign(kPio2, y);
  a = atanNonNegative(fabs(y) / fabs(x));
  return copysign(x > 0 ? a : (kPi - a) + kPiTail, y);
}

double zorvane_sim_acos(double x) {
  if (isnan(x)) return x;
  if (fabs(x) > 1) return SIM_NAN;
  return zorvane_sim_atan2(sqrt((1 - x) * (1 + x)), x);
}

double zorvane_sim_exp(double x) {
  static const double c[] = {1.0,
                             1.0,
                             1.0 / 2,
                             1.0 / 6,
                             1.0 / 24,
                             1.0 / 120,
                             1.0 / 720,
                             1.0 / 5040,
                             1.0 / 40320,
                             1.0 / 362880,
                             1.0 / 3628800,
                             1.0 / 39916800,
                             1.0 / 479001600,
                             1.0 / 6227020800.0};
  double k, r, p;
  int i;
  if (isnan(x)) return x;
  if (x > kExpOverflow) return SIM_INF;
  if (x < kExpUnderflow) return 0;
  k = floor(x * kInvLn2 + 0.5);
  r = (x - k * kLn2Hi) - k * kLn2Lo; /* |r| <= ln2 / 2 */
  p = c[13];
  for (i = 12; i >= 0; --i) p = c[i] + r * p;
  return scaleByPowerOfTwo(p, (int)k);
}

double zorvane_sim_log(double x) {
  static const double c[] = {2.0,      2.0 / 3,  2.0 / 5,  2.0 / 7,  2.0 / 9,  2.0 / 11, 2.0 / 13,
                             2.0 / 15, 2.0 / 17, 2.0 / 19, 2.0 / 21, 2.0 / 23, 2.0 / 25};
  double m, s, s2, sum, de;
  int e = 0, i;
  if (isnan(x)) return x;
  if (x < 0) return SIM_NAN;
  if (x == 0) return -SIM_INF;
  if (isinf(x)) return x;
  m = frexp(x, &e); /* x = m 2^e, 0.5 <= m < 1 */
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  /* log m = 2 atanh(s), |s| <= 0.1716; m - 1 is exact. */
  s = (m - 1) / (m + 1);
  s2 = s * s;
  sum = c[12];
  for (i = 11; i >= 0; --i) sum = c[i] + s2 * sum;
  de = e;
  return de * kLn2Hi + (de * kLn2Lo + s * sum);
}

double zorvane_sim_pow(double x, double y) {
  int odd;
  if (y == 0 || x == 1) return 1;
  if (isnan(x) || isnan(y)) return x + y;
  if (isinf(y)) {
    const double ax = fabs(x);
    if (ax == 1) return 1;
    return (ax > 1) == (y > 0) ? SIM_INF : 0;
  }
  odd = isOddInteger(y);
  if (x == 0 || isinf(x)) {
    /* 0^y and inf^y: a zero or an infinity, negative only for an odd power
     * of a negative base. */
    const double magnitude = ((x == 0) == (y < 0)) ? SIM_INF : 0;
    return (odd && signbit(x)) ? -magnitude : magnitude;
  }
  if (x < 0) {
    double p;
    if (!isInteger(y)) return SIM_NAN;
    p = zorvane_sim_exp(y * zorvane_sim_log(-x));
    return odd ? -p : p;
  }
  return zorvane_sim_exp(y * zorvane_sim_log(x));
}

float zorvane_sim_hypotf(float x, float y) {
  double dx = x, dy = y; /* products of floats are exact in double */
  if (isinf(x) || isinf(y)) return (float)SIM_INF;
  return (float)sqrt(dx * dx + dy * dy);
}
