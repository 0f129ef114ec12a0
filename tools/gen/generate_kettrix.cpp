// The kettrix generator; see generate.h. The text is written straight into one preallocated string
// with std::to_chars, so 1,000,000 ranges take a fraction of a second: time and memory are linear
// in n + q.
#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>
#include <vector>
#include <tuple>
#include <utility>

#include "generate.h"
#include "random.h"
#include "text.h"

namespace gen {
namespace {

using tools::Random;

std::int64_t value_of(Random& random, const KettrixParams& p) {
  if (p.values == "top") return INT32_MAX;
  if (p.values == "bottom") return INT32_MIN;
  if (p.values == "ends") return random.chance(1, 2) ? INT32_MAX : INT32_MIN;
  return random.between(-p.range, p.range);
}

// The n values.
std::vector<std::int64_t> values_of(Random& random, const KettrixParams& p) {
  std::vector<std::int64_t> values(static_cast<std::size_t>(p.n));
  if (p.values == "equal") {
    values.assign(values.size(), random.between(-p.range, p.range));
    return values;
  }
  const bool one_sign = p.values == "negative" || p.values == "positive";
  // With the widest range, negative values span the whole negative 32-bit range, -2^31 included.
  const std::int64_t widest_negative = p.range == INT32_MAX ? INT32_MIN : -p.range;
  const std::int64_t lo = p.values == "positive" ? 1 : p.values == "negative" ? widest_negative : -p.range;
  const std::int64_t hi = p.values == "negative" ? -1 : p.range;
  for (auto& v : values) v = one_sign ? random.between(lo, hi) : value_of(random, p);
  if (one_sign && p.n >= 2) {  // both ends of the span, at two random places
    const auto i = static_cast<std::size_t>(random.between(0, p.n - 1));
    const auto j = static_cast<std::size_t>((static_cast<std::int64_t>(i) + random.between(1, p.n - 1)) % p.n);
    values[i] = lo, values[j] = hi;
  }
  if (p.values == "ascending") std::sort(values.begin(), values.end());
  if (p.values == "descending") std::sort(values.begin(), values.end(), std::greater<>());
  return values;
}

// One range l <= r of the shape.
std::pair<std::int64_t, std::int64_t> range_of(Random& random, const KettrixParams& p) {
  std::int64_t l = 1, r = p.n;
  if (p.shape == "point") {
    l = r = random.between(1, p.n);
  } else if (p.shape == "short") {
    l = random.between(1, p.n);
    r = std::min(p.n, l + random.between(0, 7));
  } else if (p.shape == "random") {
    l = random.between(1, p.n);
    r = random.between(1, p.n);
    if (l > r) std::swap(l, r);
  }
  return {l, r};
}

// Floor and ceiling of a / b for b > 0, whatever the sign of a.
__int128 floor_div(__int128 a, __int128 b) { return a / b - (a % b < 0 ? 1 : 0); }
__int128 ceil_div(__int128 a, __int128 b) { return -floor_div(-a, b); }

// The n values whose answer is exactly p.total over q - 1 full ranges and one range 1..1 (see
// generate.h), in shuffled order. The largest value v goes with count q, the others with q - 1:
// v >= total / D (D = (q - 1) n + 1, the total of n values all equal to 1) is what keeps every
// other value at most v, so that the rank-by-rank pairing gives (q - 1) S + v. O(n).
std::vector<std::int64_t> values_for_total(Random& random, const KettrixParams& p) {
  const __int128 total = *p.total;
  const std::string what = "no " + std::to_string(p.n) + " 32-bit values over " + std::to_string(p.q) + " ranges total " + wide_text(total);
  if (p.n == 1) {
    need(total % p.q == 0 && total / p.q >= INT32_MIN && total / p.q <= INT32_MAX, what + " (with n = 1, q must divide it)");
    return {static_cast<std::int64_t>(total / p.q)};
  }
  need(p.q >= 2, "--total needs --q 2 or more when --n is 2 or more");
  const __int128 m = p.q - 1;
  const __int128 least = ceil_div(total, m * p.n + 1);
  const __int128 v = least + (((total - least) % m) + m) % m;  // the least v >= least with v = total mod m
  const __int128 others = (total - v) / m - v;                 // S - v
  const __int128 base = floor_div(others, p.n - 1);
  const __int128 above = others - base * (p.n - 1);  // this many others get base + 1
  need(v <= INT32_MAX && base >= INT32_MIN && base + (above > 0 ? 1 : 0) <= v, what);
  std::vector<std::int64_t> values(static_cast<std::size_t>(p.n), static_cast<std::int64_t>(base));
  values[0] = static_cast<std::int64_t>(v);
  for (std::int64_t i = 1; i <= static_cast<std::int64_t>(above); ++i) values[static_cast<std::size_t>(i)] += 1;
  random.shuffle(values);
  return values;
}

// The range turned around so that it covers nothing (n >= 2): r l, or a neighbour pair for l = r.
std::pair<std::int64_t, std::int64_t> reversed(std::int64_t l, std::int64_t r, std::int64_t n) {
  if (l < r) return {r, l};
  return l < n ? std::pair{l + 1, l} : std::pair{l, l - 1};
}

std::string canonical(const KettrixParams& p) {
  need(p.n >= 0 && p.n <= INT32_MAX, "--n must be within 0..2147483647");
  need(p.q >= 0 && p.q <= INT32_MAX, "--q must be within 0..2147483647");
  need(p.n > 0 || p.q == 0, "--q must be 0 when --n is 0 (no range fits)");
  need(p.range >= 0 && p.range <= INT32_MAX, "--range must be within 0..2147483647");
  need(p.reversed >= 0 && p.reversed <= 100, "--reversed must be within 0..100");
  need(p.shape == "random" || p.shape == "full" || p.shape == "point" || p.shape == "short",
       "--shape must be random, full, point or short");
  static const std::string kValues[] = {"uniform", "top", "bottom", "ends", "equal", "negative", "positive", "ascending", "descending"};
  need(std::find(std::begin(kValues), std::end(kValues), p.values) != std::end(kValues),
       "--values must be uniform, top, bottom, ends, equal, negative, positive, ascending or descending");
  need(p.range >= 1 || (p.values != "negative" && p.values != "positive"), "--values " + p.values + " needs --range 1 or more");
  need(!p.total || (p.n >= 1 && p.q >= 1 && p.reversed == 0), "--total needs --n and --q 1 or more and no --reversed");
  Random random(p.seed);
  std::string text;
  text.reserve(static_cast<std::size_t>(48 + 12 * p.n + 16 * p.q));
  put(text, p.n);
  text += ' ';
  put(text, stated_count(p.count, p.q, "--count"));
  text += '\n';
  for (std::int64_t value : p.total ? values_for_total(random, p) : values_of(random, p)) {
    if (text.back() != '\n') text += ' ';
    put(text, value);
  }
  text += '\n';
  const std::int64_t point_at = p.total ? random.between(0, p.q - 1) : -1;  // the range 1..1 of a total
  for (std::int64_t j = 0; j < p.q; ++j) {
    if (p.total) {
      put_pair(text, 1, j == point_at ? 1 : p.n);
      continue;
    }
    auto [l, r] = range_of(random, p);
    if (p.reversed > 0 && p.n >= 2 && random.chance(p.reversed, 100)) std::tie(l, r) = reversed(l, r, p.n);
    put_pair(text, l, r);
  }
  return text;
}

}  // namespace

std::string kettrix(const KettrixParams& p) { return in_form(canonical(p), p.form, p.seed); }

}  // namespace gen
