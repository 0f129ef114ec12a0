// The mutations of malformed inputs, as a table; see mutations.h.
//
// Each row takes the input as tokens (each with the white space after it) and breaks it one way:
// tokens dropped, duplicated or swapped, the file cut, words that are not decimal integers, numbers
// too wide, numbers at and one past every capacity and bound of the task's programs (from the
// table), signs and leading zeros (valid), a NUL byte, CRLF line ends, text after the last field.
#include "mutations.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "generate.h"

namespace xc {
namespace {

constexpr std::string_view kSpace = " \t\n\r\v\f";

struct Pieces {
  std::string lead;                 // white space before the first token
  std::vector<std::string> pieces;  // token + the white space after it

  std::string token(std::size_t i) const { return pieces[i].substr(0, pieces[i].find_first_of(kSpace)); }
  std::string space(std::size_t i) const {
    const auto cut = pieces[i].find_first_of(kSpace);
    return cut == std::string::npos ? std::string() : pieces[i].substr(cut);
  }
  void replace(std::size_t i, const std::string& word) { pieces[i] = word + space(i); }
  std::string joined() const {
    std::string out = lead;
    for (const auto& p : pieces) out += p;
    return out;
  }
};

Pieces split(const std::string& text) {
  Pieces p;
  std::size_t at = 0;
  while (at < text.size() && kSpace.find(text[at]) != std::string_view::npos) p.lead += text[at++];
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && kSpace.find(text[end]) == std::string_view::npos) ++end;
    while (end < text.size() && kSpace.find(text[end]) != std::string_view::npos) ++end;
    p.pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return p;
}

struct Draw {
  Task task;
  Pieces& p;
  tools::Random& random;
  std::string& what;

  std::size_t any() const { return static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(p.pieces.size()) - 1)); }
  // Near the front: the counts and first items, where most reading decisions are made.
  std::size_t front() const {
    return static_cast<std::size_t>(random.between(0, std::min<std::int64_t>(5, static_cast<std::int64_t>(p.pieces.size()) - 1)));
  }
  std::size_t mostly_front() const { return random.chance(2, 3) ? front() : any(); }
  std::string replace(std::size_t i, const std::string& word) const {
    what = "token " + std::to_string(i + 1) + " \"" + p.token(i) + "\" replaced by \"" + word + "\"";
    p.replace(i, word);
    return p.joined();
  }
};

// Values at and one past every capacity and bound of the task's programs, and the edges of the
// integer widths they read.
std::vector<std::int64_t> edges(Task task) {
  std::vector<std::int64_t> out = {0, -1, 1, 2, 65535, 65536, 65537, 2147483647, -2147483648LL};
  for (const Program* p : programs::programs_of(task)) {
    if (p->capacity < programs::kInt64Max) out.insert(out.end(), {p->capacity, p->capacity + 1});
    if (p->reads_bound) out.insert(out.end(), {p->most_letters, p->most_letters + 1});
  }
  if (task == Task::buckets) out.insert(out.end(), {3, 4});
  if (task == Task::zentrofa) out.insert(out.end(), {programs::kBlocksTableReach - 1, programs::kBlocksTableReach, programs::kInt64Max});
  return out;
}

using Apply = std::string (*)(const Draw&);

struct Mutation {
  std::string_view name;
  int weight;
  Apply apply;
};

const std::vector<std::string> kJunk = {"abc", "x", "12abc", "0x1F", "5-3", "-", "+", "1e3", "3.5", "--4", "+-2", "\xff"};
const std::vector<std::string> kWide = {"2147483648", "-2147483649", "4294967296", "4294967297", "9223372036854775807",
                                        "9223372036854775808", "-9223372036854775809", "18446744073709551617", "99999999999999999999"};

// ---- structural rows ----------------------------------------------------------------------------

// The schedule of each task: every kind at its last, middle and first token, then the counts.
std::vector<Scheduled> schedule_of(Task task) {
  struct Kind {
    std::string_view kind;
    std::vector<Change> changes;
  };
  std::vector<Kind> kinds, counts;
  const std::vector<Change> bounds_and_glued = {Change::above, Change::below, Change::glued};
  switch (task) {
    case Task::buckets:
      kinds = {{"operation bucket", bounds_and_glued}, {"item colour", bounds_and_glued}, {"item bucket", bounds_and_glued}};
      counts = {{"n", {Change::one_more, Change::glued}}, {"m", {Change::one_more, Change::glued}}};
      break;
    case Task::zentrofa:
      counts = {{"the length bound", {Change::glued}}, {"the goal", {Change::glued, Change::above}}};
      break;
    case Task::tips:
      kinds = {{"pair", bounds_and_glued}};
      counts = {{"n", {Change::one_more, Change::glued}}};
      break;
    case Task::kettrix:
      kinds = {{"range r", {Change::above, Change::below}}, {"range l", {Change::above, Change::below}},
               {"range r", {Change::glued}}, {"range l", {Change::glued}}, {"value", {Change::glued}}};
      counts = {{"n", {Change::one_more, Change::glued}}, {"q", {Change::one_more, Change::glued}}};
      break;
  }
  std::vector<Scheduled> rows;
  for (Where where : {Where::last, Where::middle, Where::first})
    for (const Kind& k : kinds)
      for (Change change : k.changes) rows.push_back({k.kind, where, change});
  for (const Kind& k : counts)
    for (Change change : k.changes) rows.push_back({k.kind, Where::first, change});
  // Double faults: every record kind at its first token, then each count (and the goal).
  std::vector<std::string_view> records;
  switch (task) {
    case Task::buckets: records = {"item bucket", "item colour", "operation bucket", "n", "m"}; break;
    case Task::zentrofa: records = {"the goal"}; break;
    case Task::tips: records = {"pair", "n"}; break;
    case Task::kettrix: records = {"value", "range l", "range r", "n", "q"}; break;
  }
  for (std::string_view kind : records)
    for (Change change : {Change::then_malformed, Change::then_missing}) rows.push_back({kind, Where::first, change});
  // The byte classes: both neighbours of the blank, both ends of the printable range and past it.
  const std::string_view byte_kind = task == Task::buckets ? "item bucket" : task == Task::zentrofa ? "the goal" : task == Task::tips ? "pair" : "value";
  for (char byte : {'\x1f', '!', '~', '\x7f', '\x80', '\xff', '\0'}) rows.push_back({byte_kind, Where::middle, Change::byte, byte});
  // The long tokens: a word quoted whole at 40 bytes and cut at 41, a number cut at 41 digits.
  rows.push_back({byte_kind, Where::middle, Change::long_token, 'x', 40});
  rows.push_back({byte_kind, Where::middle, Change::long_token, 'x', 41});
  rows.push_back({byte_kind, Where::middle, Change::long_token, '9', 41});
  return rows;
}

// A byte as a refusal quotes it: itself when printable, else \xNN.
std::string quoted_byte(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  if (b >= 0x20 && b <= 0x7e) return std::string(1, byte);
  static const char hex[] = "0123456789abcdef";
  return std::string("\\x") + hex[b >> 4] + hex[b & 15];
}

// The word that puts a token of `kind` out of range for every program (tips: handled by the caller).
std::string out_of_range(std::string_view kind, const Case& c) {
  if (kind == "item bucket" || kind == "operation bucket") return "4";
  if (kind == "item colour" || kind == "range l") return "0";
  if (kind == "range r") return std::to_string(c.lists[0].records() + 1);
  if (kind == "value") return "2147483648";
  return "-1";  // a count, the goal
}

const std::vector<Scheduled>& schedule(Task task) {
  static const std::vector<Scheduled> all[] = {schedule_of(Task::buckets), schedule_of(Task::zentrofa), schedule_of(Task::tips),
                                               schedule_of(Task::kettrix)};
  return all[static_cast<int>(task)];
}

constexpr std::string_view kWhere[] = {"first", "middle", "last"};

// Gives every list of `c` at least three records (valid ones, drawn small), and zentrofa a length
// bound of at least 2, so that the first, a middle and the last token of a kind differ.
void widen(Task task, Case& c, tools::Random& random) {
  auto fill = [&](List& list, std::int64_t lo, std::int64_t hi) {
    while (list.records() < 3) list.values.push_back(random.between(lo, hi));
  };
  switch (task) {
    case Task::buckets: fill(c.lists[0], 1, 3), fill(c.lists[1], 1, 3); break;
    case Task::tips: fill(c.lists[0], -5, 5); break;
    case Task::kettrix: {
      fill(c.lists[0], -9, 9);
      const auto n = static_cast<std::int64_t>(c.lists[0].records());
      fill(c.lists[1], 1, n);
      break;
    }
    case Task::zentrofa:
      if (c.head.size() < 2) c.head.push_back(40);
      // Outside 2..3,000,000 the highest score of N letters does not fit 63 bits or is 0.
      if (c.head[1] < 2 || c.head[1] > 3000000) c.head[1] = 40;
      break;
  }
}

// The token numbers (in the rendered text) of every token of `kind`, in file order.
std::vector<std::size_t> tokens_of_kind(Task task, const Case& c, std::string_view kind) {
  std::vector<std::size_t> out;
  auto run = [&out](std::size_t from, std::size_t count, std::size_t stride) {
    for (std::size_t i = 0; i < count; ++i) out.push_back(from + i * stride);
  };
  const std::size_t first_list = task == Task::zentrofa ? 0 : c.lists[0].records();
  if (kind == "n" || kind == "the goal") run(0, 1, 1);
  else if (kind == "m" || kind == "q" || kind == "the length bound") run(1, 1, 1);
  else if (kind == "item bucket") run(2, first_list, 1);
  else if (kind == "item colour") run(2 + first_list, first_list, 1);
  else if (kind == "operation bucket") run(2 + 2 * first_list, 2 * c.lists[1].records(), 1);
  else if (kind == "pair") run(1, 2 * first_list, 1);
  else if (kind == "value") run(2, first_list, 1);
  else if (kind == "range l") run(2 + first_list, c.lists[1].records(), 2);
  else if (kind == "range r") run(3 + first_list, c.lists[1].records(), 2);
  return out;
}

// Applies one structural row to `text`; nothing when the text does not hold the task's structure.
std::optional<std::string> apply_row(Task task, const std::string& text, const Scheduled& row, tools::Random& random, std::string& what) {
  std::optional<Case> c = parse_case(task, text);
  if (!c) return std::nullopt;
  const std::string before = render(task, *c);
  widen(task, *c, random);
  const std::string widened = render(task, *c);
  Pieces p = split(widened);
  const std::vector<std::size_t> tokens = tokens_of_kind(task, *c, row.kind);
  if (tokens.empty()) return std::nullopt;
  const std::size_t at = row.where == Where::first ? 0 : row.where == Where::middle ? tokens.size() / 2 : tokens.size() - 1;
  const std::size_t i = tokens[at];
  const std::string place = std::string(row.kind) + (tokens.size() > 1 ? ", its " + std::string(kWhere[static_cast<int>(row.where)]) : "");
  const std::string old = p.token(i);
  std::string word;
  if (row.change == Change::then_malformed || row.change == Change::then_missing) {
    std::size_t at_fault = i;
    std::string first;
    if (task == Task::tips && row.kind == "pair") {  // the pair's sum one above 32 bits; b is the fault
      p.replace(i, "2147483647"), p.replace(i + 1, "1");
      at_fault = i + 1, first = "pair 1 = 2147483647 1";
    } else {
      first = "\"" + old + "\" replaced by \"" + out_of_range(row.kind, *c) + "\"";
      p.replace(i, out_of_range(row.kind, *c));
    }
    what = place + " (token " + std::to_string(at_fault + 1) + "): " + first;
    if (row.change == Change::then_missing || at_fault + 1 == p.pieces.size()) {
      p.pieces.resize(at_fault + 1);
      p.pieces.back() = p.token(at_fault) + "\n";
      what += ", then the file ends";
    } else {
      what += ", then token " + std::to_string(at_fault + 2) + " \"" + p.token(at_fault + 1) + "\" glued to \"x\"";
      p.replace(at_fault + 1, p.token(at_fault + 1) + "x");
    }
    if (widened != before) what += ", after valid records were added";
    return p.joined();
  }
  switch (row.change) {
    case Change::then_malformed:
    case Change::then_missing: break;  // above
    case Change::byte:
      // 0x80 and 0xff lead the token, the others follow the digits; a NUL has a digit after it.
      word = row.byte == '\x80' || row.byte == '\xff' ? row.byte + old : old + row.byte + (row.byte == '\0' ? "1" : "");
      p.replace(i, word);
      what = place + " (token " + std::to_string(i + 1) + "): \"" + old + "\" with the byte " + quoted_byte(row.byte) +
             (row.byte == '\x80' || row.byte == '\xff' ? " before it" : " after it");
      if (widened != before) what += ", after valid records were added";
      return p.joined();
    case Change::long_token:
      word = old;
      while (word.size() < static_cast<std::size_t>(row.length)) word += row.byte;
      p.replace(i, word);
      what = place + " (token " + std::to_string(i + 1) + "): \"" + old + "\" made " + std::to_string(row.length) + " bytes long with " +
             (row.byte == '9' ? "digits" : "letters");
      if (widened != before) what += ", after valid records were added";
      return p.joined();
    case Change::glued: word = old + (row.where == Where::middle ? "x" : "abc"); break;
    case Change::one_more: word = std::to_string(std::stoll(old) + 1); break;
    case Change::below:
    case Change::above: {
      const bool up = row.change == Change::above;
      if (task == Task::tips) {  // the pair holding the token: its sum one past an end of 32 bits
        const std::size_t a = i - (i - 1) % 2;
        p.replace(a, up ? "2147483647" : "-2147483648"), p.replace(a + 1, up ? "1" : "-1");
        what = place + " (pair " + std::to_string((a + 1) / 2) + "): a sum one " + (up ? "above" : "below") + " 32 bits" +
               (widened != before ? ", after valid records were added" : "");
        return p.joined();
      }
      if (task == Task::zentrofa) {  // one above the highest score of N letters
        word = std::to_string(static_cast<std::int64_t>(gen::highest_score(c->head[1]) + 1));
      } else if (task == Task::kettrix) {
        word = up ? std::to_string(c->lists[0].records() + 1) : "0";
      } else {
        word = up ? "4" : "0";
      }
      break;
    }
  }
  p.replace(i, word);
  what = place + " (token " + std::to_string(i + 1) + "): \"" + old + "\" replaced by \"" + word + "\"";
  if (widened != before) what += ", after valid records were added";
  return p.joined();
}

const Mutation kMutations[] = {
    {"drop a token", 3, [](const Draw& d) {
       const auto i = d.any();
       d.what = "dropped token " + std::to_string(i + 1);
       d.p.pieces.erase(d.p.pieces.begin() + static_cast<std::ptrdiff_t>(i));
       return d.p.joined();
     }},
    {"duplicate a token", 2, [](const Draw& d) {
       const auto i = d.any();
       d.what = "duplicated token " + std::to_string(i + 1);
       d.p.pieces.insert(d.p.pieces.begin() + static_cast<std::ptrdiff_t>(i), d.p.token(i) + " ");
       return d.p.joined();
     }},
    {"swap two tokens", 2, [](const Draw& d) {
       const auto i = d.mostly_front(), j = d.any();
       d.what = "swapped tokens " + std::to_string(i + 1) + " and " + std::to_string(j + 1);
       const std::string ti = d.p.token(i), tj = d.p.token(j);
       d.p.replace(i, tj), d.p.replace(j, ti);
       return d.p.joined();
     }},
    {"cut the file", 3, [](const Draw& d) {
       const std::string whole = d.p.joined();
       const auto cut = static_cast<std::size_t>(d.random.between(0, static_cast<std::int64_t>(whole.size()) - 1));
       d.what = "cut after " + std::to_string(cut) + " bytes";
       return whole.substr(0, cut);
     }},
    // In the next three rows the word is drawn before the place: the malformed tests of every seed depend on that order.
    {"not a decimal integer", 4, [](const Draw& d) {
       const std::string word = d.random.pick(kJunk);
       return d.replace(d.mostly_front(), word);
     }},
    {"letters glued to a number", 2, [](const Draw& d) { const auto i = d.any(); return d.replace(i, d.p.token(i) + "q"); }},
    {"too wide", 3, [](const Draw& d) {
       const std::string word = d.random.pick(kWide);
       return d.replace(d.mostly_front(), word);
     }},
    {"at or past a bound", 6, [](const Draw& d) {
       const std::vector<std::int64_t> values = edges(d.task);
       const std::string word = std::to_string(d.random.pick(values));
       return d.replace(d.mostly_front(), word);
     }},
    {"negated", 2, [](const Draw& d) { const auto i = d.mostly_front(); return d.replace(i, "-" + d.p.token(i)); }},
    {"a sign or leading zeros", 2, [](const Draw& d) {
       const auto i = d.any();
       const std::string token = d.p.token(i);
       return d.replace(i, d.random.chance(1, 2) ? "+" + token : token[0] == '-' ? "-00" + token.substr(1) : "00" + token);
     }},
    {"a NUL byte", 1, [](const Draw& d) { const auto i = d.any(); return d.replace(i, d.p.token(i) + std::string(1, '\0') + "1"); }},
    {"CRLF line ends", 1, [](const Draw& d) {
       d.what = "CRLF line ends";
       std::string out;
       for (char c : d.p.joined()) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
       return out;
     }},
    {"no white space at the end", 1, [](const Draw& d) {
       d.what = "no final line end";
       std::string out = d.p.joined();
       while (!out.empty() && kSpace.find(out.back()) != std::string_view::npos) out.pop_back();
       return out;
     }},
    {"past the input's own bound, or glued, at a structural place", 6, [](const Draw& d) {
       const auto out = apply_row(d.task, d.p.joined(), d.random.pick(schedule(d.task)), d.random, d.what);
       if (out) return *out;
       const auto i = d.any();
       return d.replace(i, d.p.token(i) + "abc");
     }},
    {"text after the last field", 1, [](const Draw& d) {
       d.what = "text after the last field";
       return d.p.joined() + (d.random.chance(1, 2) ? "7 8 9\n" : "junk\n");
     }},
};

// A row drawn by weight; `drawn` (when given) names it.
std::string draw_weighted(Task task, const std::string& text, tools::Random& random, std::string& what, std::string_view* drawn) {
  Pieces pieces = split(text);
  if (pieces.pieces.empty()) {
    what = "empty file";
    if (drawn) *drawn = "empty file";
    return random.chance(1, 2) ? "" : "   \n";
  }
  int total = 0;
  for (const Mutation& m : kMutations) total += m.weight;
  auto roll = static_cast<int>(random.between(0, total - 1));
  for (const Mutation& m : kMutations) {
    if (roll < m.weight) {
      if (drawn) *drawn = m.name;
      return m.apply(Draw{task, pieces, random, what});
    }
    roll -= m.weight;
  }
  return text;
}

}  // namespace

std::string mutate(Task task, const std::string& text, tools::Random& random, std::string& what, long index, std::string_view* drawn) {
  const std::vector<Scheduled>& rows = schedule(task);
  if (index >= 0 && index < static_cast<long>(rows.size())) {
    if (auto out = apply_row(task, text, rows[static_cast<std::size_t>(index)], random, what)) {
      if (drawn) *drawn = "scheduled";
      return *out;
    }
  } else if (index >= 0) {
    // The weighted rows once each, those of weight 0 left out as the draws leave them out.
    long k = index - static_cast<long>(rows.size());
    Pieces pieces = split(text);
    for (const Mutation& m : kMutations) {
      if (m.weight <= 0) continue;
      if (k-- > 0) continue;
      if (pieces.pieces.empty()) break;
      if (drawn) *drawn = m.name;
      return m.apply(Draw{task, pieces, random, what});
    }
  }
  return draw_weighted(task, text, random, what, drawn);
}

std::string mutate(Task task, const std::string& text, tools::Random& random, std::string& what) {
  return draw_weighted(task, text, random, what, nullptr);
}

std::vector<WeightedMutation> weighted_mutations() {
  std::vector<WeightedMutation> out;
  for (const Mutation& m : kMutations) out.push_back({m.name, m.weight});
  return out;
}

std::span<const Scheduled> scheduled_mutations(Task task) { return schedule(task); }

long scheduled_mutation_count(Task task) { return static_cast<long>(schedule(task).size()); }

std::string scheduled_label(const Scheduled& row) {
  std::string where;
  switch (row.where) {  // every enumerator named, no default: a new one fails the build (-Wswitch)
    case Where::first: where = "first"; break;
    case Where::middle: where = "middle"; break;
    case Where::last: where = "last"; break;
  }
  std::string change;
  switch (row.change) {
    case Change::below: change = "one below"; break;
    case Change::above: change = "one above"; break;
    case Change::glued: change = "letters glued"; break;
    case Change::one_more: change = "one more than its records"; break;
    case Change::then_malformed: change = "out of range, then a malformed token"; break;
    case Change::then_missing: change = "out of range, then the file ends"; break;
    case Change::byte: change = "the byte " + quoted_byte(row.byte); break;
    case Change::long_token: change = std::string("a ") + (row.byte == '9' ? "number" : "word") + " of " + std::to_string(row.length) + " bytes"; break;
  }
  return std::string(row.kind) + ", " + where + ": " + change;
}

}  // namespace xc
