// stats.cpp: the report's statistics (intervals, paired and unpaired tests)
// and its round axes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "tools/balance/balance.h"

namespace zorvane::balance {
namespace {

constexpr double kZ95 = 1.959963984540054;

// Two-sided p of a standard normal statistic.
double normalP(double z) {
  return std::erfc(std::fabs(z) / std::sqrt(2.0));
}

}  // namespace

Interval wilson(int hits, int n) {
  if (n <= 0) return {0, 1};
  const double p = double(hits) / n, z2 = kZ95 * kZ95;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

double mcnemarP(int onlyFirst, int onlySecond) {
  const int n = onlyFirst + onlySecond, k = std::min(onlyFirst, onlySecond);
  if (n == 0) return 1;
  // Binomial(n, 1/2) tail up to k, summed in logarithms (n may be thousands).
  double tail = 0;
  for (int i = 0; i <= k; ++i)
    tail += std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) -
                     n * std::log(2.0));
  return std::min(1.0, 2 * tail);
}

double twoProportionP(int hits1, int n1, int hits2, int n2) {
  if (n1 <= 0 || n2 <= 0) return 1;
  const double pooled = double(hits1 + hits2) / (n1 + n2);
  const double se = std::sqrt(pooled * (1 - pooled) * (1.0 / n1 + 1.0 / n2));
  if (se <= 0) return 1;
  return normalP((double(hits1) / n1 - double(hits2) / n2) / se);
}

double Sample::variance() const {
  if (n < 2) return 0;
  return std::max(0.0, (squares - sum * sum / n) / (n - 1));
}

double welchP(const Sample& a, const Sample& b) {
  if (a.n < 2 || b.n < 2) return 1;
  const double se = std::sqrt(a.variance() / a.n + b.variance() / b.n);
  if (se <= 0) return a.mean() == b.mean() ? 1 : 0;
  return normalP((a.mean() - b.mean()) / se);
}

PairedOrder pairedOrder(const std::vector<FightRow>& rows, int stage, int mode, int easier,
                        int harder) {
  // Seed to the two fights' outcomes: bit 0 the easier cleared, bit 1 the harder; bit 2 and
  // 3 say each was seen.
  std::map<uint64_t, int> bySeed;
  for (const FightRow& r : rows) {
    if (r.stage != stage || r.mode != mode || r.failed()) continue;
    if (r.difficulty == easier) bySeed[r.seed] |= 4 | (r.cleared() ? 1 : 0);
    if (r.difficulty == harder) bySeed[r.seed] |= 8 | (r.cleared() ? 2 : 0);
  }
  PairedOrder order;
  for (const auto& [seed, bits] : bySeed) {
    if ((bits & 12) != 12) continue;
    ++order.pairs;
    if ((bits & 3) == 1) ++order.onlyEasier;
    if ((bits & 3) == 2) ++order.onlyHarder;
  }
  order.p = mcnemarP(order.onlyEasier, order.onlyHarder);
  return order;
}

Axis niceAxis(double most) {
  if (!(most > 0) || !std::isfinite(most)) return {1, 0.2};
  // About five gridlines: the step is 1, 2, 2.5 or 5 times a power of ten.
  const double rough = most / 5, power = std::pow(10, std::floor(std::log10(rough)));
  double step = 10 * power;
  for (const double m : {1.0, 2.0, 2.5, 5.0})
    if (m * power >= rough * (1 - 1e-9)) {
      step = m * power;
      break;
    }
  const double top = step * std::max(1.0, std::ceil(most / step - 1e-9));
  return {top, step};
}

std::string axisLabel(double value, double step) {
  // As many decimals as the step needs (2.5 x 10^k needs one more than 10^k).
  int decimals = 0;
  for (double s = step; decimals < 9 && std::fabs(s - std::round(s)) > 1e-6 * std::max(1.0, s);
       s *= 10)
    ++decimals;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace zorvane::balance
