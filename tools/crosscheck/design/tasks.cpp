// Task knowledge of the cross-checker; see tasks.h.
#include "tasks.h"

#include <algorithm>
#include <climits>

#include "answer_check.h"

namespace xc {
namespace {

// Stops at the first empty token or once `limit` tokens are held, so a caller that needs only the
// leading number, as `measure` does, doesn't split a large text.
std::vector<std::string_view> tokens_of(std::string_view text, std::size_t limit = SIZE_MAX) {
  std::vector<std::string_view> tokens;
  std::size_t at = 0;
  while (tokens.size() < limit) {
    const std::string_view token = check::next_token(text, at);
    if (token.empty()) break;
    tokens.push_back(token);
  }
  return tokens;
}

// The default bounds are 32-bit; zentrofa goals and the fields of a case pass the 64-bit bounds
// explicitly. A token that yields no number in the bounds comes back as nullopt.
std::optional<std::int64_t> number(std::string_view token, std::int64_t lo = INT32_MIN, std::int64_t hi = INT32_MAX) {
  return check::parse_integer(token, lo, hi);
}

// Total length of kettrix ranges, read leniently: what a per-position program walks.
std::optional<std::int64_t> kettrix_work(std::string_view text, std::int64_t n) {
  const auto tokens = tokens_of(text);
  if (tokens.size() < 2) return std::nullopt;
  const auto q = number(tokens[1]);
  if (!q) return std::nullopt;
  std::int64_t work = n;
  // Ranges start after the two counts and the n values. Capping n at the token count puts `first`
  // past the end when the file is shorter than it states, so the loop adds nothing and the work
  // stays n.
  const std::size_t first = 2 + static_cast<std::size_t>(std::min<std::int64_t>(n, static_cast<std::int64_t>(tokens.size())));
  const auto ranges = static_cast<std::size_t>(std::max<std::int64_t>(*q, 0));
  for (std::size_t at = first; at + 1 < tokens.size() && (at - first) / 2 < ranges; at += 2) {
    const auto l = number(tokens[at]), r = number(tokens[at + 1]);
    // Reversed or unreadable ranges add nothing. The ends are cut to 1..n: with n = 10, the range
    // 8..15 adds 10 - 8 + 1 = 3.
    if (l && r && *l <= *r) work += std::min(*r, n) - std::max<std::int64_t>(*l, 1) + 1;
  }
  return work;
}

}  // namespace

// ---- measures and admission -------------------------------------------------------------------

Measures measure(Task task, std::string_view text) {
  // Measures that can't be read stay unset, and `admits` takes an unset measure as no obstacle.
  Measures m;
  const auto lead = tokens_of(text, 1);
  if (lead.empty()) return m;
  if (task == Task::zentrofa) {
    m.goal = number(lead[0], INT64_MIN, INT64_MAX);
    return m;
  }
  m.size = number(lead[0]);
  if (task == Task::kettrix && m.size && *m.size >= 0) m.work = kettrix_work(text, *m.size);
  return m;
}

bool admits(const Program& program, const Measures& m) {
  using programs::Cost;
  switch (program.cost) {
    case Cost::fast:
    case Cost::slow_constant:
    case Cost::blocks:  // past its tables it computes the first run exactly
    case Cost::bisect:
    case Cost::sampler:  // its random search has a fixed budget: it answers or gives up in seconds
    case Cost::greedy_100:  // the goal is within its capacity, and so within its cost
    case Cost::greedy_100k: return true;
    case Cost::quadratic: return !m.size || *m.size <= 100000;
    // n counts towards the work too: at n = 100,498 with full ranges only, 49,751 ranges give
    // 4,999,976,496 and are admitted, one more is not.
    case Cost::range_length: return !m.work || *m.work <= 5000000000;
    case Cost::greedy_cubic: return !m.goal || *m.goal <= 10000000000LL;
  }
  return true;
}

// ---- cases ------------------------------------------------------------------------------------

std::optional<Case> parse_case(Task task, std::string_view text) {
  const auto tokens = tokens_of(text);
  std::size_t at = 0;
  bool whole = true;
  auto next = [&]() -> std::int64_t {
    const auto v = at < tokens.size() ? number(tokens[at], INT64_MIN, INT64_MAX) : std::nullopt;
    ++at;
    // `whole` never turns true again, so the checks can wait until a loop or the end of the
    // function.
    whole = whole && v.has_value();
    return v.value_or(0);
  };
  // A count of records, within what the text can hold (two tokens per record at most).
  auto count = [&](std::int64_t per_record) {
    const std::int64_t c = next();
    // Bounds the loops and the buckets allocation by the text's real size: 5 tokens at 2 per
    // record allow at most 5 / 2 + 1 = 3 records, so a stated count of a billion fails here.
    const auto room = static_cast<std::int64_t>(tokens.size()) / per_record + 1;
    whole = whole && c >= 0 && c <= room;
    return whole ? c : 0;
  };
  Case c;
  switch (task) {
    case Task::zentrofa:
      c.head.push_back(next());
      if (tokens.size() > 1) c.head.push_back(next());
      break;
    case Task::tips: {
      const std::int64_t n = count(2);
      c.lists = {List{2, {}}};
      for (std::int64_t i = 0; i < 2 * n && whole; ++i) c.lists[0].values.push_back(next());
      break;
    }
    case Task::kettrix: {
      const std::int64_t n = count(1), q = count(2);
      c.lists = {List{1, {}}, List{2, {}}};
      for (std::int64_t i = 0; i < n && whole; ++i) c.lists[0].values.push_back(next());
      for (std::int64_t i = 0; i < 2 * q && whole; ++i) c.lists[1].values.push_back(next());
      break;
    }
    case Task::buckets: {
      const std::int64_t n = count(2), m = count(2);
      if (!whole) return std::nullopt;
      c.lists = {List{2, std::vector<std::int64_t>(static_cast<std::size_t>(2 * n))}, List{2, {}}};
      // The text gives all first fields, then all second fields, while the list keeps each
      // record's two together: for n = 2, the tokens 5 6 7 8 are stored as 5 7 6 8.
      for (std::int64_t i = 0; i < n; ++i) c.lists[0].values[static_cast<std::size_t>(2 * i)] = next();
      for (std::int64_t i = 0; i < n; ++i) c.lists[0].values[static_cast<std::size_t>(2 * i + 1)] = next();
      for (std::int64_t i = 0; i < 2 * m && whole; ++i) c.lists[1].values.push_back(next());
      break;
    }
  }
  if (!whole) return std::nullopt;
  return c;
}

// Inverse of `parse_case` up to spacing. Counts are taken from the lists, not stored, so they stay
// right after records are removed.
std::string render(Task task, const Case& c) {
  std::string text;
  auto put = [&text](std::int64_t v, char after) {
    text += std::to_string(v);
    text += after;
  };
  auto put_pairs = [&](const List& list) {
    for (std::size_t i = 0; i + 1 < list.values.size(); i += 2) put(list.values[i], ' '), put(list.values[i + 1], '\n');
  };
  auto count = [](const List& list) { return static_cast<std::int64_t>(list.records()); };
  switch (task) {
    case Task::zentrofa:
      for (std::size_t i = 0; i < c.head.size(); ++i) put(c.head[i], i + 1 < c.head.size() ? ' ' : '\n');
      break;
    case Task::tips:
      put(count(c.lists[0]), '\n');
      put_pairs(c.lists[0]);
      break;
    case Task::kettrix: {
      put(count(c.lists[0]), ' '), put(count(c.lists[1]), '\n');
      for (std::size_t i = 0; i < c.lists[0].values.size(); ++i) put(c.lists[0].values[i], i + 1 < c.lists[0].values.size() ? ' ' : '\n');
      // Keeps the values' line present, though empty, when n = 0.
      if (c.lists[0].values.empty()) text += '\n';
      put_pairs(c.lists[1]);
      break;
    }
    case Task::buckets: {
      const std::size_t n = c.lists[0].records();
      put(count(c.lists[0]), ' '), put(count(c.lists[1]), '\n');
      for (std::size_t field = 0; field < 2; ++field) {
        for (std::size_t i = 0; i < n; ++i) put(c.lists[0].values[2 * i + field], i + 1 < n ? ' ' : '\n');
        if (n == 0) text += '\n';
      }
      put_pairs(c.lists[1]);
      break;
    }
  }
  return text;
}

// Only kettrix has records that refer to others by position, so dropping values can leave ranges
// pointing past n. Those are removed whole; reversed ranges stay: with n = 3, 3 1 is kept and 2 4
// goes.
void repair(Task task, Case& c) {
  if (task != Task::kettrix) return;
  const auto n = static_cast<std::int64_t>(c.lists[0].records());
  std::vector<std::int64_t> kept;
  for (std::size_t i = 0; i + 1 < c.lists[1].values.size(); i += 2) {
    const std::int64_t l = c.lists[1].values[i], r = c.lists[1].values[i + 1];
    if (l >= 1 && l <= n && r >= 1 && r <= n) kept.push_back(l), kept.push_back(r);
  }
  c.lists[1].values = std::move(kept);
}

std::int64_t field_floor(Task task, std::size_t list, int field) {
  switch (task) {
    case Task::buckets: return 1;
    // Field 0 is the goal and field 1 the bound, in the order `parse_case` fills `head`.
    case Task::zentrofa: return field == 0 ? 0 : 2;
    case Task::tips: return 0;
    // List 0 holds the values, list 1 the range ends, whose floor matches the lowest position
    // `repair` accepts.
    case Task::kettrix: return list == 0 ? 0 : 1;
  }
  return 0;
}

}  // namespace xc
