// The named shapes of each task's opening (limit shapes and structured extremes), one file a task
// (shapes_buckets.cpp, shapes_zentrofa.cpp, shapes_tips.cpp, shapes_kettrix.cpp); levels.cpp puts
// them in stream order. Internal to the cross-checker's test design.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "levels.h"
#include "random.h"

namespace xc {

constexpr std::int64_t kBlocksReach = programs::kBlocksTableReach;  // 20,834,208,345,500,056
constexpr std::int64_t kInt32Max = programs::kInt32Max;
constexpr std::int64_t kTipsCapacity = 1073741823;                  // 2^30 - 1 sums
constexpr std::int64_t kLettersFor63 = 3810779;  // the fewest N with (N-1)N(N+1)/6 >= 2^63 - 1
constexpr std::int64_t kDiffCapacity = 100498, kNaiveCapacity = 100499, kSegtreeCapacity = 131075;

inline std::int64_t pick_of(tools::Random& random, std::initializer_list<std::int64_t> values) {
  return *(values.begin() + random.between(0, static_cast<std::int64_t>(values.size()) - 1));
}

// One named shape (a limit shape or a structured extreme): its label and its parameters for a
// test's seed (the random source is derived from the seed, apart from the generator's own).
// `costly`: a structured extreme that comes after the limit shapes.
struct Limit {
  std::string label;
  std::function<TestParams(std::uint64_t seed, tools::Random& random)> make;
  bool costly = false;
};

// 1,024 as "1,024"; grouped_wide for 128-bit values ("-18,446,744,073,709,551,617").
inline std::string grouped_digits(std::string digits) {
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > (digits[0] == '-' ? 1 : 0); at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}
inline std::string grouped(std::int64_t value) { return grouped_digits(std::to_string(value)); }
inline std::string grouped_wide(__int128 value) { return grouped_digits(gen::wide_text(value)); }

// The sizes at powers of two from 1,024 to 131,072 and one either side of 1,024, 65,536 (16-bit
// counts) and 131,072; the cheap ones (up to 16,384) come before the limit shapes.
inline constexpr std::int64_t kPowerSizes[] = {1023, 1024, 1025, 2048, 4096, 8192, 16384, 32768, 65535, 65536, 65537, 131071, 131072, 131073};
inline bool costly_size(std::int64_t size) { return size > 16384; }

// One named shape for each size of kPowerSizes: `label` + size (grouped), made by `make`.
template <class Make>
void add_power_sizes(std::vector<Limit>& table, const std::string& label, Make make) {
  for (std::int64_t size : kPowerSizes)
    table.push_back({label + grouped(size), [make, size](std::uint64_t s, tools::Random& r) { return TestParams{make(s, r, size)}; },
                     costly_size(size)});
}

inline gen::BucketsParams buckets_of(std::uint64_t seed, int items, std::int64_t ops, const char* shape, int crowd = 32) {
  gen::BucketsParams p;
  p.seed = seed, p.items = items, p.ops = ops, p.shape = shape, p.crowd = crowd;
  return p;
}

inline gen::ZentrofaParams goal_of(std::uint64_t seed, std::int64_t goal, std::optional<std::int64_t> bound = std::nullopt) {
  gen::ZentrofaParams p;
  p.seed = seed, p.goal_min = goal, p.goal_max = goal, p.bound = bound;
  return p;
}

inline gen::TipsParams pairs_of(std::uint64_t seed, std::int64_t pairs, const char* shape) {
  gen::TipsParams p;
  p.seed = seed, p.pairs = pairs, p.shape = shape;
  return p;
}

inline gen::KettrixParams positions_of(std::uint64_t seed, std::int64_t n, std::int64_t q, const char* shape, int reversed = 0) {
  gen::KettrixParams p;
  p.seed = seed, p.n = n, p.q = q, p.shape = shape, p.reversed = reversed;
  return p;
}

// Each task's limit shapes (inputs at and past every capacity and bound) and structured extremes,
// in the order the opening takes them.
const std::vector<Limit>& buckets_limits();
const std::vector<Limit>& buckets_extremes();
const std::vector<Limit>& zentrofa_limits();
const std::vector<Limit>& zentrofa_extremes();
const std::vector<Limit>& tips_limits();
const std::vector<Limit>& tips_extremes();
const std::vector<Limit>& kettrix_limits();
const std::vector<Limit>& kettrix_extremes();

}  // namespace xc
