// The slowest-input search: on programs with a known slow input, under a small budget, it finds one
// at least as costly as the designed shapes give and in the size class the slow path needs; its
// input is valid, within the bounds, and rebuilt byte for byte by the command it prints; the
// command line's verdicts and errors.
//
// Costs are judged by deterministic models of each method's work on the input found (comparisons,
// increments, reachable configurations), never by the clock: the search ranks candidates by CPU
// time, and a loaded machine only blurs times a few percent, while the slow inputs cost tens to
// thousands of times more than the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "search.h"
#include "shrink_params.h"
#include "validate.h"

namespace {

namespace fs = std::filesystem;
using programs::Task;
using Numbers = std::vector<long long>;

Numbers numbers_of(const std::string& text) {
  Numbers out;
  const char* at = text.c_str();
  char* end = nullptr;
  for (long long v = std::strtoll(at, &end, 10); end != at; v = std::strtoll(at, &end, 10)) out.push_back(v), at = end;
  return out;
}

Numbers tips_sums(const Numbers& v) {
  Numbers sums;
  for (long long j = 0; j < v[0]; ++j) sums.push_back(v[static_cast<std::size_t>(1 + 2 * j)] + v[static_cast<std::size_t>(2 + 2 * j)]);
  return sums;
}

// ---- models of each method's work ------------------------------------------------------------

// tips_quadratic: for each sum, the positions scanned before its first occurrence (all before it
// when it is new).
double first_occurrence_scans(const std::string& text) {
  const Numbers sums = tips_sums(numbers_of(text));
  std::unordered_map<long long, double> first;
  double scans = 0;
  for (std::size_t j = 0; j < sums.size(); ++j) {
    const auto [it, fresh] = first.emplace(sums[j], static_cast<double>(j));
    scans += fresh ? static_cast<double>(j) : it->second + 1;
  }
  return scans;
}

// A first-element-pivot quicksort: n^2 / 2 comparisons on sums in order, n log2 n otherwise.
double first_pivot_comparisons(const std::string& text) {
  const Numbers sums = tips_sums(numbers_of(text));
  const auto n = static_cast<double>(sums.size());
  const bool ordered = std::is_sorted(sums.begin(), sums.end()) || std::is_sorted(sums.rbegin(), sums.rend());
  return ordered && sums.size() > 1 ? n * n / 2 : n * std::log2(n + 1);
}

// A Lomuto quicksort: each group of c equal sums costs c^2 / 2 comparisons, the rest n log2 n.
double lomuto_comparisons(const std::string& text) {
  const Numbers sums = tips_sums(numbers_of(text));
  std::unordered_map<long long, double> count;
  for (long long s : sums) ++count[s];
  double work = static_cast<double>(sums.size()) * std::log2(static_cast<double>(sums.size()) + 1);
  for (const auto& [s, c] : count) work += c * c / 2;
  return work;
}

// kettrix by a per-range loop: the total length of the ranges (a reversed one covers nothing).
double range_length(const std::string& text) {
  const Numbers v = numbers_of(text);
  const long long n = v[0], q = v[1];
  double total = 0;
  for (long long j = 0; j < q; ++j) {
    const long long l = v[static_cast<std::size_t>(2 + n + 2 * j)], r = v[static_cast<std::size_t>(3 + n + 2 * j)];
    total += static_cast<double>(std::max(0LL, r - l + 1));
  }
  return total;
}

// The greedy builders: quadratic in the answer's length, about (6 G)^(1/3) letters.
double greedy_work(const std::string& text) { return std::pow(6.0 * static_cast<double>(numbers_of(text)[0]), 2.0 / 3.0); }

// buckets: the reachable configurations summed over the operations (each is unpacked, moved and
// stored once per operation). A configuration: 9 counts (bucket, colour), 6 bits each.
double reachable_work(const std::string& text) {
  const Numbers v = numbers_of(text);
  const auto n = static_cast<std::size_t>(v[0]), m = static_cast<std::size_t>(v[1]);
  std::array<std::uint64_t, 9> start{};
  for (std::size_t i = 0; i < n; ++i) ++start[static_cast<std::size_t>(3 * (v[2 + i] - 1) + v[2 + n + i] - 1)];
  const auto pack = [](const std::array<std::uint64_t, 9>& g) {
    std::uint64_t key = 0;
    for (std::uint64_t c : g) key = key << 6 | c;
    return key;
  };
  const auto unpack = [](std::uint64_t key) {
    std::array<std::uint64_t, 9> g{};
    for (std::size_t c = 9; c-- > 0;) g[c] = key & 63, key >>= 6;
    return g;
  };
  std::unordered_set<std::uint64_t> reach = {pack(start)};
  double work = 0;
  for (std::size_t k = 0; k < m && !reach.empty(); ++k) {
    const auto x = static_cast<std::size_t>(v[2 + 2 * n + 2 * k] - 1), y = static_cast<std::size_t>(v[3 + 2 * n + 2 * k] - 1);
    std::unordered_set<std::uint64_t> next;
    for (std::uint64_t key : reach) {
      const auto g = unpack(key);
      for (std::size_t c = 0; c < 3; ++c)
        if (g[3 * x + c] > 0) {
          auto h = g;
          --h[3 * x + c], ++h[3 * y + c];
          next.insert(pack(h));
        }
    }
    work += static_cast<double>(reach.size());
    reach.swap(next);
  }
  return work;
}

// ---- the search on slow methods --------------------------------------------------------------

struct SlowCase {
  const char* name;
  std::string program;
  bool stdio;
  Task task;
  search::Bounds bounds;
  std::function<double(const std::string&)> work;
  double slow_class;  // the work the slow path needs at the bounds: the input found reaches a quarter of it (0: not known)
  // The CPU-time limit of a run: a third or less of the slow path's time at the bounds and ten
  // times the cheap paths', so that the search ends at the first slow input, however loaded the
  // machine (its wall-clock budget is then a backstop); 0: none reached (the search spends its budget).
  double cpu_limit = 0;
};

search::Bounds bounded(std::int64_t pairs, std::int64_t n, std::int64_t q, std::int64_t goal, std::int64_t ops) {
  search::Bounds b = search::task_bounds();
  b.name = "the test's", b.pairs = pairs, b.n = n, b.q = q, b.goal = goal, b.ops = ops;
  return b;
}

std::string program_path(const std::string& name) { return std::string(PROGRAM_DIR) + "/" + name; }
std::string contestant(const std::string& name) { return std::string(CONTESTANT_DIR) + "/" + name; }

// Bounds small enough that the slowest run takes well under a second: each case's slow path and
// the cheap paths are then still thousands of times apart.
std::vector<SlowCase> slow_cases() {
  const auto tips = [](std::int64_t pairs) { return bounded(pairs, 100498, programs::kInt32Max, programs::kInt64Max, 100000000); };
  return {
      {"tips_quadratic: distinct sums", program_path("tips_quadratic"), false, Task::tips, tips(40000), first_occurrence_scans, 40000.0 * 40000 / 2, 0.1},
      {"first-pivot quicksort: sums in order", contestant("tips_quicksort"), true, Task::tips, tips(30000), first_pivot_comparisons, 30000.0 * 30000 / 2,
       0.1},
      {"Lomuto quicksort: equal sums", contestant("tips_lomuto"), true, Task::tips, tips(30000), lomuto_comparisons, 30000.0 * 30000 / 2, 0.1},
      {"kettrix_naive: long ranges", program_path("kettrix_naive"), false, Task::kettrix, bounded(1000000, 50000, 50000, programs::kInt64Max, 100000000),
       range_length, 50000.0 * 50000, 0.1},
      {"per-range loop: long ranges", contestant("kettrix_ranges"), true, Task::kettrix, bounded(1000000, 50000, 50000, programs::kInt64Max, 100000000),
       range_length, 50000.0 * 50000, 0.1},
      // Greedy runs take milliseconds below the largest goals, 0.1 s at them: the budget decides.
      {"zentrofa_greedy: large goals", program_path("zentrofa_greedy"), false, Task::zentrofa,
       bounded(1000000, 100498, programs::kInt32Max, 10000000000, 100000000), greedy_work, greedy_work("10000000000")},
      // Many inputs of 40 operations take buckets_nested a tenth of a second, the largest cycle's
      // too, which builds less than a random one in its first 40: only their times tell them apart.
      {"buckets_nested: large reachable sets", program_path("buckets_nested"), false, Task::buckets,
       bounded(1000000, 100498, programs::kInt32Max, programs::kInt64Max, 40), reachable_work, 0},
  };
}

class SlowMethods : public ::testing::TestWithParam<std::size_t> {};

// The search, started from the largest sizes and random points only (the designed shapes left out),
// finds an input at least half as costly as the costliest designed shape within the same bounds,
// and in the slow path's size class.
TEST_P(SlowMethods, SearchFindsAnInputAtLeastAsSlowAsTheDesignedShapes) {
#ifdef __SANITIZE_ADDRESS__
  // Under the sanitizers the search's own runs are many times slower and its budget ends before
  // the slow shape's sizes: what it finds there says nothing of the search (the plain suite judges it).
  GTEST_SKIP() << "the search's reach is judged in the plain build only";
#endif
  const SlowCase c = slow_cases()[GetParam()];
  SCOPED_TRACE(c.name);
  search::Options o;
  o.task = c.task, o.program = c.program, o.stdio = c.stdio, o.bounds = c.bounds;
  o.budget_seconds = c.cpu_limit > 0 ? 30 : 8, o.cpu_limit = c.cpu_limit > 0 ? c.cpu_limit : 20, o.seed = 7, o.designed_starts = false;
  const search::Outcome r = search::find_slowest(o);
  ASSERT_TRUE(r.slowest) << "no candidate run";
  const double found = c.work(r.input);
  double designed = 0;
  std::string costliest;
  for (const auto& [label, params] : search::designed_shapes(c.task, 7)) {
    std::string text;
    try {
      text = xc::generate(params);
    } catch (const std::invalid_argument&) {
      continue;
    }
    if (search::past_bounds(c.task, text, c.bounds) || check::validate(c.task, text).fault) continue;
    if (const double w = c.work(text); w > designed) designed = w, costliest = label;
  }
  EXPECT_GE(found, designed / 2) << "found " << xc::describe(r.slowest->params) << " (" << r.slowest->origin << "), the designed " << costliest;
  if (c.slow_class > 0) {
    EXPECT_GE(found, c.slow_class / 4) << "found " << xc::describe(r.slowest->params) << " (" << r.slowest->origin << ")";
  }
  EXPECT_EQ(r.stopped_at_limit, c.cpu_limit > 0) << r.slowest->ended;
}

INSTANTIATE_TEST_SUITE_P(Search, SlowMethods, ::testing::Range<std::size_t>(0, slow_cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& row) {
                           std::string name = slow_cases()[row.param].name;
                           name = name.substr(0, name.find(':'));
                           std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                           return name;
                         });

// ---- what the search reports -----------------------------------------------------------------

std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  pclose(pipe);
  return out;
}

// On each task's principal program under a short budget: the slowest input is valid and within
// the bounds, its figure is the median of three runs, the principal's time is measured, and the
// generator command writes the same bytes.
TEST(Search, SlowestInputIsValidWithinTheBoundsAndRebuiltByItsCommand) {
  for (Task task : programs::kTasks) {
    SCOPED_TRACE(std::string(programs::task_name(task)));
    search::Options o;
    o.task = task, o.program = program_path(std::string(programs::principal_of(task).name)), o.principal = o.program;
    // A short budget, inputs of 4 MiB (buckets' joint bound keeps its runs near a tenth of a second).
    o.bounds = search::contest_bounds(), o.bounds.input_bytes = 4 << 20;
    o.budget_seconds = 2, o.cpu_limit = 20, o.seed = 3;
    const search::Outcome r = search::find_slowest(o);
    ASSERT_TRUE(r.slowest);
    EXPECT_FALSE(check::validate(task, r.input).fault) << *check::validate(task, r.input).fault;
    EXPECT_FALSE(search::past_bounds(task, r.input, o.bounds)) << *search::past_bounds(task, r.input, o.bounds);
    ASSERT_EQ(r.repeats.size(), 3u);
    std::vector<double> sorted = r.repeats;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(r.slowest->cpu, sorted[1]);
    EXPECT_TRUE(r.principal_cpu) << r.principal_ended;
    EXPECT_EQ(output_of(xc::generator_command(r.slowest->params, TOOL_DIR)), r.input) << xc::describe(r.slowest->params);
    // At least the one reported; a sanitized build at a load of 60 spent its 2 s on buckets' first.
    EXPECT_GE(r.candidates, 1);
  }
}

TEST(Search, BoundsAreReadFromTheInputItself) {
  const search::Bounds contest = search::contest_bounds();
  struct Row {
    Task task;
    std::string text;
    bool past;
  } rows[] = {
      {Task::tips, "1000000\n", false},
      {Task::tips, "1000001\n1 2\n", true},
      {Task::kettrix, "100000 1000000\n", false},
      {Task::kettrix, "100001 1\n", true},
      {Task::kettrix, "5 1000001\n", true},
      {Task::buckets, "55 60\n", false},
      {Task::buckets, "55 61\n", true},  // n^3 m = 10,148,875
      {Task::buckets, "3 200000\n", false},
      {Task::buckets, "0 200001\n", true},
      {Task::buckets, "56 0\n", true},
      {Task::zentrofa, "9223372036854775807 5\n", false},
  };
  for (const Row& row : rows) EXPECT_EQ(search::past_bounds(row.task, row.text, contest).has_value(), row.past) << row.text;
  search::Bounds small = contest;
  small.input_bytes = 10;
  EXPECT_TRUE(search::past_bounds(Task::tips, "1\n1000 1000\n", small));
}

// ---- the command line ------------------------------------------------------------------------

struct Ran {
  int status;
  std::string out, err;
};

Ran slowest(const std::string& arguments, const fs::path& folder) {
  const std::string out = (folder / "stdout").string(), err = (folder / "stderr").string();
  const int raw = std::system(("cd " + folder.string() + " && " + TOOL_DIR + "/slowest " + arguments + " >" + out + " 2>" + err).c_str());
  std::ifstream o(out), e(err);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(std::istreambuf_iterator<char>(o), {}), std::string(std::istreambuf_iterator<char>(e), {})};
}

fs::path fresh_folder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("search_test_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// A contest solution given as its source: compiled, searched, found past the limit (status 1), its
// input written where --out says, and the rebuild line writes the same bytes.
TEST(SlowestCommand, SourcePastTheLimitIsReportedWithItsRebuildCommand) {
  const fs::path folder = fresh_folder("past");
  const Ran r = slowest(std::string("--program ") + CONTESTANT_SOURCES + "/tips_quicksort.cpp --stdio --budget 30 --cpu-limit 0.3 --bounds contest --out found.in", folder);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("past the 0.300 s limit: TIMEOUT"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("the principal tips_sorted: "), std::string::npos) << r.out;
  const std::size_t at = r.out.find("  rebuild: ");
  ASSERT_NE(at, std::string::npos) << r.out;
  std::string command = r.out.substr(at + 11, r.out.find('\n', at) - at - 11);
  command = command.substr(0, command.rfind(" > "));
  std::ifstream written(folder / "found.in", std::ios::binary);
  const std::string input(std::istreambuf_iterator<char>(written), {});
  EXPECT_FALSE(input.empty());
  EXPECT_EQ(output_of(command), input) << command;
  EXPECT_TRUE(r.err.empty()) << r.err;
  fs::remove_all(folder);
}

// A program that fails on every input is not mistaken for a fast one: its runs that did not answer
// are counted and the first one's end is named.
TEST(SlowestCommand, RunsThatDoNotAnswerAreSaidSo) {
  const fs::path folder = fresh_folder("failing");
  {
    std::ofstream script(folder / "tips_fails.sh");
    script << "#!/bin/sh\nexit 3\n";
  }
  fs::permissions(folder / "tips_fails.sh", fs::perms::owner_all);
  const Ran r = slowest("--program tips_fails.sh --stdio --budget 1 --cpu-limit 1 --bounds contest", folder);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" of its runs did not answer (the first: exit 3)"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(folder / "tips-slowest.in"));
  fs::remove_all(folder);
}

TEST(SlowestCommand, MistakesAreOneLineAndStatus2) {
  const fs::path folder = fresh_folder("mistakes");
  const std::string tips = program_path("tips_sorted");
  struct Row {
    std::string arguments, says;
  } rows[] = {
      {"--task tips", "--program is required"},
      {"--program " + tips + " --task tipps", "--task must be buckets, zentrofa, tips or kettrix"},
      {"--program " + tips + " --task tips --budget soon", "--budget needs a number of seconds"},
      {"--program " + tips + " --task tips --bounds judge", "--bounds must be task or contest"},
      {"--program " + tips + " --task tips --speed 3", "unknown flag \"--speed\""},
      {"--program " + tips + " --task tips --out /nonexistent/x.in", "cannot write in /nonexistent"},
      {"--program " + folder.string() + "/missing.cpp --task tips", "no such file"},
  };
  for (const Row& row : rows) {
    const Ran r = slowest(row.arguments, folder);
    EXPECT_EQ(r.status, 2) << row.arguments;
    EXPECT_NE(r.err.find(row.says), std::string::npos) << row.arguments << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  fs::remove_all(folder);
}

}  // namespace
