// The zentrofa generator; see generate.h. Each goal costs O(log G) to O(pieces) steps.
#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>
#include <vector>

#include "generate.h"
#include "random.h"
#include "text.h"

namespace gen {
namespace {

using tools::Random;
using wide = __int128;

wide later_piece(wide i) { return i * (i + 1) * (i + 2) / 6; }  // T(i), a later run of i letters
wide first_run(wide c) { return (c - 1) * c * (c + 1) / 6; }    // a first run of c letters

// The largest i >= 0 with f(i) <= value, f increasing (bisection over 0..4,000,000).
template <class F>
std::int64_t largest_within(wide value, F f) {
  std::int64_t lo = 0, hi = 4000000;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (f(mid) <= value) lo = mid; else hi = mid - 1;
  }
  return lo;
}

// A goal on or beside a run boundary within the range, or a uniform one when none falls there.
std::int64_t boundary_goal(Random& random, const ZentrofaParams& p) {
  // Run lengths c whose boundaries can fall in range: the first run's value grows with c.
  const std::int64_t c_lo = std::max<std::int64_t>(1, largest_within(p.goal_min, [](wide c) { return later_piece(c); }));
  const std::int64_t c_hi = std::max(c_lo, largest_within(static_cast<wide>(p.goal_max) + 1, first_run) + 1);
  std::vector<std::int64_t> found;
  for (int attempt = 0; attempt < 64 && found.empty(); ++attempt) {
    const wide c = random.between(c_lo, c_hi);
    for (wide base : {later_piece(c), first_run(c)})
      for (wide v : {base - 1, base, base + 1})
        if (v >= p.goal_min && v <= p.goal_max) found.push_back(static_cast<std::int64_t>(v));
  }
  return found.empty() ? random.between(p.goal_min, p.goal_max) : random.pick(found);
}

// Shape highest: {G, N} with G the highest score of N letters or one above it.
std::pair<std::int64_t, std::int64_t> highest_goal(Random& random, const ZentrofaParams& p) {
  std::int64_t letters = 0;
  if (p.bound) {
    letters = *p.bound;
    need(letters >= 2 && letters <= 4000000 && highest_score(letters) < INT64_MAX,
         "--shape highest needs --bound N with 2 <= N and (N-1)N(N+1)/6 < 2^63 - 1");
  } else {
    // N with (N-1)N(N+1)/6 in [goal_min, goal_max]: from the first such N to the last.
    const std::int64_t lo = std::max<std::int64_t>(2, largest_within(static_cast<wide>(p.goal_min) - 1, first_run) + 1);
    const std::int64_t hi = largest_within(std::min<wide>(p.goal_max, static_cast<wide>(INT64_MAX) - 1), first_run);
    need(lo <= hi, "--shape highest: no N >= 2 has its highest score (N-1)N(N+1)/6 within --goal-min..--goal-max");
    letters = random.between(lo, hi);
  }
  const auto top = static_cast<std::int64_t>(highest_score(letters));
  return {random.chance(1, 2) ? top : top + 1, letters};
}

}  // namespace

__int128 highest_score(std::int64_t letters) { return first_run(letters); }

std::int64_t block_construction_length(std::int64_t goal) {
  if (goal <= 0) return 0;
  std::int64_t left = goal, length = 0;
  std::int64_t i = largest_within(goal, later_piece);
  while (left > 0) {
    while (later_piece(i) > left) --i;
    length += i + 1;
    left -= static_cast<std::int64_t>(later_piece(i));
  }
  return length;
}

namespace {

std::string canonical(const ZentrofaParams& p) {
  need(p.goal_min <= p.goal_max, "--goal-min must not exceed --goal-max");
  need(p.goal_min >= 0 || p.shape == "random", "--goal-min must be 0 or more with --shape " + p.shape);
  Random random(p.seed);
  std::int64_t goal = 0;
  std::optional<std::int64_t> bound = p.bound;
  if (p.shape == "boundary") {
    goal = boundary_goal(random, p);
  } else if (p.shape == "highest") {
    std::tie(goal, bound) = highest_goal(random, p);
  } else {
    need(p.shape == "random", "--shape must be random, boundary or highest");
    goal = random.between(p.goal_min, p.goal_max);
  }
  if (!bound) bound = std::min(kSamplerCapacity, block_construction_length(goal) + random.between(0, 2));
  std::string text;
  put(text, goal);
  text += ' ';
  put(text, *bound);
  text += '\n';
  return text;
}

}  // namespace

std::string zentrofa(const ZentrofaParams& p) { return in_form(canonical(p), p.form, p.seed); }

}  // namespace gen
