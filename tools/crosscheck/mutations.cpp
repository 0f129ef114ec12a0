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
    {"not a decimal integer", 4, [](const Draw& d) { return d.replace(d.mostly_front(), d.random.pick(kJunk)); }},
    {"letters glued to a number", 2, [](const Draw& d) { const auto i = d.any(); return d.replace(i, d.p.token(i) + "q"); }},
    {"too wide", 3, [](const Draw& d) { return d.replace(d.mostly_front(), d.random.pick(kWide)); }},
    {"at or past a bound", 6, [](const Draw& d) {
       const std::vector<std::int64_t> values = edges(d.task);
       return d.replace(d.mostly_front(), std::to_string(d.random.pick(values)));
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
    {"text after the last field", 1, [](const Draw& d) {
       d.what = "text after the last field";
       return d.p.joined() + (d.random.chance(1, 2) ? "7 8 9\n" : "junk\n");
     }},
};

}  // namespace

std::string mutate(Task task, const std::string& text, tools::Random& random, std::string& what) {
  Pieces pieces = split(text);
  if (pieces.pieces.empty()) {
    what = "empty file";
    return random.chance(1, 2) ? "" : "   \n";
  }
  int total = 0;
  for (const Mutation& m : kMutations) total += m.weight;
  auto roll = static_cast<int>(random.between(0, total - 1));
  for (const Mutation& m : kMutations) {
    if (roll < m.weight) return m.apply(Draw{task, pieces, random, what});
    roll -= m.weight;
  }
  return text;
}

}  // namespace xc
