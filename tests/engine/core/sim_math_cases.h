// sim_math_cases.h: inputs of the simulation's math functions with the exact
// bits each must give, on every platform. The native suite and the browser
// build's checker (web/sim_math_check.cpp, run under node) read this one
// table, so a platform whose results drift fails at the first case.
//
// The bits were taken from this implementation; a change to the functions
// that alters any of them changes every fight, and the golden hash with it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/sim_math.h"

namespace sim_math_cases {

// Says which function a row calls. The plain names run the double forms and the ones ending in F
// run the float forms, so Sin and SinF are separate rows with separate bits. A new entry needs a
// case in evaluate here and in reference in the native test. The failure text prints the entry's
// position as a number, 0 for Sin up to 11 for PowF, so inserting one in the middle renumbers
// those messages.
enum class Fn { Sin, Cos, Tan, Atan2, Acos, Exp, Log, Pow, HypotF, SinF, Atan2F, PowF };

// Constexpr because the table below is a compile-time constant and uses it as an argument. As a
// result, infinity is written out in the bits column as 0x7ff0000000000000, or 0xfff0000000000000
// for the negative one.
inline constexpr double kInf = std::numeric_limits<double>::infinity();
// Serves as an argument in the rows that feed NaN in, and as the fallback result of evaluate.
// Expected NaN results are marked with kExpectNaN instead, since comparing a NaN's bits would tie
// the table to one platform.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A NaN's sign and payload are not the same on every platform: only NaN-ness counts.
inline constexpr uint64_t kExpectNaN = 0x7ff8dead0000beefull;

// A plain aggregate, so a row is a braced list in exactly this member order and the whole table
// can be constexpr. Reordering the members would change the meaning of the rows.
struct Case {
  Fn fn;
  // Passed on in this order, so for Atan2 x is the ordinate and y the abscissa: the row (3, 4)
  // expects 0.6435, the arc tangent of 3/4, not of 4/3. One-argument rows fill y with 0.
  double x, y;    // y only for the two-argument functions
  // Widening a float to double is exact, so one comparison serves both forms. It leaves the low 29
  // bits zero: the sine of 1 is 0x3feaed548f090cee as a double and 0x3feaed5480000000 from the
  // float form.
  uint64_t bits;  // of the double result; a float result is widened first
};

// Runs the one function a row names and gives its result as a double, without judging it; gives
// does that. The pair is kept free of any test framework so that different programs can share it.
inline double evaluate(const Case& c) {
  // Narrowed once for the float cases at the end of the switch; the double cases ignore both. The
  // arguments in the float rows are values a float holds exactly, so the narrowing changes nothing
  // there, and infinity and NaN stay what they are.
  const float fx = static_cast<float>(c.x), fy = static_cast<float>(c.y);
  switch (c.fn) {
    // The rows for pi do not expect 0. The double nearest pi lies about 1.22e-16 below it, and the
    // sine of that double is this small gap, 0x3ca1a62633145c07. Rows of about 1e22 and close to
    // the largest double check that huge arguments are still reduced correctly.
    case Fn::Sin:
      return eng::simSin(c.x);
    // Near zero the cosine is 1 - x*x/2. For 1e-9 the second term is 5e-19, far less than half the
    // spacing of doubles just below 1, so the row expects exactly 1. The sign of a zero argument
    // is lost too: both zeros give 1.
    case Fn::Cos:
      return eng::simCos(c.x);
    // At the double nearest pi/2 the result is large but finite, 16331239353195370, because that
    // double falls just short of the pole. It is the reciprocal of the 6.12e-17 that the cosine
    // gives at the same argument.
    case Fn::Tan:
      return eng::simTan(c.x);
    // Signs of zero decide the answer here: (0, 0) gives 0, (0, -0) gives pi and (-0, -0) gives
    // -pi. Two infinities count as a diagonal, so (kInf, -kInf) gives three quarters of pi.
    case Fn::Atan2:
      return eng::simAtan2(c.x, c.y);
    // The domain ends at -1 and 1, where the rows expect pi and 0. An argument of 2 must give NaN
    // rather than be clamped to the edge.
    case Fn::Acos:
      return eng::simAcos(c.x);
    // The rows sit on both sides of each limit. An argument of 709.78 still gives 1.79e+308 and
    // 710 gives infinity; -745 gives the smallest subnormal, bits 1, and -746 gives 0.
    case Fn::Exp:
      return eng::simExp(c.x);
    // Either zero gives minus infinity, while a negative number gives NaN. The smallest subnormal
    // must give -744.44, so an implementation that flushes subnormals to zero would fail that row.
    case Fn::Log:
      return eng::simLog(c.x);
    // A negative base works only with a whole exponent: (-2, 2) gives 4 and (-2, 0.5) gives NaN.
    // An odd exponent keeps the sign of a zero or infinite base, an even one drops it. A base of 1
    // or an exponent of 0 gives 1 even when the other argument is NaN.
    case Fn::Pow:
      return eng::simPow(c.x, c.y);
    // Two sides of about 1e-30 must give 1.414e-30, although their squares are too small for a
    // float. Two sides of about 3e38 must give infinity, because the length itself is beyond the
    // largest float. An infinite side wins over a NaN.
    case Fn::HypotF:
      return eng::simHypot(fx, fy);
    // Float arguments select the float overload. Passing c.x here instead would test the double
    // form a second time, and its extra low bits would not match the row.
    case Fn::SinF:
      return eng::simSin(fx);
    case Fn::Atan2F:
      return eng::simAtan2(fx, fy);
    case Fn::PowF:
      return eng::simPow(fx, fy);
  }
  // Reached only when fn holds a value that no case handles. NaN cannot match a row that expects a
  // number. With no default label, a compiler that warns about unhandled enumerators can point out
  // a forgotten one.
  return kNaN;
}

// Makes differences visible that == hides: 0 and -0 compare equal as doubles but read as
// 0x0000000000000000 and 0x8000000000000000 here.
inline uint64_t bitsOf(double v) {
  uint64_t u = 0;
  // Copying the bytes is the well-defined way to read a double's representation; reading it
  // through a uint64_t pointer would break the aliasing rules.
  std::memcpy(&u, &v, sizeof u);
  return u;
}

// The verdict on one row. There is no tolerance: a result one unit off in the last place, or a
// zero of the wrong sign, fails. The marker value itself is not compared with the result; it only
// switches the check to isnan.
inline bool gives(const Case& c, double result) {
  return c.bits == kExpectNaN ? std::isnan(result) : bitsOf(result) == c.bits;
}

// Arguments are hexadecimal literals, so no decimal conversion can shift them; the trailing
// comments show the result in decimal. The bits are not all the correctly rounded answers: (-2, 3)
// under Pow expects -7.9999999999999982, and Atan2 of (1, 1) ends in d19 where (kInf, kInf) ends
// in d18. Filling in values from another math library would therefore break rows. Inline gives all
// including files one shared table.
inline constexpr Case kCases[] = {
    {Fn::Sin, 0x0p+0, 0x0p+0, 0x0000000000000000ull},                   // 0
    {Fn::Sin, -0x0p+0, 0x0p+0, 0x8000000000000000ull},                  // -0
    {Fn::Sin, 0x0.0000000000001p-1022, 0x0p+0, 0x0000000000000001ull},  // 4.9406564584124654e-324
    {Fn::Sin, 0x1.56e1fc2f8f359p-997, 0x0p+0, 0x01a56e1fc2f8f359ull},   // 1e-300
    {Fn::Sin, 0x1.12e0be826d695p-30, 0x0p+0, 0x3e112e0be826d695ull},    // 1.0000000000000001e-09
    {Fn::Sin, 0x1p-1, 0x0p+0, 0x3fdeaee8744b05f0ull},                   // 0.47942553860420301
    {Fn::Sin, 0x1p+0, 0x0p+0, 0x3feaed548f090ceeull},                   // 0.8414709848078965
    {Fn::Sin, 0x1.921fb54442d18p-1, 0x0p+0, 0x3fe6a09e667f3bccull},     // 0.70710678118654746
    {Fn::Sin, 0x1.921fb54442d18p+0, 0x0p+0, 0x3ff0000000000000ull},     // 1
    {Fn::Sin, 0x1.921fb54442d18p+1, 0x0p+0, 0x3ca1a62633145c07ull},     // 1.2246467991473532e-16
    {Fn::Sin, -0x1.921fb54442d18p+1, 0x0p+0, 0xbca1a62633145c07ull},    // -1.2246467991473532e-16
    {Fn::Sin, 0x1.8p+1, 0x0p+0, 0x3fc210386db6d55bull},                 // 0.14112000805986721
    {Fn::Sin, 0x1.4p+3, 0x0p+0, 0xbfe1689ef5f34f53ull},                 // -0.54402111088936989
    {Fn::Sin, -0x1.9p+6, 0x0p+0, 0x3fe03425b78c4db8ull},                // 0.50636564110975879
    {Fn::Sin, 0x1.86ap+16, 0x0p+0, 0x3fa24daa9c527e96ull},              // 0.035748797972016508
    {Fn::Sin, 0x1.921fap+19, 0x0p+0, 0xbfe3bc41ec71c06dull},            // -0.6167306535771907
    {Fn::Sin, 0x1.e848p+19, 0x0p+0, 0xbfd6664b255eced1ull},             // -0.34999350213477692
    {Fn::Sin, 0x1.0f0cf064dd592p+73, 0x0p+0, 0x3febf809b25497f6ull},    // 0.87402806120075982
    {Fn::Sin, 0x1.e42d130773b76p+1023, 0x0p+0, 0xbfeb259385dabdefull},  // -0.8483369459481177
    {Fn::Sin, kInf, 0x0p+0, kExpectNaN},
    {Fn::Sin, -kInf, 0x0p+0, kExpectNaN},
    {Fn::Sin, kNaN, 0x0p+0, kExpectNaN},
    {Fn::Cos, 0x0p+0, 0x0p+0, 0x3ff0000000000000ull},                   // 1
    {Fn::Cos, -0x0p+0, 0x0p+0, 0x3ff0000000000000ull},                  // 1
    {Fn::Cos, 0x0.0000000000001p-1022, 0x0p+0, 0x3ff0000000000000ull},  // 1
    {Fn::Cos, 0x1.56e1fc2f8f359p-997, 0x0p+0, 0x3ff0000000000000ull},   // 1
    {Fn::Cos, 0x1.12e0be826d695p-30, 0x0p+0, 0x3ff0000000000000ull},    // 1
    {Fn::Cos, 0x1p-1, 0x0p+0, 0x3fec1528065b7d50ull},                   // 0.87758256189037276
    {Fn::Cos, 0x1p+0, 0x0p+0, 0x3fe14a280fb5068cull},                   // 0.54030230586813977
    {Fn::Cos, 0x1.921fb54442d18p-1, 0x0p+0, 0x3fe6a09e667f3bcdull},     // 0.70710678118654757
    {Fn::Cos, 0x1.921fb54442d18p+0, 0x0p+0, 0x3c91a62633145c07ull},     // 6.123233995736766e-17
    {Fn::Cos, 0x1.921fb54442d18p+1, 0x0p+0, 0xbff0000000000000ull},     // -1
    {Fn::Cos, -0x1.921fb54442d18p+1, 0x0p+0, 0xbff0000000000000ull},    // -1
    {Fn::Cos, 0x1.8p+1, 0x0p+0, 0xbfefae04be85e5d2ull},                 // -0.98999249660044542
    {Fn::Cos, 0x1.4p+3, 0x0p+0, 0xbfead9ac890c6b1full},                 // -0.83907152907645244
    {Fn::Cos, -0x1.9p+6, 0x0p+0, 0x3feb981dbf665fdfull},                // 0.86231887228768389
    {Fn::Cos, 0x1.86ap+16, 0x0p+0, 0xbfeffac3841b3da8ull},              // -0.99936080743821254
    {Fn::Cos, 0x1.921fap+19, 0x0p+0, 0x3fe930880dddf826ull},            // 0.787174250682942
    {Fn::Cos, 0x1.e848p+19, 0x0p+0, 0x3fedf9df9908b334ull},             // 0.93675212754678805
    {Fn::Cos, 0x1.0f0cf064dd592p+73, 0x0p+0, 0x3fdf189552bfea01ull},    // 0.4858754451849166
    {Fn::Cos, 0x1.e42d130773b76p+1023, 0x0p+0, 0x3fe0f14f3c141d9aull},  // 0.52945672735306748
    {Fn::Cos, kInf, 0x0p+0, kExpectNaN},
    {Fn::Cos, -kInf, 0x0p+0, kExpectNaN},
    {Fn::Cos, kNaN, 0x0p+0, kExpectNaN},
    {Fn::Tan, 0x0p+0, 0x0p+0, 0x0000000000000000ull},                // 0
    {Fn::Tan, -0x0p+0, 0x0p+0, 0x8000000000000000ull},               // -0
    {Fn::Tan, 0x1p-1, 0x0p+0, 0x3fe17b4f5bf3474aull},                // 0.54630248984379048
    {Fn::Tan, 0x1p+0, 0x0p+0, 0x3ff8eb245cbee3a5ull},                // 1.5574077246549021
    {Fn::Tan, 0x1.8p+0, 0x0p+0, 0x402c33ed50b88778ull},              // 14.101419947171721
    {Fn::Tan, 0x1.921fb54442d18p+0, 0x0p+0, 0x434d02967c31cdb5ull},  // 16331239353195370
    {Fn::Tan, -0x1p+1, 0x0p+0, 0x40017af62e0950f7ull},               // 2.1850398632615184
    {Fn::Tan, 0x1.e848p+19, 0x0p+0, 0xbfd7e9768aaafec0ull},          // -0.37362445394317589
    {Fn::Tan, kInf, 0x0p+0, kExpectNaN},
    {Fn::Tan, kNaN, 0x0p+0, kExpectNaN},
    {Fn::Atan2, 0x0p+0, 0x0p+0, 0x0000000000000000ull},                   // 0
    {Fn::Atan2, 0x0p+0, -0x0p+0, 0x400921fb54442d18ull},                  // 3.1415926535897931
    {Fn::Atan2, -0x0p+0, -0x0p+0, 0xc00921fb54442d18ull},                 // -3.1415926535897931
    {Fn::Atan2, -0x0p+0, 0x0p+0, 0x8000000000000000ull},                  // -0
    {Fn::Atan2, 0x1p+0, 0x0p+0, 0x3ff921fb54442d18ull},                   // 1.5707963267948966
    {Fn::Atan2, -0x1p+0, 0x0p+0, 0xbff921fb54442d18ull},                  // -1.5707963267948966
    {Fn::Atan2, 0x0p+0, 0x1p+0, 0x0000000000000000ull},                   // 0
    {Fn::Atan2, 0x0p+0, -0x1p+0, 0x400921fb54442d18ull},                  // 3.1415926535897931
    {Fn::Atan2, 0x1p+0, 0x1p+0, 0x3fe921fb54442d19ull},                   // 0.78539816339744839
    {Fn::Atan2, 0x1p+0, -0x1p+0, 0x4002d97c7f3321d2ull},                  // 2.3561944901923448
    {Fn::Atan2, -0x1p+0, -0x1p+0, 0xc002d97c7f3321d2ull},                 // -2.3561944901923448
    {Fn::Atan2, kInf, kInf, 0x3fe921fb54442d18ull},                       // 0.78539816339744828
    {Fn::Atan2, kInf, -kInf, 0x4002d97c7f3321d2ull},                      // 2.3561944901923448
    {Fn::Atan2, -kInf, kInf, 0xbfe921fb54442d18ull},                      // -0.78539816339744828
    {Fn::Atan2, 0x1p+0, kInf, 0x0000000000000000ull},                     // 0
    {Fn::Atan2, 0x1p+0, -kInf, 0x400921fb54442d18ull},                    // 3.1415926535897931
    {Fn::Atan2, -0x1p+0, -kInf, 0xc00921fb54442d18ull},                   // -3.1415926535897931
    {Fn::Atan2, kInf, 0x1p+0, 0x3ff921fb54442d18ull},                     // 1.5707963267948966
    {Fn::Atan2, -kInf, -0x1.4p+2, 0xbff921fb54442d18ull},                 // -1.5707963267948966
    {Fn::Atan2, 0x0.0000000000001p-1022, 0x1p+0, 0x0000000000000001ull},  // 4.9406564584124654e-324
    {Fn::Atan2, 0x1p+0, 0x0.0000000000001p-1022, 0x3ff921fb54442d18ull},  // 1.5707963267948966
    {Fn::Atan2, 0x1.8p+1, 0x1p+2, 0x3fe4978fa3269ee1ull},                 // 0.64350110879328437
    {Fn::Atan2, -0x1p-2, -0x1.cp+2, 0xc008d8deb6788b7aull},               // -3.1058935409104693
    {Fn::Atan2, 0x1.7e43c8800759cp+996, 0x1.56e1fc2f8f359p-997,
     0x3ff921fb54442d18ull},  // 1.5707963267948966
    {Fn::Atan2, kNaN, 0x1p+0, kExpectNaN},
    {Fn::Atan2, 0x1p+0, kNaN, kExpectNaN},
    {Fn::Acos, -0x1p+0, 0x0p+0, 0x400921fb54442d18ull},               // 3.1415926535897931
    {Fn::Acos, 0x1p+0, 0x0p+0, 0x0000000000000000ull},                // 0
    {Fn::Acos, 0x0p+0, 0x0p+0, 0x3ff921fb54442d18ull},                // 1.5707963267948966
    {Fn::Acos, -0x0p+0, 0x0p+0, 0x3ff921fb54442d18ull},               // 1.5707963267948966
    {Fn::Acos, 0x1p-1, 0x0p+0, 0x3ff0c152382d7364ull},                // 1.0471975511965974
    {Fn::Acos, -0x1p-1, 0x0p+0, 0x4000c152382d7366ull},               // 2.0943951023931957
    {Fn::Acos, 0x1.ff7ced916872bp-1, 0x0p+0, 0x3fa6e634e566a29dull},  // 0.044725087168733448
    {Fn::Acos, 0x1p+1, 0x0p+0, kExpectNaN},
    {Fn::Acos, kNaN, 0x0p+0, kExpectNaN},
    {Fn::Exp, 0x0p+0, 0x0p+0, 0x3ff0000000000000ull},                 // 1
    {Fn::Exp, -0x0p+0, 0x0p+0, 0x3ff0000000000000ull},                // 1
    {Fn::Exp, 0x1p+0, 0x0p+0, 0x4005bf0a8b14576aull},                 // 2.7182818284590455
    {Fn::Exp, -0x1p+0, 0x0p+0, 0x3fd78b56362cef38ull},                // 0.36787944117144233
    {Fn::Exp, 0x1p-1, 0x0p+0, 0x3ffa61298e1e069cull},                 // 1.6487212707001282
    {Fn::Exp, 0x1.79ca10c924223p-67, 0x0p+0, 0x3ff0000000000000ull},  // 1
    {Fn::Exp, 0x1.628p+9, 0x0p+0, 0x7fdd422d2be5dc9bull},             // 8.2184074615549724e+307
    {Fn::Exp, 0x1.62e3d70a3d70ap+9, 0x0p+0, 0x7fefe9ce5c4c52b4ull},   // 1.7928227943945155e+308
    {Fn::Exp, 0x1.63p+9, 0x0p+0, 0x7ff0000000000000ull},              // kInf
    {Fn::Exp, -0x1.62p+9, 0x0p+0, 0x0017c8ab2288c9acull},             // 3.3075530036384083e-308
    {Fn::Exp, -0x1.748p+9, 0x0p+0, 0x0000000000000001ull},            // 4.9406564584124654e-324
    {Fn::Exp, -0x1.75p+9, 0x0p+0, 0x0000000000000000ull},             // 0
    {Fn::Exp, kInf, 0x0p+0, 0x7ff0000000000000ull},                   // kInf
    {Fn::Exp, -kInf, 0x0p+0, 0x0000000000000000ull},                  // 0
    {Fn::Exp, kNaN, 0x0p+0, kExpectNaN},
    {Fn::Log, 0x1p+0, 0x0p+0, 0x0000000000000000ull},                   // 0
    {Fn::Log, 0x1p-1, 0x0p+0, 0xbfe62e42fefa39efull},                   // -0.69314718055994529
    {Fn::Log, 0x1p+1, 0x0p+0, 0x3fe62e42fefa39efull},                   // 0.69314718055994529
    {Fn::Log, 0x1.4p+3, 0x0p+0, 0x40026bb1bbb55516ull},                 // 2.3025850929940459
    {Fn::Log, 0x0.0000000000001p-1022, 0x0p+0, 0xc0874385446d71c3ull},  // -744.44007192138122
    {Fn::Log, 0x1.7e43c8800759cp+996, 0x0p+0, 0x4085963447f87fb5ull},   // 690.77552789821368
    {Fn::Log, 0x0p+0, 0x0p+0, 0xfff0000000000000ull},                   // -kInf
    {Fn::Log, -0x0p+0, 0x0p+0, 0xfff0000000000000ull},                  // -kInf
    {Fn::Log, -0x1p+0, 0x0p+0, kExpectNaN},
    {Fn::Log, kInf, 0x0p+0, 0x7ff0000000000000ull},  // kInf
    {Fn::Log, kNaN, 0x0p+0, kExpectNaN},
    {Fn::Pow, 0x1.ccccccccccccdp-1, 0x1.ep+5, 0x3f5d71351dff4e60ull},  // 0.0017970102999144352
    {Fn::Pow, 0x1.c6d5d9c7b5f1ap-10, 0x1.1111111111111p-6,
     0x3fecc87d833b663aull},                              // 0.89947391158347689
    {Fn::Pow, 0x1p+1, 0x1p-1, 0x3ff6a09e667f3bccull},     // 1.4142135623730949
    {Fn::Pow, 0x1p-1, 0x1.4p+1, 0x3fc6a09e667f3bccull},   // 0.17677669529663687
    {Fn::Pow, -0x1p+1, 0x1.8p+1, 0xc01ffffffffffffeull},  // -7.9999999999999982
    {Fn::Pow, -0x1p+1, 0x1p+1, 0x4010000000000000ull},    // 4
    {Fn::Pow, -0x1p+1, 0x1p-1, kExpectNaN},
    {Fn::Pow, 0x0p+0, -0x1p+0, 0x7ff0000000000000ull},                  // kInf
    {Fn::Pow, -0x0p+0, -0x1p+0, 0xfff0000000000000ull},                 // -kInf
    {Fn::Pow, -0x0p+0, 0x1.8p+1, 0x8000000000000000ull},                // -0
    {Fn::Pow, -0x0p+0, 0x1p+1, 0x0000000000000000ull},                  // 0
    {Fn::Pow, 0x0p+0, 0x1p+1, 0x0000000000000000ull},                   // 0
    {Fn::Pow, kInf, -0x1p+1, 0x0000000000000000ull},                    // 0
    {Fn::Pow, -kInf, 0x1.8p+1, 0xfff0000000000000ull},                  // -kInf
    {Fn::Pow, -kInf, -0x1.8p+1, 0x8000000000000000ull},                 // -0
    {Fn::Pow, 0x1p+0, kNaN, 0x3ff0000000000000ull},                     // 1
    {Fn::Pow, kNaN, 0x0p+0, 0x3ff0000000000000ull},                     // 1
    {Fn::Pow, 0x1.fae147ae147aep-1, kInf, 0x0000000000000000ull},       // 0
    {Fn::Pow, 0x1p+1, -kInf, 0x0000000000000000ull},                    // 0
    {Fn::Pow, -0x1p+0, kInf, 0x3ff0000000000000ull},                    // 1
    {Fn::Pow, 0x1.0624dd2f1a9fcp-10, 0x1.8p+0, 0x3f009456549be1beull},  // 3.1622776601683802e-05
    {Fn::Pow, 0x1.4p+3, 0x1.34p+8, 0x7fe1ccf385ebc8e4ull},              // 1.0000000000000136e+308
    {Fn::Pow, 0x1.4p+3, -0x1.4p+8, 0x00000000000007e8ull},              // 9.9998886718268301e-321
    {Fn::Pow, kNaN, 0x1p+0, kExpectNaN},
    {Fn::HypotF, 0x1.8p+1, 0x1p+2, 0x4014000000000000ull},                // 5
    {Fn::HypotF, 0x1.4484cp-100, 0x1.4484cp-100, 0x39bcaf0440000000ull},  // 1.4142135555081815e-30
    {Fn::HypotF, -0x1.4p+2, 0x1.8p+3, 0x402a000000000000ull},             // 13
    {Fn::HypotF, 0x0p+0, -0x0p+0, 0x0000000000000000ull},                 // 0
    {Fn::HypotF, 0x1.c363ccp+127, 0x1.c363ccp+127, 0x7ff0000000000000ull},  // kInf
    {Fn::HypotF, 0x1p-149, 0x0p+0, 0x36a0000000000000ull},     // 1.4012984643248171e-45
    {Fn::HypotF, kInf, kNaN, 0x7ff0000000000000ull},           // kInf
    {Fn::SinF, 0x1p+0, 0x0p+0, 0x3feaed5480000000ull},         // 0.84147095680236816
    {Fn::SinF, 0x1.99999ap-4, 0x0p+0, 0x3fb98eaee0000000ull},  // 0.099833421409130096
    {Fn::SinF, 0x1.921fb6p+0, 0x0p+0, 0x3ff0000000000000ull},  // 1
    {Fn::SinF, -0x1.cp+1, 0x0p+0, 0x3fd6733b80000000ull},      // 0.35078322887420654
    {Fn::Atan2F, 0x1p+0, 0x1p+1, 0x3fddac6700000000ull},       // 0.46364760398864746
    {Fn::PowF, 0x1p-1, 0x1.19999ap+1, 0x3fcbdb8cc0000000ull},  // 0.21763762831687927
};

}  // namespace sim_math_cases
