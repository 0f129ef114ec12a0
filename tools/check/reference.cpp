// The reference judge; see reference.h.
//
// buckets: a breadth-first walk over reachable configurations, one operation at a time, in a
//   hash set. A configuration is fixed by its top-left 2 x 2 counts once the row totals (which
//   the operations alone decide, the same for every member) and the column totals (the colours,
//   never changing) are known, so a member is four 8-bit counts in one 32-bit key. O(m·s) for
//   sets of s members (at most some 20,000 for 57 items).
// tips: the sums as 32-bit words, sorted by byte-wise radix passes, distinct ones counted in one
//   pass. O(n) time, 8n bytes.
// kettrix: the endpoints l and r of the ranges with l <= r, each list radix-sorted; the coverage of
//   position i is #{l <= i} - #{r < i}, read off both lists by one sweep. Values and coverages are
//   radix-sorted and paired rank by rank; the total is exact in 128 bits. O(n + q) time.
//
// The text is trusted to be valid for some program of the task (validate() found no fault): the
// reader still throws std::invalid_argument on a missing or malformed number, and on a number that
// would index past a table here, so that misuse never reads out of bounds.
#include "reference.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace check {
namespace {

using programs::Task;

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The integers of a valid text, one by one. Every field the reference reads is 32 bits wide.
class Numbers {
 public:
  explicit Numbers(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::int64_t next() {
    while (at_ < end_ && is_white(*at_)) ++at_;
    if (at_ == end_) throw std::invalid_argument("the input ends before a number the answer needs");
    const bool negative = *at_ == '-';
    if (*at_ == '+' || *at_ == '-') ++at_;
    const char* const digits = at_;
    std::uint64_t magnitude = 0;
    while (at_ < end_ && static_cast<unsigned>(*at_ - '0') < 10u) {
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(*at_ - '0');
      if (magnitude > (std::uint64_t{1} << 32)) throw std::invalid_argument("a number does not fit 32 bits");
      ++at_;
    }
    if (at_ == digits || (at_ < end_ && !is_white(*at_))) throw std::invalid_argument("a token is not a decimal integer");
    return negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  }

  // The next number, which must lie in lo..hi.
  std::int64_t within(std::int64_t lo, std::int64_t hi) {
    const std::int64_t value = next();
    if (value < lo || value > hi) throw std::invalid_argument("a number is outside the range the answer allows");
    return value;
  }

 private:
  const char* at_;
  const char* end_;
};

// Sorts 32-bit words ascending: stable counting passes over the four bytes, the lowest first; a
// pass where every word has the same byte is skipped. The four histograms come from one pass.
// O(n) time, 4n bytes more, and nothing else allocated, so tiny inputs cost next to nothing.
void radix_sort(std::vector<std::uint32_t>& words) {
  std::array<std::array<std::size_t, 256>, 4> count{};
  for (std::uint32_t w : words)
    for (int b = 0; b < 4; ++b) ++count[static_cast<std::size_t>(b)][(w >> (8 * b)) & 0xff];
  std::vector<std::uint32_t> other(words.size());
  for (int b = 0; b < 4; ++b) {
    auto& start = count[static_cast<std::size_t>(b)];
    if (words.empty() || start[(words[0] >> (8 * b)) & 0xff] == words.size()) continue;
    std::size_t sum = 0;
    for (std::size_t& c : start) sum += std::exchange(c, sum);
    for (std::uint32_t w : words) other[start[(w >> (8 * b)) & 0xff]++] = w;
    words.swap(other);
  }
}

// ---- buckets ----------------------------------------------------------------------------------

// A set of 32-bit keys by open addressing; a slot belongs to the current generation only when its
// stamp is the generation's, so starting a new, empty set costs nothing.
class StampedSet {
 public:
  StampedSet() { resize(1 << 8); }

  void new_generation() { ++stamp_; }

  // Inserts `key` into the current generation; true when it was not there yet. `members` holds the
  // keys of the generation so far, to rebuild the table when it fills past one half.
  bool insert(std::uint32_t key, const std::vector<std::uint32_t>& members) {
    if (2 * (members.size() + 1) > keys_.size()) {
      resize(keys_.size() * 2);
      for (std::uint32_t member : members) place(member);
    }
    return place(key);
  }

  bool contains(std::uint32_t key) const {
    for (std::size_t slot = home(key);; slot = (slot + 1) & mask_) {
      if (stamps_[slot] != stamp_) return false;
      if (keys_[slot] == key) return true;
    }
  }

 private:
  std::size_t home(std::uint32_t key) const { return (key * 0x9e3779b1u) >> shift_ & mask_; }

  bool place(std::uint32_t key) {
    for (std::size_t slot = home(key);; slot = (slot + 1) & mask_) {
      if (stamps_[slot] != stamp_) {
        stamps_[slot] = stamp_;
        keys_[slot] = key;
        return true;
      }
      if (keys_[slot] == key) return false;
    }
  }

  void resize(std::size_t slots) {
    keys_.assign(slots, 0);
    stamps_.assign(slots, 0);
    mask_ = slots - 1;
    shift_ = 32 - __builtin_ctzll(slots);
    stamp_ = stamp_ == 0 ? 1 : stamp_;
  }

  std::vector<std::uint32_t> keys_;
  std::vector<std::uint64_t> stamps_;  // 0: never used
  std::uint64_t stamp_ = 0;
  std::size_t mask_ = 0;
  int shift_ = 16;
};

// Count of cell (bucket b, colour c) in byte 2b + c of a key, for b, c in {0, 1}.
std::int64_t stored(std::uint32_t key, int b, int c) { return (key >> (8 * (2 * b + c))) & 0xff; }

// The counts of the colours in bucket x of the configuration `key`, given row and column totals.
std::array<std::int64_t, 3> bucket_row(std::uint32_t key, int x, const std::int64_t rows[3], const std::int64_t cols[3]) {
  std::array<std::int64_t, 3> row{};
  if (x < 2) {
    row[0] = stored(key, x, 0);
    row[1] = stored(key, x, 1);
  } else {
    row[0] = cols[0] - stored(key, 0, 0) - stored(key, 1, 0);
    row[1] = cols[1] - stored(key, 0, 1) - stored(key, 1, 1);
  }
  row[2] = rows[x] - row[0] - row[1];
  return row;
}

// The largest size any program of `task` holds: the reference serves up to it and refuses beyond.
std::int64_t largest_capacity(Task task) {
  std::int64_t most = 0;
  for (const programs::Program* p : programs::programs_of(task)) most = std::max(most, p->capacity);
  return most;
}

std::string buckets_answer(Numbers& in) {
  // Counts are 8-bit fields of a key: 255 items at most, whatever the programs hold.
  const std::int64_t n = in.within(0, std::min<std::int64_t>(largest_capacity(Task::buckets), 255));
  const std::int64_t m = in.within(0, programs::kInt32Max);
  std::vector<std::int64_t> bucket(static_cast<std::size_t>(n));
  for (auto& b : bucket) b = in.within(1, 3) - 1;
  std::int64_t rows[3] = {0, 0, 0}, cols[3] = {0, 0, 0};
  std::uint32_t start = 0;
  for (std::int64_t b : bucket) {
    const std::int64_t c = in.within(1, 3) - 1;
    ++rows[b];
    ++cols[c];
    if (b < 2 && c < 2) start += 1u << (8 * (2 * b + c));
  }

  std::vector<std::uint32_t> current{start}, next;
  StampedSet seen;
  for (std::int64_t j = 0; j < m; ++j) {
    const auto x = static_cast<int>(in.within(1, 3) - 1);
    const auto y = static_cast<int>(in.within(1, 3) - 1);
    if (rows[x] == 0) return "NO";  // bucket x is empty in every member: the set empties for good
    if (x == y) continue;           // every member moves an item back into its own bucket
    seen.new_generation();
    next.clear();
    for (std::uint32_t key : current) {
      const auto row = bucket_row(key, x, rows, cols);
      for (int c = 0; c < 3; ++c) {
        if (row[static_cast<std::size_t>(c)] == 0) continue;
        std::uint32_t moved = key;
        if (x < 2 && c < 2) moved -= 1u << (8 * (2 * x + c));
        if (y < 2 && c < 2) moved += 1u << (8 * (2 * y + c));
        if (seen.insert(moved, next)) next.push_back(moved);
      }
    }
    --rows[x];
    ++rows[y];
    current.swap(next);
  }
  // The goal has every item at home: row totals equal to the colour totals, the diagonal full.
  if (rows[0] != cols[0] || rows[1] != cols[1]) return "NO";
  const auto goal = static_cast<std::uint32_t>(cols[0] + (cols[1] << 24));
  for (std::uint32_t key : current)
    if (key == goal) return "YES";
  return "NO";
}

// ---- tips -------------------------------------------------------------------------------------

std::string tips_answer(Numbers& in) {
  const std::int64_t n = in.within(0, largest_capacity(Task::tips));
  std::vector<std::uint32_t> sums;
  sums.reserve(static_cast<std::size_t>(std::min<std::int64_t>(n, 1 << 24)));
  for (std::int64_t j = 0; j < n; ++j) {
    const std::int64_t sum = in.next() + in.next();
    sums.push_back(static_cast<std::uint32_t>(sum));  // one word per 32-bit sum: equal iff equal sums
  }
  radix_sort(sums);
  std::int64_t distinct = 0;
  for (std::size_t i = 0; i < sums.size(); ++i) distinct += i == 0 || sums[i] != sums[i - 1];
  return std::to_string(distinct);
}

// ---- kettrix ----------------------------------------------------------------------------------

std::string decimal(__int128 number) {
  unsigned __int128 magnitude = number < 0 ? 0 - static_cast<unsigned __int128>(number) : static_cast<unsigned __int128>(number);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  return number < 0 ? "-" + digits : digits;
}

std::string kettrix_answer(Numbers& in) {
  const std::int64_t n = in.within(0, largest_capacity(Task::kettrix));
  const std::int64_t q = in.within(0, programs::kInt32Max);
  // Values as words in signed order: the sign bit flipped.
  std::vector<std::uint32_t> values(static_cast<std::size_t>(n));
  for (auto& v : values) v = static_cast<std::uint32_t>(in.next()) ^ 0x80000000u;
  std::vector<std::uint32_t> lefts, rights;
  for (std::int64_t j = 0; j < q; ++j) {
    const std::int64_t l = in.within(1, n), r = in.within(1, n);
    if (l > r) continue;  // a reversed range covers nothing
    lefts.push_back(static_cast<std::uint32_t>(l));
    rights.push_back(static_cast<std::uint32_t>(r));
  }
  radix_sort(lefts);
  radix_sort(rights);
  // Sweep: before position i, `opened` ranges start at or before i and `closed` ones end before i.
  std::vector<std::uint32_t> coverage(static_cast<std::size_t>(n));
  std::size_t opened = 0, closed = 0;
  for (std::size_t i = 1; i <= coverage.size(); ++i) {
    while (opened < lefts.size() && lefts[opened] <= i) ++opened;
    while (closed < rights.size() && rights[closed] < i) ++closed;
    coverage[i - 1] = static_cast<std::uint32_t>(opened - closed);
  }
  radix_sort(values);
  radix_sort(coverage);
  __int128 total = 0;
  for (std::size_t k = 0; k < values.size(); ++k)
    total += static_cast<std::int64_t>(static_cast<std::int32_t>(values[k] ^ 0x80000000u)) * std::int64_t{coverage[k]};
  return decimal(total);
}

}  // namespace

std::string reference_answer(Task task, std::string_view text) {
  Numbers in(text);
  switch (task) {
    case Task::buckets: return buckets_answer(in);
    case Task::tips: return tips_answer(in);
    case Task::kettrix: return kettrix_answer(in);
    case Task::zentrofa: break;
  }
  throw std::invalid_argument("zentrofa has no unique answer: judge it with check::judge");
}

}  // namespace check
