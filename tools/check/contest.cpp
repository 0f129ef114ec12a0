// A contest's bounds, canonical layout and strict check; see contest.h.
//
// The strict reader walks the text byte by byte in the canonical layout: a number where one is due
// (its bytes "-"? and digits, no leading zero), then exactly the one separator due after it (a
// blank within a line, '\n' at its end). The first byte that is not what the layout calls for is
// the fault, named by its line (from 1) and the field it belongs to. Values are checked against
// the bounds the moment they are read, so the fault is the first in reading order.
#include "contest.h"

#include <algorithm>
#include <array>

namespace contest {
namespace {

using Fault = std::optional<std::string>;

// How a byte found in place of the expected one is named in a fault.
std::string found(std::string_view text, std::size_t at) {
  if (at >= text.size()) return "the end of the file";
  switch (text[at]) {
    case ' ': return "a blank";
    case '\t': return "a tab";
    case '\r': return "a carriage return";
    case '\n': return "a line end";
    default: break;
  }
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x20 || byte > 0x7e) {
    static const char hex[] = "0123456789abcdef";
    return std::string("the byte \\x") + hex[byte >> 4] + hex[byte & 15];
  }
  return std::string("\"") + text[at] + "\"";
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The strict reader: the canonical layout, position and line kept for the faults.
class Strict {
 public:
  explicit Strict(std::string_view text) : text_(text) {}

  // Reads the number `place` ("pair 3: a") in lo..hi into `v`.
  template <class Place>
  Fault number(Place place, std::int64_t lo, std::int64_t hi, std::int64_t& v) {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const std::size_t digits = at_;
    while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
    const std::string_view token = text_.substr(start, at_ - start);
    if (at_ == digits) {
      at_ = start;
      if (at_ < text_.size() && text_[at_] == '+') return here() + place() + " has a '+' sign";
      if (at_ == text_.size() && start == at_) return here() + "the file ends before " + place();
      return here() + place() + " expected, found " + found(text_, at_);
    }
    if (text_[digits] == '0' && at_ - digits > 1) return here() + place() + " \"" + shown(token) + "\" has a leading zero";
    if (token == "-0") return here() + place() + " \"-0\" is written with a sign";
    // The value, saturated past 19 digits (every bound fits in 64 bits).
    const bool negative = digits > start;
    std::uint64_t magnitude = 0;
    bool huge = at_ - digits > 19;
    for (std::size_t i = digits; i < at_ && !huge; ++i) {
      const auto digit = static_cast<std::uint64_t>(text_[i] - '0');
      if (magnitude > (UINT64_MAX - digit) / 10) huge = true;
      else magnitude = magnitude * 10 + digit;
    }
    const std::uint64_t lo_magnitude = lo < 0 ? 0 - static_cast<std::uint64_t>(lo) : 0;
    const bool below = negative && (lo >= 0 || huge || magnitude > lo_magnitude);
    const bool above = !negative && (huge || magnitude > static_cast<std::uint64_t>(hi));
    if (!below && !above) {
      v = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
      if (v >= lo) return std::nullopt;
    }
    return here() + place() + " " + shown(token) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
  }

  // The one blank between two numbers of a line, after `place`.
  template <class Place>
  Fault blank(Place place) {
    if (at_ < text_.size() && text_[at_] == ' ') {
      ++at_;
      return std::nullopt;
    }
    return here() + "one blank expected after " + place() + ", found " + found(text_, at_);
  }

  // The '\n' that ends a line, after `place` (the line's last number, or "the empty line").
  template <class Place>
  Fault line_end(Place place) {
    if (at_ < text_.size() && text_[at_] == '\n') {
      ++at_, ++line_;
      return std::nullopt;
    }
    return here() + "the line ends after " + place() + ", found " + found(text_, at_);
  }

  // Nothing after the last line.
  Fault end() {
    if (at_ == text_.size()) return std::nullopt;
    return here() + found(text_, at_) + " after the last line";
  }

  std::string here() const { return "line " + std::to_string(line_) + ": "; }

 private:
  // A token as a fault shows it: its first 24 bytes, "..." when longer.
  static std::string shown(std::string_view token) {
    return token.size() <= 24 ? std::string(token) : std::string(token.substr(0, 24)) + "...";
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::int64_t line_ = 1;
};

std::string text_of(const char* s) { return s; }

// Reads a line of `count` numbers of the list `what` ("item 3: bucket"), each lo..hi, calling
// `seen` with every value; an empty list is an empty line.
template <class Name, class Seen>
Fault list_line(Strict& in, std::int64_t count, Name name, std::int64_t lo, std::int64_t hi, Seen seen) {
  std::int64_t v = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    auto place = [&] { return name(i); };
    if (Fault f = in.number(place, lo, hi, v)) return f;
    seen(v);
    if (i + 1 < count) {
      if (Fault f = in.blank(place)) return f;
    } else if (Fault f = in.line_end(place)) {
      return f;
    }
  }
  if (count == 0) return in.line_end([] { return std::string("the empty line"); });
  return std::nullopt;
}

// Records the least and most value of each field while a valid text is read.
struct Record {
  std::vector<Extremes>* out = nullptr;
  void operator()(std::size_t field, std::int64_t v) const {
    if (out == nullptr) return;
    Extremes& e = (*out)[field];
    e.least = e.seen ? std::min(e.least, v) : v;
    e.most = e.seen ? std::max(e.most, v) : v;
    e.seen = true;
  }
  // A field whose least and most are taken from different values (kettrix positions).
  void pair(std::size_t field, std::int64_t least, std::int64_t most) const {
    if (out == nullptr) return;
    Extremes& e = (*out)[field];
    e.least = e.seen ? std::min(e.least, least) : least;
    e.most = e.seen ? std::max(e.most, most) : most;
    e.seen = true;
  }
};

const Bound& row(Task task, std::size_t field) { return bounds_of(task)[field]; }

Fault buckets_fault(std::string_view text, Record record) {
  const Task t = Task::buckets;
  Strict in(text);
  std::int64_t n = 0, m = 0, v = 0;
  if (Fault f = in.number([] { return text_of("n"); }, row(t, 0).lo, row(t, 0).hi, n)) return f;
  record(0, n);
  if (Fault f = in.blank([] { return text_of("n"); })) return f;
  if (Fault f = in.number([] { return text_of("m"); }, row(t, 1).lo, row(t, 1).hi, m)) return f;
  record(1, m);
  // n <= 55 and m <= 200,000: the product stays below 2^36.
  const Bound& work = row(t, 2);
  if (const std::int64_t product = n * n * n * m; product > work.hi)
    return in.here() + "n^3 * m = " + std::to_string(n) + "^3 * " + std::to_string(m) + " = " + std::to_string(product) + " is outside " +
           std::to_string(work.lo) + ".." + std::to_string(work.hi);
  else record(2, product);
  if (Fault f = in.line_end([] { return text_of("m"); })) return f;
  const char* const lists[] = {"bucket", "colour"};
  for (std::size_t k = 0; k < 2; ++k) {
    const Bound& b = row(t, 3 + k);
    auto name = [&](std::int64_t i) { return "item " + std::to_string(i + 1) + ": " + lists[k]; };
    if (Fault f = list_line(in, n, name, b.lo, b.hi, [&](std::int64_t x) { record(3 + k, x); })) return f;
  }
  const Bound& op = row(t, 5);
  for (std::int64_t j = 0; j < m; ++j) {
    auto x = [&] { return "operation " + std::to_string(j + 1) + ": x"; };
    auto y = [&] { return "operation " + std::to_string(j + 1) + ": y"; };
    if (Fault f = in.number(x, op.lo, op.hi, v)) return f;
    record(5, v);
    if (Fault f = in.blank(x)) return f;
    if (Fault f = in.number(y, op.lo, op.hi, v)) return f;
    record(5, v);
    if (Fault f = in.line_end(y)) return f;
  }
  return in.end();
}

Fault zentrofa_fault(std::string_view text, Record record) {
  const Task t = Task::zentrofa;
  Strict in(text);
  std::int64_t goal = 0, bound = 0;
  auto g = [] { return text_of("the goal G"); };
  auto n = [] { return text_of("the length bound N"); };
  if (Fault f = in.number(g, row(t, 0).lo, row(t, 0).hi, goal)) return f;
  record(0, goal);
  if (Fault f = in.blank(g)) return f;
  if (Fault f = in.number(n, row(t, 1).lo, row(t, 1).hi, bound)) return f;
  record(1, bound);
  if (Fault f = in.line_end(n)) return f;
  if (const std::int64_t least = block_answer_length(goal); bound < least)
    return "line 1: the length bound N " + std::to_string(bound) + " is below " + std::to_string(least) +
           ", the length of the block construction's answer for G " + std::to_string(goal);
  return in.end();
}

Fault tips_fault(std::string_view text, Record record) {
  const Task t = Task::tips;
  Strict in(text);
  std::int64_t n = 0;
  if (Fault f = in.number([] { return text_of("n"); }, row(t, 0).lo, row(t, 0).hi, n)) return f;
  record(0, n);
  if (Fault f = in.line_end([] { return text_of("n"); })) return f;
  const Bound& each = row(t, 1);
  const Bound& sum = row(t, 2);
  for (std::int64_t j = 0; j < n; ++j) {
    std::int64_t a = 0, b = 0;
    auto pa = [&] { return "pair " + std::to_string(j + 1) + ": a"; };
    auto pb = [&] { return "pair " + std::to_string(j + 1) + ": b"; };
    if (Fault f = in.number(pa, each.lo, each.hi, a)) return f;
    if (Fault f = in.blank(pa)) return f;
    if (Fault f = in.number(pb, each.lo, each.hi, b)) return f;
    if (a + b < sum.lo || a + b > sum.hi)
      return in.here() + "pair " + std::to_string(j + 1) + ": the sum " + std::to_string(a) + " + " + std::to_string(b) + " = " +
             std::to_string(a + b) + " is outside " + std::to_string(sum.lo) + ".." + std::to_string(sum.hi);
    record(1, a), record(1, b), record(2, a + b);
    if (Fault f = in.line_end(pb)) return f;
  }
  return in.end();
}

Fault kettrix_fault(std::string_view text, Record record) {
  const Task t = Task::kettrix;
  Strict in(text);
  std::int64_t n = 0, q = 0, l = 0, r = 0;
  if (Fault f = in.number([] { return text_of("n"); }, row(t, 0).lo, row(t, 0).hi, n)) return f;
  record(0, n);
  if (Fault f = in.blank([] { return text_of("n"); })) return f;
  // With no values no range fits: q is 0 then.
  if (Fault f = in.number([] { return text_of("q"); }, row(t, 1).lo, n == 0 ? 0 : row(t, 1).hi, q)) return f;
  record(1, q);
  if (Fault f = in.line_end([] { return text_of("q"); })) return f;
  const Bound& value = row(t, 2);
  auto name = [](std::int64_t i) { return "value " + std::to_string(i + 1); };
  if (Fault f = list_line(in, n, name, value.lo, value.hi, [&](std::int64_t x) { record(2, x); })) return f;
  const std::int64_t lo = row(t, 3).lo;
  for (std::int64_t j = 0; j < q; ++j) {
    auto pl = [&] { return "range " + std::to_string(j + 1) + ": l"; };
    auto pr = [&] { return "range " + std::to_string(j + 1) + ": r"; };
    if (Fault f = in.number(pl, lo, n, l)) return f;
    if (Fault f = in.blank(pl)) return f;
    if (Fault f = in.number(pr, lo, n, r)) return f;
    if (Fault f = in.line_end(pr)) return f;
    // Positions against 1..n: the least as it is, the most as its distance past n (0 at n).
    record.pair(3, std::min(l, r), std::max(l, r) - n);
  }
  return in.end();
}

Fault fault_of(Task task, std::string_view text, Record record) {
  switch (task) {
    case Task::buckets: return buckets_fault(text, record);
    case Task::zentrofa: return zentrofa_fault(text, record);
    case Task::tips: return tips_fault(text, record);
    case Task::kettrix: return kettrix_fault(text, record);
  }
  return std::nullopt;
}

// The lenient reader of canonical_text: white-space-separated tokens, each an optional sign and
// digits within 64 bits.
class Lenient {
 public:
  explicit Lenient(std::string_view text) : text_(text) {}
  bool next(std::int64_t& v) {
    while (at_ < text_.size() && is_white(text_[at_])) ++at_;
    const std::size_t start = at_;
    while (at_ < text_.size() && !is_white(text_[at_])) ++at_;
    std::string_view token = text_.substr(start, at_ - start);
    if (token.empty()) return false;
    const bool negative = token[0] == '-';
    if (token[0] == '-' || token[0] == '+') token.remove_prefix(1);
    if (token.empty()) return false;
    std::uint64_t magnitude = 0;
    for (char c : token) {
      if (!is_digit(c)) return false;
      const auto digit = static_cast<std::uint64_t>(c - '0');
      if (magnitude > (std::uint64_t{1} << 63) / 10) return false;
      magnitude = magnitude * 10 + digit;
      if (magnitude > (std::uint64_t{1} << 63)) return false;
    }
    if (!negative && magnitude > static_cast<std::uint64_t>(kInt64Max)) return false;
    v = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
  }
  // A count: a number from 0 that the rest of the text can hold at `per` tokens a record.
  bool count(std::int64_t per, std::int64_t& v) {
    return next(v) && v >= 0 && static_cast<std::uint64_t>(v) <= (text_.size() - at_) / static_cast<std::uint64_t>(per) + 1;
  }

 private:
  static bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
  std::string_view text_;
  std::size_t at_ = 0;
};

// Copies `count` numbers from `in` onto one line of `out`; false when the text runs short.
bool copy_line(Lenient& in, std::int64_t count, std::string& out) {
  std::int64_t v = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    if (!in.next(v)) return false;
    out += std::to_string(v);
    out += i + 1 < count ? ' ' : '\n';
  }
  if (count == 0) out += '\n';
  return true;
}

// k(k+1)(k+2)/6 exactly.
__int128 tetrahedral(std::int64_t k) {
  const __int128 x = k;
  return x * (x + 1) * (x + 2) / 6;
}

// The largest k >= 0 with tetrahedral(k + shift) <= value (value >= tetrahedral(shift)).
std::int64_t largest_run(std::int64_t value, std::int64_t shift) {
  std::int64_t lo = 0, hi = 4000000;  // tetrahedral(3,900,000) passes 2^63
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo + 1) / 2;
    if (tetrahedral(mid + shift) <= value) lo = mid; else hi = mid - 1;
  }
  return lo;
}

}  // namespace

std::int64_t block_answer_length(std::int64_t goal) {
  std::int64_t letters = 0;
  for (bool first = true; goal > 0; first = false) {
    const std::int64_t k = largest_run(goal, first ? 0 : 1);
    goal -= static_cast<std::int64_t>(tetrahedral(k + (first ? 0 : 1)));
    letters += k + 2;  // k + 1 letters 'a' and the separator
  }
  return letters;
}

std::optional<std::string> contest_form(Task task, std::string_view text) {
  std::optional<std::string> out = canonical_text(task, text);
  if (!out && task == Task::zentrofa) out = canonical_text(task, std::string(text) + " 0");  // no N: the contest's
  if (!out) return std::nullopt;
  if (task == Task::zentrofa) {
    const std::size_t blank = out->find(' ');
    const std::int64_t goal = std::stoll(out->substr(0, blank));
    const std::int64_t bound = std::stoll(out->substr(blank + 1));
    if (goal >= 0) {
      const std::int64_t n = std::min(std::max(bound, block_answer_length(goal)), kZentrofaMostBound);
      *out = std::to_string(goal) + " " + std::to_string(n) + "\n";
    }
  }
  if (contest_fault(task, *out)) return std::nullopt;
  return out;
}

std::span<const Bound> bounds_of(Task task) {
  const auto* first = std::find_if(std::begin(kBounds), std::end(kBounds), [&](const Bound& b) { return b.task == task; });
  const auto* last = std::find_if(first, std::end(kBounds), [&](const Bound& b) { return b.task != task; });
  return {first, static_cast<std::size_t>(last - first)};
}

std::optional<std::string> canonical_text(Task task, std::string_view text) {
  Lenient in(text);
  std::string out;
  std::int64_t n = 0, m = 0;
  switch (task) {
    case Task::zentrofa:
      return copy_line(in, 2, out) ? std::optional<std::string>(out) : std::nullopt;
    case Task::tips:
      if (!in.count(2, n)) return std::nullopt;
      out = std::to_string(n) + "\n";
      for (std::int64_t j = 0; j < n; ++j)
        if (!copy_line(in, 2, out)) return std::nullopt;
      return out;
    case Task::kettrix:
    case Task::buckets: {
      if (!in.count(1, n) || !in.count(2, m)) return std::nullopt;
      out = std::to_string(n) + " " + std::to_string(m) + "\n";
      for (int k = 0; k < (task == Task::buckets ? 2 : 1); ++k)
        if (!copy_line(in, n, out)) return std::nullopt;
      for (std::int64_t j = 0; j < m; ++j)
        if (!copy_line(in, 2, out)) return std::nullopt;
      return out;
    }
  }
  return std::nullopt;
}

std::optional<std::string> contest_fault(Task task, std::string_view text) { return fault_of(task, text, Record{}); }

std::optional<std::vector<Extremes>> field_extremes(Task task, std::string_view text) {
  std::vector<Extremes> out(bounds_of(task).size());
  if (fault_of(task, text, Record{&out})) return std::nullopt;
  return out;
}

}  // namespace contest
