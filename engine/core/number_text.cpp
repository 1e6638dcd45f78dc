// number_text.cpp: a strict syntax check, then strtod on a bounded copy.
#include "engine/core/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace eng {
namespace {

constexpr size_t kMaxLength = 64;

size_t skipDigits(std::string_view s, size_t i) {
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

bool isDecimalSyntax(std::string_view s) {
  size_t i = s.empty() || s[0] != '-' ? 0 : 1;
  const size_t intEnd = skipDigits(s, i);
  size_t digits = intEnd - i;
  i = intEnd;
  if (i < s.size() && s[i] == '.') {
    const size_t fracEnd = skipDigits(s, i + 1);
    digits += fracEnd - i - 1;
    i = fracEnd;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    const size_t expEnd = skipDigits(s, i);
    if (expEnd == i) return false;
    i = expEnd;
  }
  return i == s.size();
}

}  // namespace

bool parseDecimal(std::string_view text, double& out) {
  if (text.size() > kMaxLength || !isDecimalSyntax(text)) return false;
  char buf[kMaxLength + 1];
  std::memcpy(buf, text.data(), text.size());
  buf[text.size()] = '\0';
  errno = 0;
  const double v = std::strtod(buf, nullptr);
  if (errno == ERANGE) return false;  // too large or too small for a double
  out = v;
  return true;
}

bool parseDecimal(std::string_view text, float& out) {
  double v = 0;
  if (!parseDecimal(text, v) || std::abs(v) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(v);
  return true;
}

namespace {

// The value's shortest round-trip digits and its decimal exponent: the first
// precision of "%.*e" that reads back as the value.
template <class T>
void shortestDigits(T value, std::string& digits, int& exponent) {
  char text[40];
  const int maxDigits = std::numeric_limits<T>::max_digits10;
  for (int p = 1; p <= maxDigits; ++p) {
    std::snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(value));
    const double back = std::strtod(text, nullptr);
    if (p == maxDigits || static_cast<T>(back) == value) break;
  }
  const char* e = std::strchr(text, 'e');
  digits.clear();
  for (const char* c = text; c < e; ++c)
    if (std::isdigit(static_cast<unsigned char>(*c))) digits += *c;
  exponent = std::atoi(e + 1);
}

template <class T>
std::string format(T value) {
  if (std::isnan(value)) return "nan";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  std::string d;
  int e = 0;
  shortestDigits(std::abs(value), d, e);
  const int n = static_cast<int>(d.size());
  std::string sci = d.substr(0, 1) + (n > 1 ? "." + d.substr(1) : "") + "e" + (e < 0 ? "-" : "+");
  sci += (std::abs(e) < 10 ? "0" : "") + std::to_string(std::abs(e));
  std::string fixed;
  if (e >= n - 1) {
    // A whole number: its exact digits are as short as the padded shortest
    // ones and closer to the value, which is what std::to_chars prefers.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::abs(value)));
    fixed = whole;
  } else if (e < 0)
    fixed = "0." + std::string(static_cast<size_t>(-e - 1), '0') + d;
  else
    fixed = d.substr(0, static_cast<size_t>(e + 1)) + "." + d.substr(static_cast<size_t>(e + 1));
  return sign + (sci.size() < fixed.size() ? sci : fixed);
}

}  // namespace

std::string formatDecimal(double value) {
  return format(value);
}

std::string formatDecimal(float value) {
  return format(value);
}

}  // namespace eng
