// The validator; see validate.h.
//
// Each task's contract is read in the order its programs read and check it: a field is checked the
// moment it is read (n against the capacity before m is read, a range's l before its r), so the
// first fault found is the one the program refuses. Words and places are the programs' own:
// "item 3: bucket 7 is outside 1..3", "the file ends after 2 of 5 pairs".
//
// Tokens are maximal runs of bytes other than ' ', \t, \n, \v, \f, \r (a NUL byte belongs to a
// token). A decimal integer is an optional sign and one or more digits; it must fit the field's
// width (32 or 64 bits, signed). A refusal shows a token by its first 40 bytes, bytes outside
// 0x20..0x7e as \xNN, and "..." when the token is longer.
//
// Cost: one pass over the text up to the first fault or the last field a program reads, O(1) per
// token and no allocation on the valid path.
#include "validate.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace check {
namespace {

using programs::Program;
using programs::Task;

constexpr std::int64_t kInt32Min = -2147483648LL;

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The token as a refusal shows it: its first 40 bytes, unprintable ones as \xNN, "..." if longer.
std::string shown(std::string_view token) {
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < token.size() && i < 40; ++i) {
    const auto byte = static_cast<unsigned char>(token[i]);
    if (byte >= 0x20 && byte <= 0x7e) {
      text += static_cast<char>(byte);
    } else {
      text += "\\x";
      text += hex[byte >> 4];
      text += hex[byte & 15];
    }
  }
  if (token.size() > 40) text += "...";
  return text;
}

// "the file ends after 2 of 5 pairs"; singular when there is one thing in all.
std::string ends_after(std::int64_t read, std::int64_t total, const char* thing) {
  return "the file ends after " + std::to_string(read) + " of " + std::to_string(total) + " " + thing +
         (total == 1 ? "" : "s");
}

std::string outside(const std::string& place, std::int64_t value, std::int64_t lo, std::int64_t hi) {
  return place + " " + std::to_string(value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
}

// Reads the text token by token and keeps the first fault.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  enum Got { value, end, bad };

  // Reads the next token as a signed integer of `bits` (32 or 64) bits into `out`. `end` when the
  // text holds no more tokens (the caller words that), `bad` when the token is not a decimal integer
  // or too wide: then take_fault() says so, naming the token by place(), called only then.
  template <class Place>
  Got next(int bits, std::int64_t& out, Place place) {
    while (at_ < text_.size() && is_white(text_[at_])) ++at_;
    if (at_ == text_.size()) return end;
    const std::size_t start = at_;
    while (at_ < text_.size() && !is_white(text_[at_])) ++at_;
    const std::string_view token = text_.substr(start, at_ - start);
    switch (parse(token, bits, out)) {
      case Parse::ok: return value;
      case Parse::not_decimal: fault_ = place() + " \"" + shown(token) + "\" is not a decimal integer"; return bad;
      case Parse::too_wide:
        fault_ = place() + " " + shown(token) + " does not fit " + std::to_string(bits) + " bits";
        return bad;
    }
    return bad;
  }

  std::string take_fault() { return std::move(fault_); }

 private:
  enum class Parse { ok, not_decimal, too_wide };

  static Parse parse(std::string_view token, int bits, std::int64_t& out) {
    std::size_t i = 0;
    const bool negative = token[0] == '-';
    if (token[0] == '+' || token[0] == '-') i = 1;
    if (i == token.size()) return Parse::not_decimal;
    // The magnitude, held at 2^63 + 1 once it passes every width (so leading zeros cost nothing):
    // the token is then too wide, but only if every byte is a digit.
    const std::uint64_t cap = (std::uint64_t{1} << 63) + 1;
    std::uint64_t magnitude = 0;
    for (; i < token.size(); ++i) {
      const char c = token[i];
      if (c < '0' || c > '9') return Parse::not_decimal;
      const auto digit = static_cast<std::uint64_t>(c - '0');
      magnitude = magnitude > (cap - 9) / 10 ? cap : std::min(cap, magnitude * 10 + digit);  // never wraps
    }
    const std::uint64_t high = std::uint64_t{1} << (bits - 1);  // |lowest value|; the highest is one less
    if (magnitude > (negative ? high : high - 1)) return Parse::too_wide;
    out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return Parse::ok;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string fault_;
};

using Fault = std::optional<std::string>;

// Reads a leading count in lo..hi: "the file ends before n", "n 56 is outside 0..55".
Fault read_count(Scanner& in, const char* place, std::int64_t lo, std::int64_t hi, std::int64_t& count) {
  switch (in.next(32, count, [&] { return std::string(place); })) {
    case Scanner::end: return std::string("the file ends before ") + place;
    case Scanner::bad: return in.take_fault();
    case Scanner::value: break;
  }
  if (count < lo || count > hi) return outside(place, count, lo, hi);
  return std::nullopt;
}

// Reads field `place` of record `index` (from 0) of a list of `count` `things`: a fault when the file
// ends there ("the file ends after 2 of 5 pairs") or the token is no 32-bit decimal integer.
template <class Place>
Fault read_field(Scanner& in, Place place, std::int64_t index, std::int64_t count, const char* things, std::int64_t& v) {
  switch (in.next(32, v, place)) {
    case Scanner::end: return ends_after(index, count, things);
    case Scanner::bad: return in.take_fault();
    case Scanner::value: break;
  }
  return std::nullopt;
}

// n, m, the buckets and the colours of the n items, then m operations (x, y); every number 1..3.
Fault buckets_fault(std::string_view text, std::int64_t capacity) {
  Scanner in(text);
  std::int64_t n = 0, m = 0, v = 0;
  if (Fault f = read_count(in, "n", 0, capacity, n)) return f;
  if (Fault f = read_count(in, "m", 0, programs::kInt32Max, m)) return f;
  const char* const lists[] = {"bucket", "colour"};
  for (const char* what : lists) {
    for (std::int64_t i = 0; i < n; ++i) {
      auto place = [&] { return "item " + std::to_string(i + 1) + ": " + what; };
      if (Fault f = read_field(in, place, i, n, what, v)) return f;
      if (v < 1 || v > 3) return outside(place(), v, 1, 3);
    }
  }
  for (std::int64_t j = 0; j < m; ++j) {
    auto place = [&] { return "operation " + std::to_string(j + 1) + ": bucket"; };
    for (int side = 0; side < 2; ++side) {
      if (Fault f = read_field(in, place, j, m, "operation", v)) return f;
      if (v < 1 || v > 3) return outside(place(), v, 1, 3);
    }
  }
  return std::nullopt;
}

// n in 0..capacity, then n pairs a b whose sum stays within 32 bits.
Fault tips_fault(std::string_view text, std::int64_t capacity) {
  Scanner in(text);
  std::int64_t n = 0;
  if (Fault f = read_count(in, "n", 0, capacity, n)) return f;
  for (std::int64_t j = 0; j < n; ++j) {
    std::int64_t ab[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      auto place = [&] { return "pair " + std::to_string(j + 1) + (k == 0 ? ": a" : ": b"); };
      if (Fault f = read_field(in, place, j, n, "pair", ab[k])) return f;
    }
    const std::int64_t sum = ab[0] + ab[1];
    if (sum < kInt32Min || sum > programs::kInt32Max)
      return "pair " + std::to_string(j + 1) + ": the sum " + std::to_string(ab[0]) + " + " + std::to_string(ab[1]) +
             " = " + std::to_string(sum) + " is outside -2147483648..2147483647";
  }
  return std::nullopt;
}

// n in 0..capacity, q >= 0, n values, then q ranges l r, each a position 1..n (l > r is valid).
Fault kettrix_fault(std::string_view text, std::int64_t capacity) {
  Scanner in(text);
  std::int64_t n = 0, q = 0, v = 0;
  if (Fault f = read_count(in, "n", 0, capacity, n)) return f;
  if (Fault f = read_count(in, "q", 0, programs::kInt32Max, q)) return f;
  for (std::int64_t i = 0; i < n; ++i) {
    // The one place written with a colon of its own: "value 1: 9223372036854775807 does not fit 32 bits".
    if (Fault f = read_field(in, [&] { return "value " + std::to_string(i + 1) + ":"; }, i, n, "value", v)) return f;
  }
  for (std::int64_t j = 0; j < q; ++j) {
    for (int k = 0; k < 2; ++k) {
      auto place = [&] { return "range " + std::to_string(j + 1) + (k == 0 ? ": l" : ": r"); };
      if (Fault f = read_field(in, place, j, q, "range", v)) return f;
      if (v < 1 || v > n)
        return "range " + std::to_string(j + 1) + ": position " + std::to_string(v) + " is outside 1.." +
               std::to_string(n);
    }
  }
  return std::nullopt;
}

// T(i) = i(i+1)(i+2)/6, exact in 128 bits.
__int128 tetrahedral(std::int64_t i) {
  const __int128 x = i;
  return x * (x + 1) * (x + 2) / 6;
}

// The largest i >= 0 with T(i) <= value (value >= 0), by bisection: T(3,900,000) passes 2^63.
std::int64_t largest_piece(std::int64_t value) {
  std::int64_t lo = 0, hi = 3900000;
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (tetrahedral(mid) <= value) lo = mid; else hi = mid - 1;
  }
  return lo;
}

// Whether the sampler's block construction answers `goal` > 0 within `limit` letters: pieces T(i),
// largest first with i <= limit - 1, each taking a leader letter and i letters 'a'. A smaller bound
// on i only lengthens the answer past the bound, so the unbounded greedy decides it. O(pieces).
bool blocks_fit(std::int64_t goal, std::int64_t limit) {
  std::int64_t left = goal, letters = 0;
  while (left > 0) {
    const std::int64_t i = largest_piece(left);
    letters += i + 1;
    if (letters > limit) return false;
    left -= static_cast<std::int64_t>(tetrahedral(i));
  }
  return true;
}

// The goal (signed 64 bits) and, for a program that reads it, the length bound N (signed 32 bits,
// 0 when missing); then the program's own bounds on them.
Contract zentrofa_contract(std::string_view text, const Program& program) {
  Scanner in(text);
  std::int64_t goal = 0, bound = 0;
  switch (in.next(64, goal, [] { return std::string("the goal"); })) {
    case Scanner::end: return {"the file ends before the goal", false};
    case Scanner::bad: return {in.take_fault(), false};
    case Scanner::value: break;
  }
  if (program.reads_bound && in.next(32, bound, [] { return std::string("the length bound"); }) == Scanner::bad)
    return {in.take_fault(), false};
  const std::string g = std::to_string(goal);
  if (goal < 0) return {"the goal " + g + " is negative: no string has a negative score", false};
  if (goal > program.capacity) return {outside("the goal", goal, 0, program.capacity), false};
  if (!program.reads_bound || goal == 0) return {};
  if (bound <= 1)
    return {"the goal " + g + " needs at least 2 letters, but the length bound is " + std::to_string(bound), false};
  const __int128 n = bound;
  const __int128 highest = (n - 1) * n * (n + 1) / 6;
  if (goal > highest)
    return {"the goal " + g + " is above " + std::to_string(static_cast<std::int64_t>(highest)) +
                ", the highest score of " + std::to_string(bound) + " letters",
            false};
  return {std::nullopt, !blocks_fit(goal, std::min(bound, program.most_letters))};
}

}  // namespace

Contract validate(Task task, std::string_view text, const Program* program) {
  const Program& p = program != nullptr ? *program : programs::principal_of(task);
  if (p.task != task)
    throw std::invalid_argument(std::string(p.name) + " is not a program of " + std::string(programs::task_name(task)));
  switch (task) {
    case Task::buckets: return {buckets_fault(text, p.capacity), false};
    case Task::zentrofa: return zentrofa_contract(text, p);
    case Task::tips: return {tips_fault(text, p.capacity), false};
    case Task::kettrix: return {kettrix_fault(text, p.capacity), false};
  }
  return {};
}

}  // namespace check
