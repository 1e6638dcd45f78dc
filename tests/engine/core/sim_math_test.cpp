// The simulation's portable math: the exact bits of the shared case table
// (the browser build checks the same table under node), special values as
// the C library gives them, and accuracy against the C library's long
// double functions over seeded random arguments.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "tests/engine/core/sim_math_cases.h"

namespace {

using sim_math_cases::Case;
using sim_math_cases::Fn;

// Prints the arguments as hexadecimal floats, the notation of the table, so a failing row can be
// searched for. The result appears both ways, with the bits padded to 16 digits to compare with
// the bits column.
std::string describe(const Case& c, double got) {
  char text[160];
  std::snprintf(text, sizeof text, "fn %d (%a, %a): got %a = 0x%016" PRIx64, static_cast<int>(c.fn),
                c.x, c.y, got, sim_math_cases::bitsOf(got));
  return text;
}

TEST(SimMath, EveryCaseGivesItsExactBits) {
  for (const Case& c : sim_math_cases::kCases) {
    const double got = sim_math_cases::evaluate(c);
    // EXPECT rather than ASSERT, so one run lists all the rows that drifted.
    EXPECT_TRUE(sim_math_cases::gives(c, got)) << describe(c, got);
  }
}

// What the C library gives, for the cases whose answer is fixed by the
// standard (zeros, infinities, NaN in or out): signs of zero included.
double reference(const Case& c) {
  // Narrowed as in evaluate, so the float rows reach the float overloads of the C++ library and
  // overflow at the same size.
  const float fx = static_cast<float>(c.x), fy = static_cast<float>(c.y);
  switch (c.fn) {
    case Fn::Sin:
      return std::sin(c.x);
    case Fn::Cos:
      return std::cos(c.x);
    case Fn::Tan:
      return std::tan(c.x);
    case Fn::Atan2:
      return std::atan2(c.x, c.y);
    case Fn::Acos:
      return std::acos(c.x);
    case Fn::Exp:
      return std::exp(c.x);
    case Fn::Log:
      return std::log(c.x);
    case Fn::Pow:
      return std::pow(c.x, c.y);
    case Fn::HypotF:
      return std::hypot(fx, fy);
    case Fn::SinF:
      return std::sin(fx);
    case Fn::Atan2F:
      return std::atan2(fx, fy);
    case Fn::PowF:
      return std::pow(fx, fy);
  }
  return 0;
}

// True for both zeros, both infinities and NaN, since -0 == 0 and isfinite rejects the rest.
// Subnormals count as ordinary numbers.
bool isSpecial(double v) {
  return v == 0 || !std::isfinite(v);
}

TEST(SimMath, SpecialValuesAreTheCLibrarys) {
  int checked = 0;
  for (const Case& c : sim_math_cases::kCases) {
    const double ref = reference(c), got = sim_math_cases::evaluate(c);
    // A special result is enough to keep a row: Pow of (-2, 0.5) has ordinary arguments but gives
    // NaN.
    if (!isSpecial(c.x) && !isSpecial(c.y) && !isSpecial(ref)) continue;
    // A NaN equals nothing, itself included, so NaN rows do not leave here.
    if (std::fabs(ref) == std::fabs(got) && std::fabs(ref) == 1) continue;  // pow(1, y), cos(0)
    ++checked;
    if (std::isnan(ref)) {
      EXPECT_TRUE(std::isnan(got)) << describe(c, got);
    } else if (isSpecial(ref)) {
      // Compared as bits so that the sign of a zero counts: Pow of (-0, 3) must give -0. Where the
      // reference is an ordinary number, such as Atan2 of two infinities, nothing is compared,
      // because its last bit may differ between libraries.
      EXPECT_EQ(sim_math_cases::bitsOf(got), sim_math_cases::bitsOf(ref)) << describe(c, got);
    }
  }
  EXPECT_GT(checked, 40);
}

// Distance in units of the last place of the correctly rounded result.
double ulps(double got, long double exact) {
  const double nearest = static_cast<double>(exact);
  // A correctly rounded result counts as 0, though it may be up to half a unit from the exact
  // value.
  if (got == nearest) return 0;
  // The gap above the magnitude. At a power of two it is twice the gap below: 2^-52 above 1, 2^-53
  // beneath it.
  const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

// One function under test with its reference. Both take a single argument, so two-argument
// functions have the other one fixed inside the lambda. Arguments are drawn from the range
// from..to, and maxUlps bounds the worst error found.
struct Accuracy {
  const char* name;
  std::function<double(double)> ours;
  std::function<long double(double)> exact;
  double from, to, maxUlps;
};

TEST(SimMath, StaysWithinAFewUlpsOfTheCLibrary) {
  const Accuracy table[] = {
      {"sin", [](double x) { return eng::simSin(x); }, [](double x) { return sinl(x); }, -10, 10,
       3},
      {"sin far", [](double x) { return eng::simSin(x); }, [](double x) { return sinl(x); }, -8e5,
       8e5, 4},
      {"cos", [](double x) { return eng::simCos(x); }, [](double x) { return cosl(x); }, -10, 10,
       3},
      {"tan", [](double x) { return eng::simTan(x); }, [](double x) { return tanl(x); }, -1.5, 1.5,
       5},
      {"atan2 right", [](double x) { return eng::simAtan2(x, 1.3); },
       [](double x) { return atan2l(x, 1.3L); }, -100, 100, 6},
      {"atan2 left", [](double x) { return eng::simAtan2(x, -0.7); },
       [](double x) { return atan2l(x, -0.7L); }, -3, 3, 6},
      {"acos", [](double x) { return eng::simAcos(x); }, [](double x) { return acosl(x); }, -1, 1,
       8},
      {"exp", [](double x) { return eng::simExp(x); }, [](double x) { return expl(x); }, -700, 700,
       2},
      {"log", [](double x) { return eng::simLog(x); }, [](double x) { return logl(x); }, 1e-5, 1e5,
       2},
      // pow goes through exp(y log x): its error grows with |y log x|.
      {"pow", [](double x) { return eng::simPow(x, 2.7); }, [](double x) { return powl(x, 2.7L); },
       0, 10, 64},
      {"pow of the damping", [](double x) { return eng::simPow(0.9, x); },
       [](double x) { return powl(0.9L, x); }, -100, 100, 64},
  };
  // A fixed seed makes runs repeatable with one standard library. The generator is shared by all
  // entries, so inserting one changes the arguments drawn for those after it.
  std::mt19937_64 bits(20270103);
  for (const Accuracy& a : table) {
    std::uniform_real_distribution<double> pick(a.from, a.to);
    double worst = 0, worstAt = 0;
    for (int i = 0; i < 20000; ++i) {
      const double x = pick(bits), error = ulps(a.ours(x), a.exact(x));
      // Keeps the argument with the worst error, so that a failure names one input to reproduce.
      if (error > worst) worst = error, worstAt = x;
    }
    EXPECT_LE(worst, a.maxUlps) << a.name << " at " << worstAt;
  }
}

TEST(SimMath, FloatFormsRoundTheirDoubleOnce) {
  std::mt19937_64 bits(7);
  std::uniform_real_distribution<double> pick(-700, 700);
  int off = 0;
  for (int i = 0; i < 20000; ++i) {
    const float x = static_cast<float>(pick(bits)), y = static_cast<float>(pick(bits));
    // Each mismatch adds 1, since a bool converts to 0 or 1. The reference is rounded straight
    // from long double to float.
    off += eng::simHypot(x, y) != static_cast<float>(hypotl(x, y));
    off += eng::simSin(x) != static_cast<float>(sinl(x));
    off += eng::simAtan2(y, x) != static_cast<float>(atan2l(y, x));
  }
  // Out of 60000 comparisons three may differ. Rounding to double first and then to float can land
  // on the wrong neighbour when the exact value lies almost midway between two floats.
  EXPECT_LE(off, 3) << "float results not correctly rounded";
}

}  // namespace
