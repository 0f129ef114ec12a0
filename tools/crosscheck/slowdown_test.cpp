// A slow-down is a fault (judge.h, SLOW): the judgement as a function of the figures, the method
// models against the benchmarks' own measurements, and the planted slow-down through a replay.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "judge.h"
#include "test_shell.h"

namespace fs = std::filesystem;
using xc_test::Command;
using xc_test::shell;

namespace {

const programs::Program& row(const char* name) { return *programs::find_program(name); }

// The floor, the factor (strictly past it) and the principal's least time; the reason in full.
TEST(SlowReason, JudgesOnlyRunsPastTheFloorAndTheFactor) {
  const struct {
    double cpu, principal_cpu, ratio;
    const char* reason;  // nullptr: not SLOW
  } cases[] = {
      {0.49, 0.001, 1, nullptr},  // 245 times the principal's, but under the floor: noise
      {5.0, 0.25, 1, nullptr},    // exactly 20 times: not past it
      {5.01, 0.25, 1, "20.0x what its method costs here: 5.01 s of CPU against an expected 0.250 s (tips_sorted took 0.250 s; past 20.0x is SLOW)"},
      {9.2, 0.118, 1.5,
       "52.0x what its method costs here: 9.20 s of CPU against an expected 0.177 s (tips_sorted took 0.118 s, times 1.50 for the method; past 20.0x is SLOW)"},
      {9.2, 0.118, 4, nullptr},   // the method's ratio lifts the expectation past 0.46 s
      // A principal that took no measurable time counts as a process's start.
      {0.5, 0, 1, "250x what its method costs here: 0.500 s of CPU against an expected 0.00200 s (tips_sorted took 0 s; past 20.0x is SLOW)"},
  };
  for (const auto& c : cases) {
    const auto reason = xc::slow_reason(c.cpu, xc::Pace{"tips_sorted", c.principal_cpu, c.ratio});
    if (!c.reason) EXPECT_FALSE(reason) << c.cpu << " s against " << c.principal_cpu << ": " << reason.value_or("");
    else EXPECT_EQ(reason.value_or("(not SLOW)"), c.reason);
  }
}

// Each program's model against the benchmarks' medians (bench/RESULTS.md, bench/results.csv): on
// the same workload, the principal's time times the method's ratio is at least the program's own
// (so a right program is never near the factor), and not so generous that a slow-down of the
// factor's size goes unseen (the expectation stays within 8 times the measured time).
TEST(MethodRatio, CoversTheBenchmarksMeasurementsWithoutHidingASlowDown) {
  const struct {
    const char* program;
    xc::Measures m;
    double its, principal;  // median CPU seconds on the workload
  } rows[] = {
      {"tips_set", {2000000, {}, {}}, 3.57, 0.339},               // 2,000,000 pairs, all sums distinct
      {"tips_quadratic", {62500, {}, {}}, 0.575, 0.0111},         // 62,500 pairs, all sums distinct
      {"buckets_nested", {55, {}, {}}, 1.83, 0.0963},             // 55 items, 200 random operations
      {"buckets_gridset", {55, {}, {}}, 1.08, 0.0963},
      {"buckets_keyset", {55, {}, {}}, 0.231, 0.0963},
      {"kettrix_segtree", {100000, {}, {}}, 0.285, 0.153},        // 1,000,000 random ranges
      {"kettrix_naive", {100000, 100000 + 64000LL * 100000, {}}, 0.630, 0.0235},  // 64,000 full-length ranges
      {"zentrofa_greedy", {{}, {}, 91625968981}, 0.380, 0.00585},  // an answer of 8,192 letters
      {"zentrofa_bisect", {{}, {}, INT64_MAX}, 0.126, 0.0591},
      {"zentrofa_bisect", {{}, {}, 3002399751580330}, 0.00439, 0.00938},  // 262,144 letters
  };
  for (const auto& r : rows) {
    const double expected = xc::Pace{"", r.principal, xc::method_ratio(row(r.program), r.m)}.expected();
    EXPECT_GE(expected, r.its) << r.program;
    EXPECT_LE(expected, 8 * r.its) << r.program;
  }
  EXPECT_EQ(xc::method_ratio(row("tips_sorted"), {1000, {}, {}}), 1);  // the principal against itself
}

// results.tsv: a counts record written before a verdict was added (no SLOW count) still merges,
// while a count that disagrees with the records is refused.
TEST(Results, MergesACountsRecordWithoutALaterVerdict) {
  char pattern[] = "/tmp/slowdown-test-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const std::string crosscheck = std::string(TOOL_DIR) + "/crosscheck";
  const Command run = shell(crosscheck + " --programs " + PROGRAM_DIR + " --task tips --tests 1 --results " + (dir / "shard").string());
  ASSERT_EQ(run.status, 0) << run.output;
  std::ifstream in(dir / "shard" / "results.tsv");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string field = "\tSLOW\t0";
  ASSERT_NE(text.find(field), std::string::npos) << text;
  const auto merged = [&](std::string bytes, const std::string& to) {
    bytes.replace(bytes.find(field), field.size(), to);
    std::ofstream(dir / "shard" / "results.tsv", std::ios::trunc) << bytes;
    return shell(crosscheck + " --merge " + (dir / "shard").string());
  };
  const Command older = merged(text, "");
  EXPECT_EQ(older.status, 0) << older.output;
  const Command wrong = merged(text, "\tSLOW\t1");
  EXPECT_EQ(wrong.status, 2) << wrong.output;
  EXPECT_NE(wrong.output.find("are not those of its test records"), std::string::npos) << wrong.output;
  fs::remove_all(dir);
}

// The planted slow-down (fault_standin.cpp, slow_down) as zentrofa_bisect on the goal 100,000: SLOW,
// with its reason, in both of its runs (a replay runs a SLOW program again, as a check does, with
// no --repeat); the run fails.
TEST(PlantedSlowDown, IsSlowWithItsReasonInAReplay) {
  char pattern[] = "/tmp/slowdown-test-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  fs::create_directory(dir / "bin");
  for (const std::string& name : programs::names_of(programs::Task::zentrofa))
    fs::create_symlink(name == "zentrofa_bisect" ? std::string(STANDIN_DIR) + "/fault_slow_down" : std::string(PROGRAM_DIR) + "/" + name,
                       dir / "bin" / name);
  std::ofstream(dir / "goal.in") << "100000\n";
  const Command run = shell(std::string(TOOL_DIR) + "/crosscheck --programs " + (dir / "bin").string() + " --task zentrofa --replay " +
                            (dir / "goal.in").string());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("zentrofa_bisect        exit 0"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" SLOW     "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("x what its method costs here: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(" s (zentrofa_blocks took "), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("FLAKY"), std::string::npos) << run.output;
  fs::remove_all(dir);
}

// A person's program is never SLOW, but its summary says where it took past the factor times the
// principal's time: the planted slow-down as one's own zentrofa program, right and within its
// own limit of 20 s.
TEST(PlantedSlowDown, IsToldToAPersonsProgramAgainstThePrincipal) {
  char pattern[] = "/tmp/slowdown-test-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  // The stand-in plays the program it is named after.
  fs::create_symlink(std::string(STANDIN_DIR) + "/fault_slow_down", dir / "zentrofa_bisect");
  const Command run = shell(std::string(TOOL_DIR) + "/crosscheck --programs " + PROGRAM_DIR + " --task zentrofa --program zentrofa_mine=" +
                            (dir / "zentrofa_bisect").string() + " --cpu-limit 20 --only zentrofa_blocks,zentrofa_mine --tests 60 --failures " +
                            (dir / "failures").string());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find(" SLOW: "), std::string::npos) << run.output;
  const std::size_t line = run.output.find("  zentrofa_mine: worst ");
  ASSERT_NE(line, std::string::npos) << run.output;
  const std::string text = run.output.substr(line, run.output.find('\n', line) - line);
  EXPECT_NE(text.find("x zentrofa_blocks's "), std::string::npos) << text;
  EXPECT_NE(text.find(", past the 20.0x that fails a program of the table as SLOW; under a 1 s limit: TIMEOUT on "), std::string::npos) << text;
  fs::remove_all(dir);
}

}  // namespace
