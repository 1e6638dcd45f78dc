// sim_math_check.cpp: the simulation's math table, run under node. The
// native suite checks the same table (tests/engine/core/sim_math_cases.h);
// one that passes there and here gives both builds the same bits.
#include <cinttypes>
#include <cstdio>

#include "tests/engine/core/sim_math_cases.h"

int main() {
  int failed = 0, count = 0;
  for (const sim_math_cases::Case& c : sim_math_cases::kCases) {
    ++count;
    const double got = sim_math_cases::evaluate(c);
    if (sim_math_cases::gives(c, got)) continue;
    ++failed;
    std::printf("sim math: fn %d (%a, %a) gives %a (0x%016" PRIx64 "), expected 0x%016" PRIx64 "\n",
                static_cast<int>(c.fn), c.x, c.y, got, sim_math_cases::bitsOf(got), c.bits);
  }
  std::printf("sim math: %d of %d cases give their exact bits\n", count - failed, count);
  return failed ? 1 : 0;
}
