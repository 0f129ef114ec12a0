// The tips generator; see generate.h. The text is written straight into one preallocated string
// with std::to_chars, so 2,000,000 pairs take a fraction of a second: time and memory are linear in
// the pairs written.
#include <algorithm>
#include <climits>
#include <functional>
#include <utility>
#include <vector>

#include "generate.h"
#include "hash_buckets.h"
#include "random.h"
#include "text.h"

namespace gen {
namespace {

using tools::Random;

// A pair (a, b) with a + b = sum, both within [lo, hi] (which must allow it).
std::pair<std::int64_t, std::int64_t> split(Random& random, std::int64_t sum, std::int64_t lo, std::int64_t hi) {
  const std::int64_t a = random.between(std::max(lo, sum - hi), std::min(hi, sum - lo));
  return {a, sum - a};
}

// `count` distinct sums within [lo, hi], in shuffled order: one per stride of the range, O(count).
std::vector<std::int64_t> distinct_sums(Random& random, std::int64_t count, std::int64_t lo, std::int64_t hi) {
  need(count <= hi - lo + 1, "the range cannot hold that many distinct sums");
  std::vector<std::int64_t> sums;
  sums.reserve(static_cast<std::size_t>(count));
  if (count == 0) return sums;
  const std::int64_t stride = (hi - lo + 1) / count;
  for (std::int64_t i = 0; i < count; ++i) sums.push_back(lo + i * stride + random.between(0, stride - 1));
  random.shuffle(sums);
  return sums;
}

// The sums within [lo, hi] (lo <= 0 <= hi) that the default hash of a 64-bit or 32-bit key (the
// value itself as size_t, a negative one sign-extended) sends to bucket 0 of a table of `bucket`
// buckets: the multiples of `bucket` from 0 up, then below 0 the values s = -m - k * bucket with
// m = 2^64 mod bucket (taken as `bucket` when 0). Index i of that list, and its length. O(1).
struct BucketSums {
  std::int64_t bucket, below_zero_first, non_negative, negative;
  std::int64_t count() const { return non_negative + negative; }
  std::int64_t at(std::int64_t i) const { return i < non_negative ? i * bucket : below_zero_first - (i - non_negative) * bucket; }
};

BucketSums bucket_sums_of(std::int64_t bucket, std::int64_t lo, std::int64_t hi) {
  const auto b = static_cast<std::uint64_t>(bucket);
  const std::uint64_t wrap = (UINT64_MAX % b + 1) % b;  // 2^64 mod bucket
  BucketSums sums{bucket, -static_cast<std::int64_t>(wrap == 0 ? b : wrap), hi / bucket + 1, 0};
  if (sums.below_zero_first >= lo) sums.negative = (sums.below_zero_first - lo) / bucket + 1;
  return sums;
}

// Shape hash-collide: min(distinct, pairs) sums of one bucket (by default min(pairs, bucket, the
// sums the range holds there): a table of `bucket` buckets at load factor 1 holds `bucket`), spread
// over the non-negative multiples while they suffice, shuffled, repeated at random to `pairs`; the
// repeats are random so that a chain's order (new nodes first or last) does not matter: each lookup
// scans half the chain on average. O(pairs).
std::vector<std::int64_t> colliding_sums(Random& random, const TipsParams& p, std::int64_t lo, std::int64_t hi) {
  need(p.bucket.has_value(), "--shape hash-collide needs --bucket");
  const BucketSums all = bucket_sums_of(*p.bucket, lo, hi);
  const std::int64_t kinds = std::min(p.distinct.value_or(std::min(*p.bucket, all.count())), p.pairs);
  need(kinds <= all.count(), "the sums within the values' range hold only " + std::to_string(all.count()) + " values of one bucket of " +
                                 std::to_string(*p.bucket) + ", fewer than --distinct " + std::to_string(kinds));
  std::vector<std::int64_t> chosen;
  chosen.reserve(static_cast<std::size_t>(p.pairs));
  // One index a stride of [first, first + span), `count` of them.
  const auto spread = [&](std::int64_t first, std::int64_t span, std::int64_t count) {
    if (count == 0) return;
    const std::int64_t stride = span / count;
    for (std::int64_t i = 0; i < count; ++i) chosen.push_back(all.at(first + i * stride + random.between(0, stride - 1)));
  };
  if (kinds <= all.non_negative) {
    spread(0, all.non_negative, kinds);
  } else {
    spread(0, all.non_negative, all.non_negative);
    spread(all.non_negative, all.negative, kinds - all.non_negative);
  }
  random.shuffle(chosen);
  std::vector<std::int64_t> sums = chosen;
  if (!chosen.empty())
    while (static_cast<std::int64_t>(sums.size()) < p.pairs) sums.push_back(random.pick(chosen));
  random.shuffle(sums);
  return sums;
}

// Shapes extremes and overflow: sums within 16 of both 32-bit ends, the ends themselves at two
// random places, and for overflow one sum one past an end at a third.
std::vector<std::int64_t> extreme_sums(Random& random, std::int64_t pairs, bool overflow) {
  std::vector<std::int64_t> sums;
  sums.reserve(static_cast<std::size_t>(pairs));
  for (std::int64_t k = 0; k < pairs; ++k)
    sums.push_back(random.chance(1, 2) ? INT32_MIN + random.between(0, 15) : INT32_MAX - random.between(0, 15));
  if (pairs >= 2) {
    const auto i = static_cast<std::size_t>(random.between(0, pairs - 1));
    const auto j = static_cast<std::size_t>((static_cast<std::int64_t>(i) + random.between(1, pairs - 1)) % pairs);
    sums[i] = INT32_MIN, sums[j] = INT32_MAX;
  }
  if (overflow) {
    need(pairs >= 1, "--shape overflow needs at least one pair");
    sums[static_cast<std::size_t>(random.between(0, pairs - 1))] = random.chance(1, 2) ? std::int64_t{INT32_MAX} + 1 : std::int64_t{INT32_MIN} - 1;
  }
  return sums;
}

// The text with pair `at` (from 0; line at + 2) replaced by a b. O(text).
std::string with_pair(std::string text, std::int64_t at, std::int64_t a, std::int64_t b) {
  std::size_t start = text.find('\n') + 1;
  for (std::int64_t j = 0; j < at; ++j) start = text.find('\n', start) + 1;
  std::string pair;
  put(pair, a);
  pair += ' ';
  put(pair, b);
  return text.replace(start, text.find('\n', start) - start, pair);
}

std::string shaped(const TipsParams& p);

std::string canonical(const TipsParams& p) {
  if (!p.planted) return shaped(p);
  const auto [a, b] = *p.planted;
  need(a >= INT32_MIN && a <= INT32_MAX && b >= INT32_MIN && b <= INT32_MAX, "--planted-a and --planted-b must be within the 32-bit range");
  if (p.pairs == 0) return shaped(p);  // no pair to replace (a reduction of a test may reach 0)
  Random random(tools::mix_seed(p.seed, 0x9A1B));
  return with_pair(shaped(p), random.between(0, p.pairs - 1), a, b);
}

std::string shaped(const TipsParams& p) {
  need(p.pairs >= 0 && p.pairs <= (std::int64_t{1} << 30) - 1, "--pairs must be within 0..1073741823");
  need(p.range >= 0 && p.range <= INT32_MAX, "--range must be within 0..2147483647");
  need(!p.distinct || *p.distinct >= 1, "--distinct must be 1 or more");
  const bool ordered = p.shape == "ascending" || p.shape == "descending";
  const bool collide = p.shape == "hash-collide";
  need(!p.distinct || p.shape == "random" || p.shape == "distinct" || ordered || collide,
       "--distinct goes with --shape random, distinct, ascending, descending or hash-collide");
  need(!p.bucket || (collide && *p.bucket >= 1), "--bucket goes with --shape hash-collide and is 1 or more");
  Random random(p.seed);
  std::int64_t lo = -p.range, hi = p.range;  // the values' range
  const std::int64_t sum_lo = std::max<std::int64_t>(INT32_MIN, 2 * lo), sum_hi = std::min<std::int64_t>(INT32_MAX, 2 * hi);
  std::vector<std::int64_t> sums;  // one per pair, unless the shape draws values directly
  std::string text;
  text.reserve(static_cast<std::size_t>(24 + 24 * p.pairs));
  put(text, stated_count(p.count, p.pairs, "--count"));
  text += '\n';
  if (collide) {
    sums = colliding_sums(random, p, sum_lo, sum_hi);
  } else if (p.distinct) {
    const std::int64_t kinds = std::min(*p.distinct, p.pairs);
    sums = distinct_sums(random, kinds, sum_lo, sum_hi);
    const std::vector<std::int64_t> chosen = sums;
    while (static_cast<std::int64_t>(sums.size()) < p.pairs) sums.push_back(random.pick(chosen));
    random.shuffle(sums);
  } else if (p.shape == "distinct" || ordered) {
    sums = distinct_sums(random, p.pairs, sum_lo, sum_hi);
  } else if (p.shape == "equal") {
    sums.assign(static_cast<std::size_t>(p.pairs), random.between(sum_lo, sum_hi));
  } else if (p.shape == "extremes" || p.shape == "overflow") {
    sums = extreme_sums(random, p.pairs, p.shape == "overflow");
    lo = INT32_MIN, hi = INT32_MAX;
  } else if (p.shape == "negative" || p.shape == "positive") {
    need(p.range >= 1, "--shape " + p.shape + " needs --range 1 or more");
    const bool negative = p.shape == "negative";
    for (std::int64_t k = 0; k < p.pairs; ++k) {
      if (negative) {
        const std::int64_t a = random.between(-p.range, -1);
        put_pair(text, a, random.between(std::max(-p.range, INT32_MIN - a), -1));
      } else {
        const std::int64_t a = random.between(1, std::min<std::int64_t>(p.range, INT32_MAX - 1));
        put_pair(text, a, random.between(1, std::min(p.range, INT32_MAX - a)));
      }
    }
    return text;
  } else {
    need(p.shape == "random", "--shape must be random, distinct, equal, extremes, overflow, ascending, descending, negative, positive or hash-collide");
    for (std::int64_t k = 0; k < p.pairs; ++k) {
      const std::int64_t a = random.between(lo, hi);
      put_pair(text, a, random.between(std::max(lo, INT32_MIN - a), std::min(hi, INT32_MAX - a)));
    }
    return text;
  }
  if (p.shape == "ascending") std::sort(sums.begin(), sums.end());
  if (p.shape == "descending") std::sort(sums.begin(), sums.end(), std::greater<>());
  for (std::int64_t s : sums) {
    const auto [a, b] = split(random, s, lo, hi);
    put_pair(text, a, b);
  }
  return text;
}

}  // namespace

std::string tips(const TipsParams& p) { return in_form(canonical(p), p.form, p.seed); }

std::int64_t one_bucket_sums(std::int64_t bucket, std::int64_t sum_lo, std::int64_t sum_hi) {
  return bucket_sums_of(bucket, sum_lo, sum_hi).count();
}

}  // namespace gen
