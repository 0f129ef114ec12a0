// The generators and the cross-checker's schedule: the opening tests of every task's stream reach
// every limit shape, every structured extreme and every input form (read back from the generated
// text, not from the parameters), the generators are deterministic, the gen_* command of a test
// writes the same bytes, and every gen_* answers --help.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <sstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "levels.h"
#include "generate.h"
#include "random.h"
#include "validate.h"

namespace {

using programs::Task;
using Numbers = std::vector<long long>;

Numbers numbers_of(const std::string& text) {
  Numbers out;
  const char* at = text.c_str();
  char* end = nullptr;
  for (long long v = std::strtoll(at, &end, 10); end != at; v = std::strtoll(at, &end, 10)) {
    out.push_back(v);
    at = end;
  }
  return out;
}

// The opening tests of a task's stream for one run seed, as the cross-checker numbers them, the
// input forms aside (their own test below).
std::vector<std::string> opening(Task task, std::uint64_t run_seed) {
  std::vector<std::string> texts;
  for (long k = 0; k < xc::opening_count(task); ++k)
    if (xc::scheduled_shape(task, k).group != xc::Group::form)
      texts.push_back(xc::generate(xc::scheduled_params(task, tools::mix_seed(run_seed, static_cast<std::uint64_t>(k)), k)));
  return texts;
}

// ---- buckets: a small model of the reachable set ------------------------------------------------

using Grid = std::array<int, 9>;  // cell 3 * bucket + colour, 0-based

// The start grid of a buckets input: cell 3 * bucket + colour counts its items.
Grid start_grid(const Numbers& v) {
  const auto n = static_cast<std::size_t>(v[0]);
  Grid cells{};
  for (std::size_t i = 0; i < n; ++i) ++cells[static_cast<std::size_t>(3 * (v[2 + i] - 1) + v[2 + n + i] - 1)];
  return cells;
}

// Whether `ops` operations of the input (from the start) can end with every item home.
bool buckets_yes(const Numbers& v, long long ops) {
  const long long n = v[0];
  std::set<Grid> reach = {start_grid(v)};
  for (long long k = 0; k < ops && !reach.empty(); ++k) {
    const auto x = static_cast<std::size_t>(v[static_cast<std::size_t>(2 + 2 * n + 2 * k)] - 1);
    const auto y = static_cast<std::size_t>(v[static_cast<std::size_t>(3 + 2 * n + 2 * k)] - 1);
    std::set<Grid> next;
    for (const Grid& g : reach)
      for (std::size_t c = 0; c < 3; ++c)
        if (g[3 * x + c] > 0) {
          Grid h = g;
          --h[3 * x + c], ++h[3 * y + c];
          next.insert(h);
        }
    reach.swap(next);
  }
  return std::any_of(reach.begin(), reach.end(), [n](const Grid& g) { return g[0] + g[4] + g[8] == n; });
}

int fullest_cell(const Numbers& v) {
  const Grid cells = start_grid(v);
  return *std::max_element(cells.begin(), cells.end());
}

TEST(Schedule, BucketsOpeningReachesEveryLimit) {
  for (std::uint64_t run : {1u, 2u, 3u}) {
    std::set<long long> items;
    bool cell32 = false, cell55 = false, ops70k = false, ops131k = false, m_max = false, m_past = false;
    for (const std::string& text : opening(Task::buckets, run)) {
      const Numbers v = numbers_of(text);
      const long long n = v[0], m = v[1], written = (static_cast<long long>(v.size()) - 2 - 2 * n) / 2;
      items.insert(n);
      if (n <= 57 && fullest_cell(v) >= 32) (n <= 55 ? cell32 : cell55) = true;
      if (m == INT32_MAX && written < m) m_max = true;
      if (m == 2147483648LL && written < m) m_past = true;
      if (m > 65536 && m == written) {
        // Ends home, and a 16-bit count of operations (m mod 65,536 of them) would not.
        EXPECT_TRUE(buckets_yes(v, m)) << m;
        if (m % 65536 < n) {
          EXPECT_FALSE(buckets_yes(v, m % 65536)) << m;
        }
        (m % 65536 < n ? ops131k : ops70k) = true;
      }
    }
    for (long long n : {55, 56, 57, 58}) EXPECT_EQ(items.count(n), 1u) << "no test of " << n << " items, run " << run;
    EXPECT_TRUE(cell32 && cell55) << "no cell of 32 or more items, run " << run;
    EXPECT_TRUE(ops70k && ops131k) << "no test past 65,536 operations, run " << run;
    EXPECT_TRUE(m_max && m_past) << "no m at or past 2^31 - 1, run " << run;
  }
}

TEST(Schedule, ZentrofaOpeningReachesEveryLimit) {
  const long long reach = programs::kBlocksTableReach;
  const std::set<long long> wanted = {100, 101, 100000, 100001, reach - 1, reach, LLONG_MAX, -1};
  for (std::uint64_t run : {1u, 2u, 3u}) {
    std::set<long long> goals;
    bool highest = false, above = false, highest_top = false, above_top = false, past_buffer = false;
    bool bound_max = false, bound_past = false, near_max = false, reach_top = false;
    for (const std::string& text : opening(Task::zentrofa, run)) {
      const Numbers v = numbers_of(text);
      ASSERT_EQ(v.size(), 2u) << text;
      const long long g = v[0], n = v[1];
      goals.insert(g);
      near_max |= g < LLONG_MAX && g > LLONG_MAX - (1 << 21);
      bound_max |= n == INT32_MAX;
      // 2^63 - 1 with the fewest letters whose highest score reaches it.
      reach_top |= g == LLONG_MAX && gen::highest_score(n) >= LLONG_MAX && gen::highest_score(n - 1) < LLONG_MAX;
      bound_past |= n == 2147483648LL;
      if (n < 2 || n > 3000000) continue;
      const __int128 top = gen::highest_score(n);
      highest |= g == top && n <= 3000, above |= g == top + 1 && n <= 3000;
      highest_top |= g == top && n == 100009, above_top |= g == top + 1 && n == 100009;
      past_buffer |= g == top && n == 100010;
    }
    for (long long g : wanted) EXPECT_EQ(goals.count(g), 1u) << "no goal " << g << ", run " << run;
    EXPECT_TRUE(highest && above && highest_top && above_top && past_buffer) << "highest scores, run " << run;
    EXPECT_TRUE(bound_max && bound_past && near_max && reach_top) << "bounds, run " << run;
  }
  EXPECT_EQ(gen::highest_score(100009), static_cast<__int128>(100008) * 100009 * 100010 / 6);
}

TEST(Schedule, TipsOpeningReachesEveryLimit) {
  for (std::uint64_t run : {1u, 2u, 3u}) {
    std::set<long long> early;
    bool many = false, low_end = false, high_end = false, past = false;
    for (const std::string& text : opening(Task::tips, run)) {
      const Numbers v = numbers_of(text);
      const long long n = v[0], written = (static_cast<long long>(v.size()) - 1) / 2;
      if (written < n) early.insert(n);
      std::set<long long> sums;
      for (long long j = 0; j < written; ++j) {
        const long long s = v[static_cast<std::size_t>(1 + 2 * j)] + v[static_cast<std::size_t>(2 + 2 * j)];
        sums.insert(s);
        low_end |= s == INT32_MIN, high_end |= s == INT32_MAX;
        past |= s == 2147483648LL || s == -2147483649LL;
      }
      many |= sums.size() > 65536 && n <= 100000;
    }
    for (long long n : {1073741823LL, 1073741824LL, 2147483647LL, 2147483648LL})
      EXPECT_EQ(early.count(n), 1u) << "no file that ends early with n = " << n << ", run " << run;
    EXPECT_TRUE(many) << "no test of more than 65,536 distinct sums within 100,000 pairs, run " << run;
    EXPECT_TRUE(low_end && high_end && past) << "no sums at or past the 32-bit ends, run " << run;
  }
}

// The largest total: sorted values paired with sorted coverage counts, exactly.
__int128 kettrix_total(const Numbers& v) {
  const long long n = v[0], q = v[1];
  std::vector<long long> values(v.begin() + 2, v.begin() + 2 + n), change(static_cast<std::size_t>(n + 2), 0), cover;
  for (long long j = 0; j < q; ++j) {
    const long long l = v[static_cast<std::size_t>(2 + n + 2 * j)], r = v[static_cast<std::size_t>(3 + n + 2 * j)];
    if (l <= r) ++change[static_cast<std::size_t>(l)], --change[static_cast<std::size_t>(r + 1)];
  }
  for (long long i = 1, running = 0; i <= n; ++i) cover.push_back(running += change[static_cast<std::size_t>(i)]);
  std::sort(values.begin(), values.end());
  std::sort(cover.begin(), cover.end());
  __int128 total = 0;
  for (std::size_t i = 0; i < values.size(); ++i) total += static_cast<__int128>(values[i]) * cover[i];
  return total;
}

TEST(Schedule, KettrixOpeningReachesEveryLimit) {
  const __int128 past = static_cast<__int128>(1) << 63;
  for (std::uint64_t run : {1u, 2u, 3u}) {
    std::set<long long> sizes, early;
    bool reversed = false, above = false, below = false;
    for (const std::string& text : opening(Task::kettrix, run)) {
      const Numbers v = numbers_of(text);
      const long long n = v[0], q = v[1], written = (static_cast<long long>(v.size()) - 2 - n) / 2;
      sizes.insert(n);
      if (written < q) {
        early.insert(q);
        continue;
      }
      for (long long j = 0; j < q && !reversed; ++j) reversed = v[static_cast<std::size_t>(2 + n + 2 * j)] > v[static_cast<std::size_t>(3 + n + 2 * j)];
      const __int128 total = kettrix_total(v);
      above |= total >= past, below |= total < -past;
    }
    for (long long n : {100498, 100499, 100500, 131075, 131076}) EXPECT_EQ(sizes.count(n), 1u) << "no test of n = " << n << ", run " << run;
    for (long long q : {2147483647LL, 2147483648LL}) EXPECT_EQ(early.count(q), 1u) << "no q = " << q << ", run " << run;
    EXPECT_TRUE(reversed) << "no reversed range, run " << run;
    EXPECT_TRUE(above && below) << "no total past +-2^63, run " << run;
  }
}

// Every capacity of the table of programs is reached at and one past by the opening of its
// task's stream, and the validator agrees: at it the program must answer (a count over a file
// that ends early aside), one past it the program must refuse.
TEST(Schedule, OpeningReachesEveryCapacityOfTheTable) {
  for (Task task : programs::kTasks) {
    std::vector<std::pair<long long, std::string>> sized;  // (size the program measures, text)
    for (const std::string& text : opening(task, 11)) {
      const Numbers v = numbers_of(text);
      sized.emplace_back(v.empty() ? -1 : v[0], text);
    }
    for (const programs::Program* program : programs::programs_of(task)) {
      const long long cap = program->capacity;
      bool at = false, past = cap == LLONG_MAX;  // nothing is one past the 64-bit goals
      for (const auto& [size, text] : sized) {
        const auto fault = check::validate(task, text, program).fault;
        // A tips count over a file that ends early is refused at any size; the length-bounded
        // program's contract turns on N as well (its own test above).
        const bool whole = task != Task::tips || static_cast<long long>(numbers_of(text).size()) == 1 + 2 * size;
        if (size == cap) {
          at = true;
          if (whole && !program->reads_bound) {
            EXPECT_FALSE(fault) << program->name << " must answer: " << *fault;
          }
        }
        if (cap < LLONG_MAX && size == cap + 1) {
          past = true;
          EXPECT_TRUE(fault) << program->name << " must refuse " << size;
        }
      }
      EXPECT_TRUE(at) << "nothing at the capacity " << cap << " of " << program->name;
      EXPECT_TRUE(past) << "nothing past the capacity " << cap << " of " << program->name;
    }
  }
}

// ---- input forms and structured extremes --------------------------------------------------------

// The schedule's tests of one group, by name, for one run seed: name -> (params, text).
std::map<std::string, std::pair<xc::TestParams, std::string>> group_of(Task task, xc::Group group, std::uint64_t run_seed) {
  std::map<std::string, std::pair<xc::TestParams, std::string>> out;
  for (long k = 0; k < xc::opening_count(task); ++k) {
    const xc::Shape shape = xc::scheduled_shape(task, k);
    EXPECT_EQ(shape.name, xc::opening(task)[static_cast<std::size_t>(k)].name);
    if (shape.group != group) continue;
    const xc::TestParams params = xc::scheduled_params(task, tools::mix_seed(run_seed, static_cast<std::uint64_t>(k)), k);
    out[shape.name] = {params, xc::generate(params)};
  }
  return out;
}

// A token of `text` whose reading with a leading zero as octal differs from its decimal value.
bool octal_differs(const std::string& text) {
  std::istringstream in(text);
  for (std::string token; in >> token;) {
    char* end = nullptr;
    const long long octal = std::strtoll(token.c_str(), &end, 0);
    if (*end != '\0' || octal != std::strtoll(token.c_str(), nullptr, 10)) return true;
  }
  return false;
}

// Whether the only white space of `f` is `byte`, one before the first token, one after the last and
// one between each two.
bool white_only(const std::string& f, char byte) {
  const std::string_view white = " \t\n\v\f\r";
  for (std::size_t i = 0; i < f.size(); ++i) {
    const bool is_white = white.find(f[i]) != std::string_view::npos;
    if (is_white && (f[i] != byte || (i > 0 && f[i - 1] == byte))) return false;
  }
  return f.size() >= 2 && f.front() == byte && f.back() == byte;
}

// Every input form comes up in every task's opening, keeps every value of the canonical text (the
// same test without the form), does what its name says, and is inside every program's contract.
TEST(Schedule, OpeningHoldsEveryInputFormOfEveryTask) {
  using Check = bool (*)(const std::string& formed, const std::string& canonical);
  const std::map<std::string, Check> checks = {
      {"tabs", [](const std::string& f, const std::string&) { return f.find('\t') != std::string::npos; }},
      {"cr", [](const std::string& f, const std::string&) { return f.find('\r') != std::string::npos && f.find('\n') == std::string::npos; }},
      {"crlf", [](const std::string& f, const std::string& c) {
         return std::count(f.begin(), f.end(), '\n') == std::count(c.begin(), c.end(), '\n') && f.find("\r\n") != std::string::npos &&
                std::count(f.begin(), f.end(), '\r') == std::count(f.begin(), f.end(), '\n');
       }},
      {"blank-lines", [](const std::string& f, const std::string&) { return f.find("\n\n") != std::string::npos && f[0] == '\n'; }},
      {"plus-signs", [](const std::string& f, const std::string&) { return f.find('+') != std::string::npos; }},
      {"leading-zeros", [](const std::string& f, const std::string&) { return octal_differs(f); }},
      {"one-line", [](const std::string& f, const std::string&) { return std::count(f.begin(), f.end(), '\n') == 1 && f.back() == '\n'; }},
      {"token-per-line", [](const std::string& f, const std::string&) {
         return static_cast<std::size_t>(std::count(f.begin(), f.end(), '\n')) == numbers_of(f).size() && f.find(' ') == std::string::npos;
       }},
      {"trailing-text", [](const std::string& f, const std::string& c) {
         return f.size() > c.size() && f.compare(0, c.size(), c) == 0 && numbers_of(f.substr(c.size())).size() >= 2;
       }},
      {"no-final-line-end", [](const std::string& f, const std::string&) { return !f.empty() && !std::isspace(static_cast<unsigned char>(f.back())); }},
      {"blank-only", [](const std::string& f, const std::string&) { return white_only(f, ' '); }},
      {"tab-only", [](const std::string& f, const std::string&) { return white_only(f, '\t'); }},
      {"lf-only", [](const std::string& f, const std::string&) { return white_only(f, '\n'); }},
      {"vt-only", [](const std::string& f, const std::string&) { return white_only(f, '\v'); }},
      {"ff-only", [](const std::string& f, const std::string&) { return white_only(f, '\f'); }},
      {"cr-only", [](const std::string& f, const std::string&) { return white_only(f, '\r'); }},
      {"mixed-white", [](const std::string& f, const std::string&) {
         const bool all_six = std::string_view(" \t\n\v\f\r").find_first_not_of(f) == std::string_view::npos;
         return all_six && f.size() >= 12 && f.substr(0, 6).find_first_not_of(" \t\n\v\f\r") == std::string::npos &&
                f.substr(f.size() - 6).find_first_not_of(" \t\n\v\f\r") == std::string::npos;
       }},
  };
  ASSERT_EQ(checks.size(), std::size(gen::kForms));
  for (Task task : programs::kTasks)
    for (std::uint64_t run : {1u, 2u, 3u}) {
      const auto forms = group_of(task, xc::Group::form, run);
      EXPECT_EQ(forms.size(), checks.size()) << programs::task_name(task);
      for (const auto& [name, check] : checks) {
        ASSERT_EQ(forms.count(name), 1u) << programs::task_name(task) << ": no form " << name;
        const auto& [params, formed] = forms.at(name);
        xc::TestParams plain = params;
        std::visit([](auto& p) { p.form.clear(); }, plain);
        const std::string canonical = xc::generate(plain);
        const Numbers values = numbers_of(formed), wanted = numbers_of(canonical);
        EXPECT_TRUE(std::equal(wanted.begin(), wanted.end(), values.begin(), values.end() - (name == "trailing-text" ? 4 : 0)))
            << programs::task_name(task) << " " << name << ":\n" << formed;
        EXPECT_TRUE(check(formed, canonical)) << programs::task_name(task) << " " << name << ":\n" << formed;
        for (const programs::Program* program : programs::programs_of(task)) {
          const auto fault = check::validate(task, formed, program).fault;
          EXPECT_FALSE(fault) << program->name << " must answer " << name << ": " << *fault;
        }
      }
    }
}

// The largest n with c(c+1)(c+2)/6 <= goal is a block's score exactly when it equals goal.
bool is_block_score(long long goal) {
  long long c = 1;
  while ((c + 1) * (c + 2) * (c + 3) / 6 <= goal) ++c;
  return goal >= 1 && c * (c + 1) * (c + 2) / 6 == goal;
}

// The size a name such as "n = 1,024" or "m = 131,073" gives, or -1.
long long size_named(const std::string& name, const std::string& prefix) {
  if (name.rfind(prefix, 0) != 0) return -1;
  std::string digits;
  for (char c : name.substr(prefix.size())) {
    if (c == ',') continue;
    if (c < '0' || c > '9') return -1;
    digits += c;
  }
  return digits.empty() ? -1 : std::stoll(digits);
}

bool sorted_by(const Numbers& v, bool ascending) {
  return ascending ? std::is_sorted(v.begin(), v.end()) : std::is_sorted(v.rbegin(), v.rend());
}

// What each structured extreme's name says, read back from the text: (task, name) -> check.
using ExtremeCheck = std::function<bool(const Numbers&)>;

std::map<std::string, ExtremeCheck> extreme_checks(Task task) {
  const auto tips_sums = [](const Numbers& v) {
    Numbers sums;
    for (std::size_t j = 1; j + 1 < v.size(); j += 2) sums.push_back(v[j] + v[j + 1]);
    return sums;
  };
  const auto kettrix_values = [](const Numbers& v) { return Numbers(v.begin() + 2, v.begin() + 2 + v[0]); };
  switch (task) {
    case Task::buckets:
      return {
          {"n = 0, m = 0", [](const Numbers& v) { return v[0] == 0 && v[1] == 0; }},
          {"n = 0, m > 0", [](const Numbers& v) { return v[0] == 0 && v[1] > 0; }},
          {"n = 1, m = 0", [](const Numbers& v) { return v[0] == 1 && v[1] == 0; }},
          {"n = 1", [](const Numbers& v) { return v[0] == 1 && v[1] > 0; }},
          {"m = 0, 55 items", [](const Numbers& v) { return v[0] == 55 && v[1] == 0; }},
          {"all 55 items alike", [](const Numbers& v) { return v[0] == 55 && fullest_cell(v) == 55; }},
      };
    case Task::zentrofa:
      return {
          {"goal 0", [](const Numbers& v) { return v[0] == 0; }},
          {"goal 0, bound 0", [](const Numbers& v) { return v[0] == 0 && v[1] == 0; }},
          {"goal 0, bound -2^31", [](const Numbers& v) { return v[0] == 0 && v[1] == INT32_MIN; }},
          {"goal 1, bound -2^31", [](const Numbers& v) { return v[0] == 1 && v[1] == INT32_MIN; }},
          {"goal 1", [](const Numbers& v) { return v[0] == 1; }},
          {"goal 1, bound 2", [](const Numbers& v) { return v[0] == 1 && v[1] == 2; }},
          {"goal -2^63", [](const Numbers& v) { return v[0] == LLONG_MIN; }},
          {"a block's score", [](const Numbers& v) { return is_block_score(v[0]); }},
          {"one below a block's score", [](const Numbers& v) { return is_block_score(v[0] + 1) && !is_block_score(v[0]); }},
          {"one above a block's score", [](const Numbers& v) { return is_block_score(v[0] - 1) && !is_block_score(v[0]); }},
          {"an answer that fills the bound exactly", [](const Numbers& v) { return gen::block_construction_length(v[0]) == v[1]; }},
          {"highest score of 1,024 letters, bound 1,024", [](const Numbers& v) { return v[0] == gen::highest_score(1024) && v[1] == 1024; }},
          {"highest score of 65,536 letters, bound 65,536", [](const Numbers& v) { return v[0] == gen::highest_score(65536) && v[1] == 65536; }},
          {"highest score of 131,072 letters, bound 131,072",
           [](const Numbers& v) { return v[0] == gen::highest_score(131072) && v[1] == 131072; }},
      };
    case Task::tips:
      return {
          {"n = 0", [](const Numbers& v) { return v.size() == 1 && v[0] == 0; }},
          {"n = 1", [](const Numbers& v) { return v.size() == 3 && v[0] == 1; }},
          {"all sums equal", [=](const Numbers& v) { const Numbers s = tips_sums(v); return s.size() > 1 && std::set<long long>(s.begin(), s.end()).size() == 1; }},
          {"all values negative", [](const Numbers& v) { return v.size() > 3 && std::all_of(v.begin() + 1, v.end(), [](long long x) { return x < 0; }); }},
          {"all values positive", [](const Numbers& v) { return v.size() > 3 && std::all_of(v.begin() + 1, v.end(), [](long long x) { return x > 0; }); }},
          {"ascending sums, n = 100,000", [=](const Numbers& v) { return v[0] == 100000 && sorted_by(tips_sums(v), true); }},
          {"descending sums, n = 100,000", [=](const Numbers& v) { return v[0] == 100000 && sorted_by(tips_sums(v), false); }},
          {"ascending sums, n = 1,000,000", [=](const Numbers& v) { return v[0] == 1000000 && sorted_by(tips_sums(v), true); }},
          {"descending sums, n = 1,000,000", [=](const Numbers& v) { return v[0] == 1000000 && sorted_by(tips_sums(v), false); }},
      };
    case Task::kettrix: break;
  }
  return {
      {"n = 0, q = 0", [](const Numbers& v) { return v[0] == 0 && v[1] == 0; }},
      {"n = 1, q = 0", [](const Numbers& v) { return v[0] == 1 && v[1] == 0; }},
      {"n = 1", [](const Numbers& v) { return v[0] == 1 && v[1] > 0; }},
      {"q = 0", [](const Numbers& v) { return v[0] > 1 && v[1] == 0; }},
      {"all values equal", [=](const Numbers& v) { const Numbers x = kettrix_values(v); return x.size() > 1 && std::set<long long>(x.begin(), x.end()).size() == 1; }},
      {"all values negative", [=](const Numbers& v) {
         const Numbers x = kettrix_values(v);
         return *std::min_element(x.begin(), x.end()) == INT32_MIN && *std::max_element(x.begin(), x.end()) == -1;
       }},
      {"all values positive", [=](const Numbers& v) {
         const Numbers x = kettrix_values(v);
         return *std::min_element(x.begin(), x.end()) == 1 && *std::max_element(x.begin(), x.end()) == INT32_MAX;
       }},
      {"values ascending, n = 100,498", [=](const Numbers& v) { return v[0] == 100498 && sorted_by(kettrix_values(v), true); }},
      {"values descending, n = 100,498", [=](const Numbers& v) { return v[0] == 100498 && sorted_by(kettrix_values(v), false); }},
  };
}

// Every structured extreme of each task's table comes up in its opening and holds what its name
// says; the sizes at powers of two run from 1,024 to 131,072 with one either side of 1,024, 65,536
// and 131,072 (buckets: the operations m; the others: n), each file whole.
// The number written after `key` in a shape's name ("1,290" after "at k = "), commas dropped; -1
// when the name does not hold `key`.
__int128 number_after(const std::string& name, const std::string& key) {
  const std::size_t at = name.find(key);
  if (at == std::string::npos) return -1;
  __int128 value = 0;
  bool negative = false;
  for (std::size_t i = at + key.size(); i < name.size(); ++i) {
    if (name[i] == '-' && i == at + key.size()) negative = true;
    else if (name[i] == ',') continue;
    else if (name[i] >= '0' && name[i] <= '9') value = value * 10 + (name[i] - '0');
    else break;
  }
  return negative ? -value : value;
}

// A formula edge holds what its name says: the size it names is the first at which the formula
// passes 2^b, and the input holds the goal and bound (zentrofa) or the total (kettrix) it names.
bool formula_edge_holds(Task task, const std::string& name, const Numbers& v) {
  const int bits = static_cast<int>(number_after(name, "passes 2^"));
  const __int128 power = bits >= 0 ? static_cast<__int128>(1) << bits : 0;
  const auto t = [](__int128 k) { return k * (k + 1) * (k + 2); };
  const auto term = [](__int128 l) { return (l / 2) * ((l + 1) / 2); };
  if (const __int128 k = number_after(name, "at k = "); k > 0 && !(t(k) >= power && t(k - 1) < power)) return false;
  if (const __int128 g = number_after(name, "at G = "); g > 0 && !(6 * g >= power && 6 * (g - 1) < power)) return false;
  if (const __int128 l = number_after(name, "in a run of "); l > 0 && !(term(l) >= power && term(l - 1) < power)) return false;
  if (task == Task::zentrofa) {
    const __int128 k = number_after(name, "goal T(");
    const __int128 goal = k >= 0 ? t(k) / 6 + (name.find(") + 1") != std::string::npos ? 1 : 0) : number_after(name, ": goal ");
    const __int128 bound = name.find("bound k + 1") != std::string::npos ? k + 1 : number_after(name, "bound ");
    return v[0] == goal && (bound < 0 ? v.size() == 1 || v[1] != bound : v.size() == 2 && v[1] == bound);
  }
  // "passes 2^b" or "passes -2^b" ... ": total T": the input's answer is T, within one of +-2^b;
  // "one position covered q times": n = 1 and q ranges.
  if (task == Task::kettrix) {
    const int b = static_cast<int>(number_after(name, "2^"));
    const __int128 edge = (name.find("passes -2^") != std::string::npos ? -1 : 1) * (static_cast<__int128>(1) << b);
    const __int128 total = number_after(name, ": total ");
    if (const __int128 q = number_after(name, " covered "); q > 0) {  // ": value V covered Q times = P"
      const __int128 top = number_after(name, ": value "), product = number_after(name, " times = ");
      const Numbers x(v.begin() + 2, v.begin() + 4);
      return v[0] == 2 && v[1] == q && *std::max_element(x.begin(), x.end()) == top && top * q == product && product - edge >= -1 &&
             product - edge <= 1 && kettrix_total(v) == product + (q - 1) * *std::min_element(x.begin(), x.end());
    }
    return total - edge >= -1 && total - edge <= 1 && kettrix_total(v) == total;
  }
  // tips, "a + b around X: pair A B, sum S": the text holds the pair A B, A + B = S within one of
  // X; "4 n bytes passes 2^b at n = F: n = N": the file states N pairs and holds fewer, 4 F is
  // the first multiple of 4 at or past 2^b.
  if (const __int128 first = number_after(name, "at n = "); first > 0) {
    const __int128 n = number_after(name, ": n = ");
    return 4 * first >= power && 4 * (first - 1) < power && v[0] == n && static_cast<__int128>(v.size() - 1) / 2 < n;
  }
  const std::size_t around = name.find("around ");
  const std::size_t at_pair = name.find(": pair ");
  if (around == std::string::npos || at_pair == std::string::npos) return false;
  const std::string x = name.substr(around + 7, at_pair - around - 7);
  const __int128 edge = x == "2^31" ? (__int128{1} << 31) : x == "-2^31" ? -(__int128{1} << 31) : x == "-2^32" ? -(__int128{1} << 32)
                        : x == "2^32 - 2" ? (__int128{1} << 32) - 2 : 0;
  const __int128 a = number_after(name, ": pair ");
  const __int128 b = number_after(name, name.substr(at_pair, name.find(' ', at_pair + 7) + 1 - at_pair));
  const __int128 sum = number_after(name, ", sum ");
  bool held = false;
  for (std::size_t j = 1; j + 1 < v.size(); j += 2) held = held || (v[j] == a && v[j + 1] == b);
  return edge != 0 && held && a + b == sum && sum - edge >= -1 && sum - edge <= 1;
}

// A hash-collision test holds what its parameters name: the contest's 10^6 pairs of 32-bit values,
// every sum within 32 bits and in bucket 0 of `bucket` under the default hash (the value itself as
// size_t), exactly `distinct` of them.
bool collides(const gen::TipsParams& p, const Numbers& v) {
  if (!p.bucket || !p.distinct || v[0] != 1000000 || v.size() != 2000001) return false;
  std::set<long long> sums;
  for (std::size_t j = 1; j + 1 < v.size(); j += 2) {
    const long long s = v[j] + v[j + 1];
    if (v[j] < INT32_MIN || v[j] > INT32_MAX || v[j + 1] < INT32_MIN || v[j + 1] > INT32_MAX || s < INT32_MIN || s > INT32_MAX) return false;
    if (static_cast<std::uint64_t>(s) % static_cast<std::uint64_t>(*p.bucket) != 0) return false;
    sums.insert(s);
  }
  return static_cast<std::int64_t>(sums.size()) == *p.distinct;
}

TEST(Schedule, OpeningHoldsEveryStructuredExtremeOfEveryTask) {
  const std::set<long long> powers = {1023, 1024, 1025, 2048, 4096, 8192, 16384, 32768, 65535, 65536, 65537, 131071, 131072, 131073};
  for (Task task : programs::kTasks) {
    const auto checks = extreme_checks(task);
    for (std::uint64_t run : {1u, 2u}) {
      const auto extremes = group_of(task, xc::Group::extreme, run);
      std::set<long long> sizes;
      for (const auto& [name, test] : extremes) {
        const Numbers v = numbers_of(test.second);
        const long long size = size_named(name, task == Task::buckets ? "m = " : "n = ");
        if (size >= 0 && !checks.count(name)) {
          sizes.insert(size);
          const long long records = task == Task::buckets ? (static_cast<long long>(v.size()) - 2 - 2 * v[0]) / 2
                                    : task == Task::tips  ? (static_cast<long long>(v.size()) - 1) / 2
                                                          : v[0];
          EXPECT_EQ(task == Task::buckets ? v[1] : v[0], size) << name;
          EXPECT_EQ(records, size) << name;
          continue;
        }
        if (name.rfind("hash collisions: ", 0) == 0) {
          EXPECT_TRUE(collides(std::get<gen::TipsParams>(test.first), v)) << name << ": " << xc::describe(test.first);
          continue;
        }
        if (name.rfind("formula edge: ", 0) == 0) {
          EXPECT_TRUE(formula_edge_holds(task, name, v)) << programs::task_name(task) << " " << name << ": " << xc::describe(test.first);
          continue;
        }
        ASSERT_EQ(checks.count(name), 1u) << programs::task_name(task) << ": no check for the extreme \"" << name << "\"";
        EXPECT_TRUE(checks.at(name)(v)) << programs::task_name(task) << " " << name << ": " << xc::describe(test.first);
      }
      for (const auto& [name, check] : checks) EXPECT_EQ(extremes.count(name), 1u) << programs::task_name(task) << ": no " << name;
      if (task != Task::zentrofa) {
        EXPECT_EQ(sizes, powers) << programs::task_name(task);
      }
    }
  }
}

// The opening's order: the input forms first, then the cheap extremes, the limit shapes, and the
// costly extremes last; after it the levels.
TEST(Schedule, OpeningRunsFormsFirstAndLevelsAfter) {
  for (Task task : programs::kTasks) {
    const auto& shapes = xc::opening(task);
    ASSERT_EQ(static_cast<long>(shapes.size()), xc::opening_count(task));
    std::vector<int> groups;
    for (const xc::Shape& shape : shapes)
      if (groups.empty() || groups.back() != static_cast<int>(shape.group)) groups.push_back(static_cast<int>(shape.group));
    const int form = static_cast<int>(xc::Group::form), limit = static_cast<int>(xc::Group::limit), extreme = static_cast<int>(xc::Group::extreme);
    EXPECT_TRUE(groups == std::vector<int>({form, extreme, limit, extreme}) || groups == std::vector<int>({form, extreme, limit}))
        << programs::task_name(task);
    EXPECT_EQ(std::count_if(shapes.begin(), shapes.end(), [](const xc::Shape& s) { return s.group == xc::Group::limit; }), xc::limit_count(task));
    EXPECT_EQ(xc::scheduled_shape(task, xc::opening_count(task)).group, xc::Group::level);
    EXPECT_EQ(xc::scheduled_label(task, 0), "input form: tabs");
    EXPECT_EQ(xc::scheduled_label(task, xc::opening_count(task)), "level 0");
  }
  EXPECT_EQ(xc::scheduled_label(Task::tips, static_cast<long>(std::size(gen::kForms))), "structured extreme: n = 0");
}

// ---- determinism, commands, levels ---------------------------------------------------------------

std::string run_command(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  status = pclose(pipe);
  return out;
}

TEST(Schedule, StreamsAreDeterministicAndTheirCommandsWriteTheSameBytes) {
  for (Task task : programs::kTasks)
    for (long k = 0; k < xc::opening_count(task) + 32; ++k) {
      const std::uint64_t seed = tools::mix_seed(7, static_cast<std::uint64_t>(k));
      const xc::TestParams params = xc::scheduled_params(task, seed, k);
      const std::string text = xc::generate(params);
      EXPECT_EQ(xc::generate(xc::scheduled_params(task, seed, k)), text) << xc::describe(params);
      if (text.size() > 64) {  // a fixed goal is the same text for every seed
        EXPECT_NE(xc::generate(xc::scheduled_params(task, seed + 1, k)), text) << xc::describe(params);
      }
      if (text.size() > 200000 || k % 3 != 0) continue;  // the command line of every third, the small ones
      int status = -1;
      EXPECT_EQ(run_command(std::string(TOOL_DIR) + "/" + xc::describe(params), status), text) << xc::describe(params);
      EXPECT_EQ(status, 0) << xc::describe(params);
    }
}

TEST(Schedule, EveryLevelGenerates) {
  for (Task task : programs::kTasks) {
    EXPECT_LE(xc::opening_count(task), 100);  // the opening runs whole in every run: keep it a short list
    for (int level = 0; level < xc::kLevels; ++level)
      for (std::uint64_t seed = 1; seed <= (level < 3 ? 40u : 6u); ++seed) {
        const xc::TestParams params = xc::random_params(task, seed, level);
        EXPECT_NO_THROW(xc::generate(params)) << xc::describe(params);
      }
  }
}

TEST(Generators, AnswerHelpWithEveryFlag) {
  const std::map<std::string, std::vector<std::string>> flags = {
      {"gen_buckets", {"--seed", "--items", "--ops", "--shape", "--crowd", "--count", "--form", "--help"}},
      {"gen_zentrofa", {"--seed", "--goal-min", "--goal-max", "--bound", "--shape", "--form", "--help"}},
      {"gen_tips", {"--seed", "--pairs", "--shape", "--distinct", "--bucket", "--range", "--count", "--planted-a", "--planted-b", "--form", "--help"}},
      {"gen_kettrix", {"--seed", "--n", "--q", "--shape", "--range", "--values", "--reversed", "--count", "--total", "--form", "--help"}},
  };
  for (const auto& [tool, names] : flags) {
    int status = -1;
    const std::string help = run_command(std::string(TOOL_DIR) + "/" + tool + " --help", status);
    EXPECT_EQ(status, 0) << tool;
    for (const std::string& name : names) EXPECT_NE(help.find("  " + name + " "), std::string::npos) << tool << " " << name;
    run_command(std::string(TOOL_DIR) + "/" + tool + " --seed 1 --no-such-flag 2 2>/dev/null", status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << tool;
    run_command(std::string(TOOL_DIR) + "/" + tool + " --seed 1 --form sideways 2>/dev/null", status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << tool;
  }
}

// kettrix' --total: the answer is the total asked for, over totals of every sign and size the
// values can make (at n = 1 a multiple of q); one that 32-bit values cannot make is refused.
TEST(Generators, KettrixTotalIsExact) {
  tools::Random random(7);
  const __int128 two63 = static_cast<__int128>(1) << 63;
  for (int k = 0; k < 300; ++k) {
    gen::KettrixParams p;
    p.seed = static_cast<std::uint64_t>(k), p.n = random.between(2, 300), p.q = random.between(2, 300);
    const __int128 reach = static_cast<__int128>(p.n) * (p.q - 1) * ((1 << 30) + (1 << 29));  // three quarters of the values' reach
    const __int128 pick[] = {0, random.between(-5, 5), random.between(INT64_MIN, INT64_MAX) % reach, reach, -reach, reach - 1};
    p.total = pick[k % 6];
    const Numbers v = numbers_of(gen::kettrix(p));
    EXPECT_EQ(kettrix_total(v), *p.total) << "n " << p.n << " q " << p.q << " total " << gen::wide_text(*p.total);
  }
  gen::KettrixParams one;
  one.n = 1, one.q = 3, one.total = -6442450944;  // 3 x -2^31
  EXPECT_EQ(kettrix_total(numbers_of(gen::kettrix(one))), -6442450944);
  one.total = 4;  // 3 does not divide it
  EXPECT_THROW(gen::kettrix(one), std::invalid_argument);
  gen::KettrixParams past;
  past.n = 10, past.q = 10, past.total = two63;  // needs values past 32 bits
  EXPECT_THROW(gen::kettrix(past), std::invalid_argument);
  past.total = -two63;
  EXPECT_THROW(gen::kettrix(past), std::invalid_argument);
}

// hash-collide: every sum in bucket 0 of the bucket count under the default hash (negative sums
// sign-extended), min(distinct, pairs) of them (by default min(pairs, bucket, all the range
// holds)), the non-negative multiples first; the values within +-range. Misuse is refused.
TEST(Generators, HashCollideSumsShareOneBucket) {
  const struct {
    std::int64_t pairs, bucket;
    std::optional<std::int64_t> distinct;
    std::int64_t range, expected_distinct, negative_sums;
  } cases[] = {
      {50000, 42043, std::nullopt, INT32_MAX, 42043, 0},  // the bucket count caps the default
      {60000, 85229, 50394, INT32_MAX, 50394, 25197},     // past the 25,197 multiples: negative sums too
      {10, 7, 3, 10, 3, 0},                               // 0, 7, 14 within +-20
      {10, 7, 5, 10, 5, 2},                               // and two of -2, -9, -16 (2^64 mod 7 = 2)
      {10, 7, std::nullopt, 10, 6, 3},                    // all six the range holds
      {5, 1, 5, 1000, 5, -1},                             // one bucket holds every sum
      {5, 1, std::nullopt, 1000, 1, -1},                  // the default: no more sums than buckets
      {4, std::int64_t{1} << 40, std::nullopt, INT32_MAX, 1, 0},  // only 0 fits
      {0, 42043, std::nullopt, 1000, 0, 0},
  };
  for (const auto& c : cases) {
    gen::TipsParams p;
    p.seed = 5, p.pairs = c.pairs, p.shape = "hash-collide", p.bucket = c.bucket, p.distinct = c.distinct, p.range = c.range;
    const Numbers v = numbers_of(gen::tips(p));
    ASSERT_EQ(v.size(), static_cast<std::size_t>(1 + 2 * c.pairs)) << c.bucket;
    std::set<long long> sums;
    for (std::size_t j = 1; j + 1 < v.size(); j += 2) {
      EXPECT_TRUE(v[j] >= -c.range && v[j] <= c.range && v[j + 1] >= -c.range && v[j + 1] <= c.range) << c.bucket;
      sums.insert(v[j] + v[j + 1]);
    }
    EXPECT_EQ(static_cast<std::int64_t>(sums.size()), c.expected_distinct) << c.bucket;
    for (long long s : sums) EXPECT_EQ(static_cast<std::uint64_t>(s) % static_cast<std::uint64_t>(c.bucket), 0u) << c.bucket << ": " << s;
    if (c.negative_sums >= 0) {
      EXPECT_EQ(std::count_if(sums.begin(), sums.end(), [](long long s) { return s < 0; }), c.negative_sums) << c.bucket;
    }
  }
  gen::TipsParams bad;
  bad.pairs = 10, bad.shape = "hash-collide";
  EXPECT_THROW(gen::tips(bad), std::invalid_argument);  // no bucket
  bad.bucket = 0;
  EXPECT_THROW(gen::tips(bad), std::invalid_argument);
  bad.bucket = 7, bad.range = 10, bad.distinct = 7;  // six sums of that bucket within +-20
  EXPECT_THROW(gen::tips(bad), std::invalid_argument);
  bad.shape = "random", bad.distinct = std::nullopt;
  EXPECT_THROW(gen::tips(bad), std::invalid_argument);  // a bucket without its shape
}

TEST(Generators, ShapesHoldWhatTheySay) {
  // extremes: both ends; overflow: exactly one sum past 32 bits.
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    gen::TipsParams p;
    p.seed = seed, p.pairs = 2 + static_cast<std::int64_t>(seed), p.shape = "overflow";
    const Numbers v = numbers_of(gen::tips(p));
    int outside = 0;
    for (std::size_t j = 1; j + 1 < v.size(); j += 2) {
      EXPECT_TRUE(v[j] >= INT32_MIN && v[j] <= INT32_MAX && v[j + 1] >= INT32_MIN && v[j + 1] <= INT32_MAX);
      outside += v[j] + v[j + 1] > INT32_MAX || v[j] + v[j + 1] < INT32_MIN;
    }
    EXPECT_EQ(outside, 1);
  }
  // walk: YES whenever ops >= items; crowded: the crowd in one cell, alone in its bucket.
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    gen::BucketsParams p;
    p.seed = seed, p.items = static_cast<int>(seed % 7), p.ops = static_cast<std::int64_t>(seed % 11), p.shape = "walk";
    EXPECT_EQ(buckets_yes(numbers_of(gen::buckets(p)), p.ops), p.ops >= p.items && (p.items > 0 || p.ops == 0)) << seed;
    p.shape = "crowded", p.items = 12, p.crowd = static_cast<int>(seed % 12 + 1), p.ops = 15;
    const Numbers v = numbers_of(gen::buckets(p));
    EXPECT_GE(fullest_cell(v), p.crowd);
    EXPECT_TRUE(buckets_yes(v, p.ops)) << seed;
  }
  // reversed ranges cover nothing but stay inside 1..n; a stated count leaves the file short.
  gen::KettrixParams k;
  k.seed = 3, k.n = 5, k.q = 200, k.shape = "point", k.reversed = 100, k.count = 1000;
  const Numbers v = numbers_of(gen::kettrix(k));
  ASSERT_EQ(v.size(), 2u + 5u + 400u);
  EXPECT_EQ(v[1], 1000);
  for (std::size_t j = 7; j + 1 < v.size(); j += 2) EXPECT_TRUE(v[j] > v[j + 1] && v[j + 1] >= 1 && v[j] <= 5);
}

}  // namespace
