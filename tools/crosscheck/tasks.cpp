// Task knowledge of the cross-checker; see tasks.h.
#include "tasks.h"

#include <algorithm>
#include <climits>

#include "answer_check.h"

namespace xc {
namespace {

// This is the upper bound invalid_reason puts on a kettrix n: 100498 is accepted and 100499
// refused. The edge numbers in mutate sit on both sides of it, so the two need to change together.
constexpr std::int64_t kDiffCapacity = 100498;             // largest n every kettrix program holds

// The views point into `text`, so the caller's buffer must outlive the result. `limit` lets
// measure take one or two leading tokens without splitting a long input; an empty token ends the
// loop.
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

// The default range is 32 bits, which suits counts and list values. Zentrofa goals need the 64-bit
// range passed explicitly, or a large goal would come back as absent.
std::optional<std::int64_t> number(std::string_view token, std::int64_t lo = INT32_MIN, std::int64_t hi = INT32_MAX) {
  return check::parse_integer(token, lo, hi);
}

}  // namespace

// These words are also the stems of the input and output file names and the keys task_named looks
// for, so changing one changes all three.
std::string task_name(Task task) {
  switch (task) {
    case Task::buckets: return "buckets";
    case Task::zentrofa: return "zentrofa";
    case Task::tips: return "tips";
    case Task::kettrix: return "kettrix";
  }
  // Reached only by a value that is none of the enumerators; the switch has no default, so a
  // compiler can warn when a new task is left out.
  return "";
}

std::optional<Task> task_named(std::string_view name) {
  // Searching through task_name keeps the two directions in agreement, but a new task is found
  // only once it is also in kTasks.
  for (Task task : kTasks)
    if (task_name(task) == name) return task;
  return std::nullopt;
}

std::string input_name(Task task) { return task_name(task) + ".in"; }
std::string output_name(Task task) { return task_name(task) + ".out"; }

std::string cost_text(Cost cost) {
  switch (cost) {
    case Cost::fast: return "n log n: every size";
    case Cost::slow_constant: return "n log n, larger constant: every size";
    case Cost::quadratic: return "n^2: n <= 20,000";
    case Cost::range_length: return "n log n + range length: n + length <= 5e7";
    case Cost::greedy_100: return "goal <= 100";
    case Cost::greedy_100k: return "goal <= 100,000";
    case Cost::greedy_cubic: return "goal <= 1e10";
    case Cost::blocks: return "any goal (tables below 2.08e16)";
    case Cost::bisect: return "any goal";
    case Cost::sampler: return "blocks fit N <= 100,009";
  }
  return "";
}

// Classes not listed, such as quadratic or bisect, take the default of 20 seconds, and so would a
// newly added class until it gets its own case.
double base_time_limit(Cost cost) {
  switch (cost) {
    case Cost::fast:
    case Cost::blocks:
    case Cost::greedy_100:
    case Cost::greedy_100k: return 10;
    case Cost::sampler: return 30;
    default: return 20;
  }
}

const std::vector<Program>& known_programs() {
  // Built on the first call and kept until the program ends, so references into the table stay
  // valid for callers.
  static const std::vector<Program> programs = {
      {"buckets_packed", Task::buckets, Cost::fast, {}},
      {"buckets_nested", Task::buckets, Cost::slow_constant, {}},
      {"buckets_keyset", Task::buckets, Cost::fast, {}},
      {"buckets_gridset", Task::buckets, Cost::slow_constant, {}},
      {"zentrofa_blocks", Task::zentrofa, Cost::blocks, {"S == goal"}},
      {"zentrofa_bisect", Task::zentrofa, Cost::bisect, {}},
      {"zentrofa_greedy_100", Task::zentrofa, Cost::greedy_100, {"S == goal", "goal <= 100"}},
      {"zentrofa_greedy_100k", Task::zentrofa, Cost::greedy_100k, {"S == goal", "goal <= 100000"}},
      {"zentrofa_greedy", Task::zentrofa, Cost::greedy_cubic, {"S == goal"}},
      {"zentrofa_greedy_twin", Task::zentrofa, Cost::greedy_cubic, {"S == goal"}},
      {"zentrofa_sampler", Task::zentrofa, Cost::sampler, {}},
      {"tips_sorted", Task::tips, Cost::fast, {}},
      {"tips_set", Task::tips, Cost::fast, {}},
      {"tips_quadratic", Task::tips, Cost::quadratic, {}},
      {"kettrix_diff", Task::kettrix, Cost::fast, {}},
      {"kettrix_segtree", Task::kettrix, Cost::fast, {}},
      {"kettrix_naive", Task::kettrix, Cost::range_length, {}},
  };
  return programs;
}

// ---- measures and admission -------------------------------------------------------------------

Measures measure(Task task, std::string_view text) {
  Measures m;
  // Only the fields that belong to the task are set. A field left empty tells admits that the
  // number could not be read, which it treats differently by cost class and mode.
  if (task == Task::zentrofa) {
    const auto tokens = tokens_of(text, 2);
    if (!tokens.empty()) m.goal = number(tokens[0], INT64_MIN, INT64_MAX);
    if (tokens.size() > 1) m.bound = number(tokens[1]);
    return m;
  }
  if (task != Task::kettrix) {
    const auto tokens = tokens_of(text, 1);
    if (!tokens.empty()) m.size = number(tokens[0]);
    return m;
  }
  // Kettrix needs the whole text split, because the work depends on every range and not just on
  // the leading counts.
  const auto tokens = tokens_of(text);
  if (tokens.size() < 2) return m;
  m.size = number(tokens[0]);
  const auto q = number(tokens[1]);
  // When q cannot be read or n is negative, the size is still reported but the work stays absent,
  // and admits then lets a range_length program have the test.
  if (!m.size || !q || *m.size < 0) return m;
  // Total length of the ranges, read leniently: what a per-position program would walk.
  std::int64_t work = *m.size;
  // The ranges start after the two counts and n values. A malformed file may claim a huge n, so
  // the skip is capped by the token count: n = 2000000000 with 10 tokens gives first = 12, past
  // the end, and the work is n alone.
  const std::size_t first = 2 + static_cast<std::size_t>(std::min<std::int64_t>(*m.size, static_cast<std::int64_t>(tokens.size())));
  // Stops at the end of the tokens or after q pairs, whichever comes first; a negative q counts as
  // no pairs.
  for (std::size_t at = first; at + 1 < tokens.size() && (at - first) / 2 < static_cast<std::size_t>(std::max<std::int64_t>(*q, 0)); at += 2) {
    const auto l = number(tokens[at]), r = number(tokens[at + 1]);
    if (l && r && *l <= *r) work += std::min(*r, *m.size) - std::max<std::int64_t>(*l, 1) + 1;
  }
  m.work = work;
  return m;
}

// An absent measure admits a program in the classes whose cost could explode, since there is no
// number to hold against the limit. The classes with documented goal limits instead demand a
// readable goal, but only for valid tests.
bool admits(const Program& program, const Measures& m, Mode mode) {
  const bool valid = mode == Mode::valid;
  switch (program.cost) {
    case Cost::fast:
    case Cost::slow_constant: return true;
    case Cost::quadratic: return !m.size || *m.size <= 20000;
    case Cost::range_length: return !m.work || *m.work <= 50000000;
    // In malformed mode any goal is let through, so the program's own handling of goals over its
    // limit is exercised too.
    case Cost::greedy_100: return !valid || (m.goal && *m.goal <= 100);
    case Cost::greedy_100k: return !valid || (m.goal && *m.goal <= 100000);
    // This limit holds in both modes, because a larger goal costs running time whether or not the
    // rest of the file is well formed.
    case Cost::greedy_cubic: return !m.goal || *m.goal <= 10000000000LL;
    case Cost::blocks: return true;  // past its tables it computes the first run exactly
    case Cost::bisect: return true;
    case Cost::sampler:
      // The order matters: the goal is known to be present and within 0..10^15 before the block
      // construction length is computed from it. That length must fit both the bound in the file
      // and the sampler's capacity.
      return !valid || (m.goal && m.bound && *m.goal >= 0 && *m.goal <= 1000000000000000LL &&
                        gen::block_construction_length(*m.goal) <= std::min<std::int64_t>(*m.bound, gen::kSamplerCapacity));
  }
  return true;
}

// ---- cases ------------------------------------------------------------------------------------

std::optional<Case> parse_case(Task task, std::string_view text) {
  // Everything below rests on this check: it proves that each expected token exists and is a
  // number, so `next` can index and dereference without tests of its own.
  if (invalid_reason(task, text)) return std::nullopt;
  const auto tokens = tokens_of(text);
  std::size_t at = 0;
  auto next = [&]() { return *number(tokens[at++], INT64_MIN, INT64_MAX); };
  Case c;
  switch (task) {
    case Task::zentrofa:
      // Elements of a braced list are evaluated left to right, so the goal is read before the
      // bound. As arguments of an ordinary function call the two reads would have no fixed order.
      c.head = {next(), next()};
      break;
    case Task::tips: {
      const std::int64_t n = next();
      c.lists = {List{2, {}}};
      for (std::int64_t i = 0; i < 2 * n; ++i) c.lists[0].values.push_back(next());
      break;
    }
    case Task::kettrix: {
      const std::int64_t n = next(), q = next();
      c.lists = {List{1, {}}, List{2, {}}};
      for (std::int64_t i = 0; i < n; ++i) c.lists[0].values.push_back(next());
      for (std::int64_t i = 0; i < 2 * q; ++i) c.lists[1].values.push_back(next());
      break;
    }
    case Task::buckets: {
      const std::int64_t n = next(), m = next();
      // The file gives all buckets and then all colours, but the list stores them item by item, so
      // removing one record removes both fields of an item. Buckets "1 2" and colours "3 1" become
      // {1, 3, 2, 1}. The list is sized first because the second pass fills the odd positions.
      c.lists = {List{2, std::vector<std::int64_t>(static_cast<std::size_t>(2 * n))}, List{2, {}}};
      for (std::int64_t i = 0; i < n; ++i) c.lists[0].values[static_cast<std::size_t>(2 * i)] = next();
      for (std::int64_t i = 0; i < n; ++i) c.lists[0].values[static_cast<std::size_t>(2 * i + 1)] = next();
      for (std::int64_t i = 0; i < 2 * m; ++i) c.lists[1].values.push_back(next());
      break;
    }
  }
  return c;
}

// Counts are recomputed from the lists, so a case that lost records still renders with matching
// counts. The field order must mirror parse_case.
std::string render(Task task, const Case& c) {
  std::string text;
  auto put = [&text](std::int64_t v, char after) {
    text += std::to_string(v);
    text += after;
  };
  auto put_pairs = [&](const List& list) {
    for (std::size_t i = 0; i < list.values.size(); i += 2) put(list.values[i], ' '), put(list.values[i + 1], '\n');
  };
  switch (task) {
    case Task::zentrofa:
      put(c.head[0], ' '), put(c.head[1], '\n');
      break;
    case Task::tips:
      put(static_cast<std::int64_t>(c.lists[0].records()), '\n');
      put_pairs(c.lists[0]);
      break;
    case Task::kettrix: {
      put(static_cast<std::int64_t>(c.lists[0].records()), ' '), put(static_cast<std::int64_t>(c.lists[1].records()), '\n');
      for (std::size_t i = 0; i < c.lists[0].values.size(); ++i) put(c.lists[0].values[i], i + 1 < c.lists[0].values.size() ? ' ' : '\n');
      // With n = 0 the loop writes nothing, so the line of values is written empty here to keep
      // the line layout.
      if (c.lists[0].values.empty()) text += '\n';
      put_pairs(c.lists[1]);
      break;
    }
    case Task::buckets: {
      const std::size_t n = c.lists[0].records();
      put(static_cast<std::int64_t>(n), ' '), put(static_cast<std::int64_t>(c.lists[1].records()), '\n');
      // Undoes the interleaving of parse_case: pass 0 writes the even positions (buckets) as one
      // line, pass 1 the odd ones (colours) as the next.
      for (int field = 0; field < 2; ++field) {
        for (std::size_t i = 0; i < n; ++i) put(c.lists[0].values[2 * i + static_cast<std::size_t>(field)], i + 1 < n ? ' ' : '\n');
        if (n == 0) text += '\n';
      }
      put_pairs(c.lists[1]);
      break;
    }
  }
  return text;
}

void repair(Task task, Case& c) {
  if (task == Task::kettrix) {
    const auto n = static_cast<std::int64_t>(c.lists[0].records());
    std::vector<std::int64_t> kept;
    for (std::size_t i = 0; i + 1 < c.lists[1].values.size(); i += 2) {
      // Ranges are cut at the current n, and those left empty are dropped. With n = 3, "2 5"
      // becomes "2 3", while "4 5" becomes 4..3 and goes. With n = 0 every valid range goes. The
      // left end is not adjusted.
      std::int64_t l = c.lists[1].values[i], r = std::min(c.lists[1].values[i + 1], n);
      if (l <= r) kept.push_back(l), kept.push_back(r);
    }
    c.lists[1].values = kept;
  } else if (task == Task::zentrofa) {
    // Keep the bound large enough for the length-bounded program's block construction.
    c.head[1] = std::max(c.head[1], std::min(gen::block_construction_length(c.head[0]), gen::kSamplerCapacity));
  }
}

std::int64_t field_floor(Task task, const Case& c, std::size_t list, std::size_t record, int field) {
  switch (task) {
    case Task::buckets: return 1;
    // The floor of the bound follows the goal as it stands in the case, so it has to be asked for
    // again after the goal was lowered.
    case Task::zentrofa: return field == 0 ? 0 : gen::block_construction_length(c.head[0]);
    case Task::tips: return 0;
    case Task::kettrix:
      if (list == 0) return 0;
      // The right end's floor is its own left end, read from the same record, so that lowering r
      // cannot turn the range around.
      return field == 0 ? 1 : c.lists[1].values[2 * record];  // l towards 1, r towards l
  }
  return 0;
}

// Walks the tokens in file order and reports the first failure, with positions counted from 1.
// Tokens after the last expected one are not looked at, and parse_case leaves them out as well.
std::optional<std::string> invalid_reason(Task task, std::string_view text) {
  const auto tokens = tokens_of(text);
  std::size_t at = 0;
  std::string why;
  // The next token as a number within [lo, hi]; `what` names it, and is only called on a failure.
  auto take = [&](std::int64_t lo, std::int64_t hi, auto what) -> std::optional<std::int64_t> {
    if (at >= tokens.size()) {
      why = "the file ends before " + what();
      return std::nullopt;
    }
    const std::string_view token = tokens[at++];
    const auto value = number(token, lo, hi);
    if (!value) {
      // A second parse over the full 64-bit range tells a number out of range from something that
      // is no number: for a buckets n, "60" is reported as outside 0..55 and "abc" as not a
      // decimal integer.
      const bool is_number = number(token, INT64_MIN, INT64_MAX).has_value();
      // At most 30 characters of the token are quoted, which keeps the message short when a file
      // holds one enormous word.
      why = what() + " \"" + std::string(token.substr(0, 30)) + "\" is " +
            (is_number ? "outside " + std::to_string(lo) + ".." + std::to_string(hi) : std::string("not a decimal integer"));
    }
    return value;
  };
  auto named = [](const char* what) { return [what] { return std::string(what); }; };
  // The closure captures by copy because it is called after `item` has returned; its pointers
  // refer to string literals, which outlive it.
  auto item = [](const char* what, std::int64_t i, const char* field) {
    return [=] { return std::string(what) + " " + std::to_string(i) + field; };
  };
  switch (task) {
    case Task::zentrofa:
      // The || stops at the first failure, so the bound is not read after a bad goal and `why`
      // still speaks of the goal.
      if (!take(0, INT64_MAX, named("the goal")) || !take(0, INT32_MAX, named("the length bound"))) return why;
      return std::nullopt;
    case Task::tips: {
      const auto n = take(0, INT32_MAX, named("n"));
      if (!n) return why;
      for (std::int64_t i = 1; i <= *n; ++i) {
        const auto a = take(INT32_MIN, INT32_MAX, item("pair", i, " a"));
        if (!a) return why;
        const auto b = take(INT32_MIN, INT32_MAX, item("pair", i, " b"));
        if (!b) return why;
        // The sum is formed in 64 bits, where two 32-bit values cannot overflow. 1073741823 +
        // 1073741824 = 2147483647 passes; 1073741824 twice gives 2147483648 and is refused.
        if (*a + *b < INT32_MIN || *a + *b > INT32_MAX) return "pair " + std::to_string(i) + ": the sum does not fit 32 bits";
      }
      return std::nullopt;
    }
    case Task::kettrix: {
      const auto n = take(0, kDiffCapacity, named("n"));
      if (!n) return why;
      const auto q = take(0, INT32_MAX, named("q"));
      if (!q) return why;
      for (std::int64_t i = 1; i <= *n; ++i)
        if (!take(INT32_MIN, INT32_MAX, item("value", i, ""))) return why;
      for (std::int64_t j = 1; j <= *q; ++j) {
        // Requiring l in 1..n and then r in l..n covers order and limits at once. With n = 0 the
        // interval 1..0 is empty, so a file with q > 0 is refused at its first range.
        const auto l = take(1, *n, item("range", j, " l"));
        if (!l) return why;
        if (!take(*l, *n, item("range", j, " r"))) return why;
      }
      return std::nullopt;
    }
    case Task::buckets: {
      const auto n = take(0, 55, named("n"));
      if (!n) return why;
      const auto m = take(0, INT32_MAX, named("m"));
      if (!m) return why;
      for (std::int64_t i = 1; i <= *n; ++i)
        if (!take(1, 3, item("bucket of item", i, ""))) return why;
      for (std::int64_t i = 1; i <= *n; ++i)
        if (!take(1, 3, item("colour of item", i, ""))) return why;
      // Two numbers make one operation, so the message number is (j + 1) / 2: numbers 3 and 4 both
      // belong to operation 2.
      for (std::int64_t j = 1; j <= 2 * *m; ++j)
        if (!take(1, 3, item("operation", (j + 1) / 2, ""))) return why;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// ---- malformed inputs -------------------------------------------------------------------------

std::string mutate(Task task, const std::string& text, tools::Random& random, std::string& what) {
  // The text as tokens, each with the white space after it, plus the white space before the first.
  std::vector<std::string> pieces;
  // `lead` followed by all pieces gives back the text byte for byte, so a mutation changes only
  // what it means to change.
  std::string lead;
  {
    std::size_t at = 0;
    while (at < text.size() && std::string_view(" \t\n\r\v\f").find(text[at]) != std::string_view::npos) lead += text[at++];
    while (at < text.size()) {
      std::size_t end = at;
      while (end < text.size() && std::string_view(" \t\n\r\v\f").find(text[end]) == std::string_view::npos) ++end;
      while (end < text.size() && std::string_view(" \t\n\r\v\f").find(text[end]) != std::string_view::npos) ++end;
      pieces.push_back(text.substr(at, end - at));
      at = end;
    }
  }
  auto token_of = [](const std::string& piece) { return piece.substr(0, piece.find_first_of(" \t\n\r\v\f")); };
  // The last token may have no white space after it; it then yields an empty string, so a
  // replacement adds no line end of its own.
  auto space_of = [](const std::string& piece) {
    const auto cut = piece.find_first_of(" \t\n\r\v\f");
    return cut == std::string::npos ? std::string() : piece.substr(cut);
  };
  auto join = [&]() {
    std::string out = lead;
    for (const auto& p : pieces) out += p;
    return out;
  };
  // Both pickers need at least one piece, so they must not be called before the empty case below
  // has returned.
  auto any = [&]() { return static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(pieces.size()) - 1)); };
  // Near the front: the counts and first items, where most of the reading decisions are made.
  auto front = [&]() { return static_cast<std::size_t>(random.between(0, std::min<std::int64_t>(5, static_cast<std::int64_t>(pieces.size()) - 1))); };
  const std::vector<std::string> junk = {"abc", "x", "12abc", "0x1F", "5-3", "-", "+", "1e3", "3.5", "--4", "\xff"};
  const std::vector<std::string> huge = {"2147483648", "-2147483649", "4294967296", "9223372036854775807", "9223372036854775808",
                                         "-9223372036854775808", "99999999999999999999", "2147483647", "-2147483648"};
  // Some of these are ordinary numbers, so the changed file can still be valid; a caller that
  // needs to know has to ask invalid_reason about the result.
  std::vector<std::string> edge = {"0", "-1", "-7", "1", "4", "+3"};
  if (task == Task::buckets) edge.insert(edge.end(), {"56", "57", "58", "100", "-55"});
  if (task == Task::kettrix) edge.insert(edge.end(), {"100498", "100499", "100500", "131075", "131076", "200000"});
  if (task == Task::zentrofa) edge.insert(edge.end(), {"101", "100001", "100009", "100010", "20834208345500056", "-5", "2"});
  if (task == Task::tips) edge.insert(edge.end(), {"1073741823", "1073741824", "1000000"});

  if (pieces.empty()) {
    what = "empty file";
    return random.chance(1, 2) ? "" : "   \n";
  }
  // Kinds 4 and 5 share a body, as do 7 and 8, which gives those replacements two numbers each.
  // Kind 11 has no label and lands in the default.
  const int kind = static_cast<int>(random.between(0, 11));
  switch (kind) {
    case 0: {
      const auto i = any();
      what = "dropped token " + std::to_string(i + 1);
      pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    case 1: {
      const auto i = any();
      what = "duplicated token " + std::to_string(i + 1);
      // The copy goes in front with a single space, and the original keeps its own white space:
      // "5\n" becomes "5 5\n", so the line still ends where it did.
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(i), token_of(pieces[i]) + " ");
      break;
    }
    case 2: {
      const auto i = any(), j = any();
      what = "swapped tokens " + std::to_string(i + 1) + " and " + std::to_string(j + 1);
      // Both tokens are copied before either piece is overwritten. Only the words trade places, so
      // the line layout holds; when i equals j the text stays as it was.
      std::string ti = token_of(pieces[i]), tj = token_of(pieces[j]);
      pieces[i] = tj + space_of(pieces[i]);
      pieces[j] = ti + space_of(pieces[j]);
      break;
    }
    case 3: {
      const std::string whole = join();
      // The cut is at most size - 1, so at least the last byte is lost; a cut of 0 leaves an empty
      // file.
      const auto cut = static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(whole.size()) - 1));
      what = "cut after " + std::to_string(cut) + " bytes";
      return whole.substr(0, cut);
    }
    case 4:
    case 5: {
      const auto i = kind == 4 ? front() : any();
      const std::string& word = random.pick(junk);
      what = "token " + std::to_string(i + 1) + " replaced by \"" + word + "\"";
      pieces[i] = word + space_of(pieces[i]);
      break;
    }
    case 6: {
      const auto i = random.chance(2, 3) ? front() : any();
      const std::string& word = random.pick(huge);
      what = "token " + std::to_string(i + 1) + " replaced by " + word;
      pieces[i] = word + space_of(pieces[i]);
      break;
    }
    case 7:
    case 8: {
      const auto i = random.chance(2, 3) ? front() : any();
      const std::string& word = random.pick(edge);
      what = "token " + std::to_string(i + 1) + " replaced by " + word;
      pieces[i] = word + space_of(pieces[i]);
      break;
    }
    case 9: {
      what = "CRLF line ends";
      std::string out;
      for (char c : join()) {
        if (c == '\n') out += '\r';
        out += c;
      }
      return out;
    }
    case 10: {
      what = "no final line end";
      // Strips the whole run of line ends and spaces at the end, not just one. A text that already
      // ends in a token comes back unchanged.
      std::string out = join();
      while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
      return out;
    }
    default: {
      const auto i = any();
      what = "letters glued to token " + std::to_string(i + 1);
      // The letter goes between the word and its white space, so "12\n" becomes "12q\n" and the
      // token count stays the same.
      pieces[i] = token_of(pieces[i]) + "q" + space_of(pieces[i]);
      break;
    }
  }
  return join();
}

}  // namespace xc
