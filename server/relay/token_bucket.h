// token_bucket.h: a sustained rate with room for a burst; a connection whose
// bucket runs dry sends faster than any game needs.
#pragma once

#include <algorithm>
#include <chrono>

namespace zorvane::relay {

class TokenBucket {
 public:
  using Clock = std::chrono::steady_clock;
  TokenBucket(double perSecond, double burst, Clock::time_point now)
      : rate_(perSecond), burst_(burst), tokens_(burst), last_(now) {}
  // Takes one token; false when none is left.
  bool take(Clock::time_point now) {
    tokens_ =
        std::min(burst_, tokens_ + std::chrono::duration<double>(now - last_).count() * rate_);
    last_ = now;
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }

 private:
  double rate_, burst_, tokens_;
  Clock::time_point last_;
};

}  // namespace zorvane::relay
