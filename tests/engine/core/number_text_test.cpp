/*
 * Checks the conversion between numbers and decimal text in both directions. Tables of accepted
 * and refused text drive parseDecimal, and a table of values drives formatDecimal, whose output is
 * parsed again and must give the identical value. Both are tried with float as well as double,
 * since range and shortest text depend on the type.
 */
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string_view>

namespace eng::test {
namespace {

TEST(NumberTextTest, ReadsDecimalForms) {
  const struct {
    std::string_view text;
    double value;
  } cases[] = {
      {"0", 0},       {"12", 12},   {"-3", -3},       {"0.25", 0.25},
      {".5", 0.5},    {"2.", 2},    {"1e3", 1000},    {"1.5E-2", 0.015},
      {"-2e+1", -20}, {"0.1", 0.1}, {"59.99", 59.99}, {"1e308", 1e308},
  };
  for (const auto& c : cases) {
    // A value absent from the table, so a parse that reports success without writing is noticed.
    double v = -99;
    EXPECT_TRUE(parseDecimal(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(NumberTextTest, RefusesEverythingElseAndLeavesTheOutputAlone) {
  // The whole text must be a number, so trailing characters fail, and so do values too large or
  // too small for a double.
  for (std::string_view bad : {"", "-", ".", "+1", " 1", "1 ", "1,5", "0x10", "inf", "nan", "1e",
                               "1e+", "e3", "1.2.3", "--1", "1e999", "1e-999", "12abc"}) {
    double v = 7;
    EXPECT_FALSE(parseDecimal(bad, v)) << bad;
    EXPECT_EQ(v, 7) << bad;
  }
  float f = 7;
  // Fits a double but exceeds the largest float, about 3.4e38.
  EXPECT_FALSE(parseDecimal("1e39", f));
  EXPECT_EQ(f, 7);
  EXPECT_TRUE(parseDecimal("0.5", f));
  EXPECT_EQ(f, 0.5f);
}

// The same text as std::to_chars, where the C++ library has it, and the
// value read back exactly.
TEST(NumberTextTest, WritesTheShortestTextThatReadsBack) {
  const struct {
    double value;
    std::string_view text;
  } doubles[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1, "1"},
      {100, "100"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1e20, "1e+20"},
      {1e21, "1e+21"},
      {123456789012345680000.0, "123456789012345683968"},
      {5e-7, "5e-07"},
      {0.0001, "1e-04"},
      {1.0 / 3, "0.3333333333333333"},
      {59.99, "59.99"},
      {1e300, "1e+300"},
      {12345, "12345"},
      {1200, "1200"},
      {0.30000000000000004, "0.30000000000000004"},
  };
  // The shorter of plain and exponent form wins: "1e-04" beats "0.0001", but 123456789012345683968
  // with 21 characters beats 1.2345678901234568e+20 with 22.
  for (const auto& c : doubles) {
    EXPECT_EQ(formatDecimal(c.value), c.text);
    double back = 0;
    // For either zero the comparison would prove nothing, as back starts at 0 and -0.0 == 0.
    if (c.value != 0) {
      EXPECT_TRUE(parseDecimal(formatDecimal(c.value), back)) << c.text;
      EXPECT_EQ(back, c.value) << c.text;
    }
  }
  // Widened to double first, 0.1f would need many more digits.
  EXPECT_EQ(formatDecimal(0.1f), "0.1");
  EXPECT_EQ(formatDecimal(1.0f / 3), "0.33333334");
  EXPECT_EQ(formatDecimal(16777216.0f), "16777216");
  EXPECT_EQ(formatDecimal(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(formatDecimal(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(formatDecimal(std::numeric_limits<double>::quiet_NaN()), "nan");
}

}  // namespace
}  // namespace eng::test
