// The one seeded random helper of the tools: every generator and the cross-checker draw from it, so
// that the same seed gives the same bytes on every machine and with every compiler.
//
// Method: the seed is expanded by splitmix64 into the 256-bit state of xoshiro256** (Blackman and
// Vigna), a fast generator with a period of 2^256 - 1. Bounded draws use rejection on the unsigned
// span, so they are exactly uniform and never depend on the standard library's distributions
// (whose results differ between implementations). Every draw costs O(1).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tools {

// Mixes two 64-bit values into a new seed (splitmix64 finaliser): derives the seed of test k of a
// run from the run's seed, so tests are independent and each can be regenerated on its own.
inline std::uint64_t mix_seed(std::uint64_t a, std::uint64_t b) {
  std::uint64_t z = a + 0x9e3779b97f4a7c15ULL * (b + 1);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

class Random {
 public:
  explicit Random(std::uint64_t seed) {
    for (auto& word : state_) {
      seed += 0x9e3779b97f4a7c15ULL;
      word = mix_seed(seed, 0);
    }
  }

  // The next 64 raw bits.
  std::uint64_t next() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }

  // A value uniform in [lo, hi], both bounds included; requires lo <= hi. Any pair of 64-bit bounds
  // works, the whole signed range included.
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);  // count - 1
    if (span == UINT64_MAX) return static_cast<std::int64_t>(next());
    const std::uint64_t count = span + 1;
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % count;  // accept draws below a multiple of count
    std::uint64_t draw = next();
    while (draw >= limit) draw = next();
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(lo) + draw % count);
  }

  // True with probability numerator / denominator (0 < denominator, numerator <= denominator).
  bool chance(std::int64_t numerator, std::int64_t denominator) { return between(0, denominator - 1) < numerator; }

  // One element of a non-empty list, uniformly.
  template <class T>
  const T& pick(const std::vector<T>& list) {
    return list[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(list.size()) - 1))];
  }

  // Fisher-Yates: every order equally likely, O(size).
  template <class T>
  void shuffle(std::vector<T>& list) {
    for (std::size_t i = list.size(); i > 1; --i) {
      const auto j = static_cast<std::size_t>(between(0, static_cast<std::int64_t>(i) - 1));
      std::swap(list[i - 1], list[j]);
    }
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t state_[4];
};

}  // namespace tools
