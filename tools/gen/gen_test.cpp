// The generators and the cross-checker's schedule: the opening tests of every task's stream reach
// every limit shape (read back from the generated text, not from the parameters), the generators
// are deterministic, the gen_* command of a test writes the same bytes, and every gen_* answers
// --help.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../crosscheck/levels.h"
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

// The opening tests of a task's stream for one run seed, as the cross-checker numbers them.
std::vector<std::string> opening(Task task, std::uint64_t run_seed) {
  std::vector<std::string> texts;
  for (long k = 0; k < xc::limit_count(task); ++k)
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
    for (long k = 0; k < xc::limit_count(task) + 32; ++k) {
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

TEST(Schedule, EveryLevelAndItsReductionsGenerate) {
  for (Task task : programs::kTasks) {
    EXPECT_LE(xc::limit_count(task), 20);
    for (int level = 0; level < xc::kLevels; ++level)
      for (std::uint64_t seed = 1; seed <= (level < 3 ? 40u : 6u); ++seed) {
        const xc::TestParams params = xc::random_params(task, seed, level);
        EXPECT_NO_THROW(xc::generate(params)) << xc::describe(params);
        for (const xc::TestParams& smaller : xc::smaller_params(params)) EXPECT_NO_THROW(xc::generate(smaller)) << xc::describe(smaller);
      }
    for (long k = 0; k < xc::limit_count(task); ++k)
      for (const xc::TestParams& smaller : xc::smaller_params(xc::scheduled_params(task, 5, k)))
        EXPECT_NO_THROW(xc::generate(smaller)) << xc::describe(smaller);
  }
}

TEST(Generators, AnswerHelpWithEveryFlag) {
  const std::map<std::string, std::vector<std::string>> flags = {
      {"gen_buckets", {"--seed", "--items", "--ops", "--shape", "--crowd", "--count", "--help"}},
      {"gen_zentrofa", {"--seed", "--goal-min", "--goal-max", "--bound", "--shape", "--help"}},
      {"gen_tips", {"--seed", "--pairs", "--shape", "--distinct", "--range", "--count", "--help"}},
      {"gen_kettrix", {"--seed", "--n", "--q", "--shape", "--range", "--values", "--reversed", "--count", "--help"}},
  };
  for (const auto& [tool, names] : flags) {
    int status = -1;
    const std::string help = run_command(std::string(TOOL_DIR) + "/" + tool + " --help", status);
    EXPECT_EQ(status, 0) << tool;
    for (const std::string& name : names) EXPECT_NE(help.find("  " + name + " "), std::string::npos) << tool << " " << name;
    run_command(std::string(TOOL_DIR) + "/" + tool + " --seed 1 --no-such-flag 2 2>/dev/null", status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << tool;
  }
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
