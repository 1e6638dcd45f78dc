// random.h: the one seedable random source of the game. Every random choice
// (spawn positions, brain decisions, command expiry) goes through random(), so
// the same seed and the same inputs give the same world step for step. Tests
// may also script the next results exactly.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <utility>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }

  void setSeed(uint64_t seed);
  uint64_t seed() const { return seed_; }
  // The generator's whole state, so a recorded run can resume mid-way (replays).
  using State = std::array<uint64_t, 4>;
  State getState() const { return {state_[0], state_[1], state_[2], state_[3]}; }
  // An all-zero state is refused (the generator would stay at zero).
  void setState(const State& state);

  // Uniform integer in [lo, hi], both ends included; lo > hi is swapped.
  // Inline, so a call with a constant range takes its remainder by a
  // multiplication instead of a division.
  int intRange(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    if (!scriptedInts_.empty()) return scriptedInt(lo, hi);
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
    // Rejection sampling keeps every value equally likely. Callers draw from
    // one range many times in a row, so its limit is worked out once.
    if (span != limitSpan_) {
      limitSpan_ = span;
      limit_ = UINT64_MAX - UINT64_MAX % span;
    }
    const uint64_t limit = limit_;
    uint64_t r;
    do r = next();
    while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
  }
  // Uniform real in [lo, hi); lo == hi returns lo.
  float real(float lo, float hi) {
    const double f = scriptedFractions_.empty() ? unit() : scriptedFraction();
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * f);
  }
  // Uniform real in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  // Scripted results are returned, in order, before any generated one: an int
  // script entry is clamped into the requested range; a real entry is a
  // fraction of the way from lo to hi.
  void scriptInts(std::initializer_list<int> values);
  void scriptFractions(std::initializer_list<double> values);
  void clearScript();

 private:
  // Drawn thousands of times a step (every particle, every brain), so the
  // generator and the unscripted draws are inline.
  uint64_t next() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  double scriptedFraction();        // the next scripted fraction, clamped to [0, 1]
  int scriptedInt(int lo, int hi);  // the next scripted int, clamped to [lo, hi]

  uint64_t seed_ = 1;
  uint64_t state_[4] = {};              // xoshiro256** state, never all zero
  uint64_t limitSpan_ = 0, limit_ = 0;  // intRange's rejection limit for the last span
  std::deque<int> scriptedInts_;
  std::deque<double> scriptedFractions_;
};

// The game-wide generator.
inline Random& random() {
  static Random instance;
  return instance;
}

}  // namespace eng
