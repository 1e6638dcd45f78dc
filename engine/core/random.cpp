/*
 * Seeds and restores the generator's state, and holds the script queues that intRange() and real()
 * use up before drawing generated numbers.
 */
#include "engine/core/random.h"

#include <algorithm>

namespace eng {
namespace {

uint64_t splitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::setSeed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  // Each call advances x, and the mixing is one-to-one, so the four words differ and cannot all be
  // zero, even for seed 0.
  for (uint64_t& s : state_) s = splitMix(x);
}

void Random::setState(const State& state) {
  if ((state[0] | state[1] | state[2] | state[3]) == 0) return;
  for (size_t i = 0; i < 4; ++i) state_[i] = state[i];
}

int Random::scriptedInt(int lo, int hi) {
  // The queue must not be empty; intRange() checks first.
  const int v = scriptedInts_.front();
  scriptedInts_.pop_front();
  // A scripted 9 for [1, 6] gives 6.
  return std::clamp(v, lo, hi);
}

double Random::scriptedFraction() {
  const double f = std::clamp(scriptedFractions_.front(), 0.0, 1.0);
  scriptedFractions_.pop_front();
  return f;
}

void Random::scriptInts(std::initializer_list<int> values) {
  scriptedInts_.insert(scriptedInts_.end(), values);
}
void Random::scriptFractions(std::initializer_list<double> values) {
  scriptedFractions_.insert(scriptedFractions_.end(), values);
}
void Random::clearScript() {
  // The generator's state stays as it was.
  scriptedInts_.clear();
  scriptedFractions_.clear();
}

}  // namespace eng
