// dice.h: the generator's own seeded random numbers (splitmix64). Pictures
// and sounds take their "random" details from it, so a given seed always
// draws the same pack; it is independent of the game's random source, which
// the generator does not link.
#pragma once

#include <cstdint>

namespace assetgen {

class Dice {
 public:
  explicit Dice(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform integer in [lo, hi], both included (lo <= hi).
  int intRange(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }

 private:
  uint64_t state_;
};

}  // namespace assetgen
