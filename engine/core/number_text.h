// number_text.h: reading decimal numbers from text, the same on every C
// library. Accepts exactly an optional '-', digits with an optional fraction
// ("1", "0.25", ".5", "2.") and an optional exponent ("1e-3"); no leading
// '+', blanks, hexadecimal, "inf" or "nan". Not locale-dependent beyond the
// "C" locale the engine runs in. A number beyond the type's range is refused.
#pragma once

#include <string>
#include <string_view>

namespace eng {

// The whole of `text` as a number; false (and `out` untouched) otherwise.
bool parseDecimal(std::string_view text, double& out);
bool parseDecimal(std::string_view text, float& out);

// The shortest text that reads back as exactly `value`, as std::to_chars
// writes it: plain digits or scientific ("1e+20", "5e-07"), whichever is
// shorter, plain on a tie; "inf", "-inf" and "nan" for the non-finite.
std::string formatDecimal(double value);
std::string formatDecimal(float value);

}  // namespace eng
