/*
 * Checks that random numbers stay within their bounds, repeat for the same seed and can be
 * replaced by scripted results. The generators get fixed seeds, and the range tests draw many
 * times to cover the interval.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>

namespace eng::test {
namespace {

TEST(RandomTest, IntRangeIsInclusiveAndCoversBothEnds) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    int v = r.intRange(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    seen.insert(v);
  }
  // The range -2 to 2 has five integers, so five distinct values prove that both ends occur.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(r.intRange(3, 3), 3);
  const int swapped = r.intRange(5, 1);
  EXPECT_TRUE(swapped >= 1 && swapped <= 5);
}

TEST(RandomTest, RealStaysWithinItsBounds) {
  Random r(9);
  for (int i = 0; i < 1000; ++i) {
    float v = r.real(0.5f, 0.9f);
    ASSERT_GE(v, 0.5f);
    ASSERT_LE(v, 0.9f);
  }
  EXPECT_FLOAT_EQ(r.real(2, 2), 2);
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(123), b(123), c(124);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const int va = a.intRange(0, 1000000);
    EXPECT_EQ(va, b.intRange(0, 1000000));
    // Single draws from different seeds may coincide, so one difference in 50 is enough.
    differs |= va != c.intRange(0, 1000000);
  }
  EXPECT_TRUE(differs);
}

TEST(RandomTest, ScriptedResultsComeFirstAndStayInRange) {
  Random r(1);
  r.scriptInts({4, 99, -5});
  // Fractions of the way from the lower to the upper bound: 0.5 between 10 and 20 gives 15.
  r.scriptFractions({0.0, 0.5, 1.0});
  EXPECT_EQ(r.intRange(1, 10), 4);
  EXPECT_EQ(r.intRange(1, 10), 10);  // clamped into the range
  EXPECT_EQ(r.intRange(1, 10), 1);
  EXPECT_FLOAT_EQ(r.real(10, 20), 10);
  EXPECT_FLOAT_EQ(r.real(10, 20), 15);
  EXPECT_FLOAT_EQ(r.real(10, 20), 20);
  const int generated = r.intRange(1, 10);  // script used up
  EXPECT_TRUE(generated >= 1 && generated <= 10);
}

}  // namespace
}  // namespace eng::test
