// The benchmark's own arithmetic: the growth-exponent fit and the models whose slopes the measured
// exponents are judged against. A wrong model flags a sound program or hides a slow one, and
// nothing else would notice. And its catalogue: a program left without models would go unmeasured.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "bench.h"
#include "fit.h"
#include "programs.h"
#include "report_parts.h"

namespace {

using bench::log_log_slope;

TEST(Fit, RecoversTheExponentOfAPowerLaw) {
  for (double k : {0.0, 1.0, 2.0, 0.5}) {
    std::vector<double> x{1000, 2000, 4000, 8000}, y;
    for (double v : x) y.push_back(3e-6 * std::pow(v, k));
    EXPECT_NEAR(log_log_slope(x, y), k, 1e-12) << "k = " << k;
  }
}

TEST(Fit, LocalSlopeOfNLogNLiesAboveOne) {
  std::vector<double> x{250000, 500000, 1000000, 2000000}, y;
  for (double v : x) y.push_back(v * std::log2(v));
  const double slope = log_log_slope(x, y);
  EXPECT_GT(slope, 1.04);
  EXPECT_LT(slope, 1.08);
}

TEST(Fit, MedianAndSpread) {
  EXPECT_DOUBLE_EQ(bench::median({3, 1, 2}), 2);
  EXPECT_DOUBLE_EQ(bench::median({4, 1, 3, 2}), 2.5);
  EXPECT_DOUBLE_EQ(bench::spread({1, 2, 3}), 1.0);  // (3 − 1) / 2
  EXPECT_DOUBLE_EQ(bench::spread({5}), 0);
}

// A tips series whose cost model is linear in the size: times[e][p] is entry e's one run at point
// p (0: no run), idle[p] the idle program's run beside it.
struct SeriesFixture {
  bench::Series series;
  bench::SeriesResult result;
  SeriesFixture(const std::vector<double>& sizes, const std::vector<std::string>& programs,
                const std::vector<std::vector<double>>& times, const std::vector<double>& idle) {
    series.id = "tips-test";
    series.task = "tips";
    series.title = "tips: test";
    series.size_name = "n (pairs)";
    for (double n : sizes) {
      bench::Workload w;
      w.task = "tips";
      w.size = n;
      w.pairs = static_cast<int64_t>(n);
      series.points.push_back(w);
    }
    for (const std::string& p : programs)
      series.entries.push_back({p, {"linear", [](const bench::Workload& w) { return w.size; }}});
    result.series = &series;
    result.workloads = series.points;
    result.cells.assign(programs.size(), std::vector<bench::Measurement>(sizes.size()));
    result.notes.assign(programs.size(), std::vector<std::string>(sizes.size()));
    result.idle.assign(sizes.size(), {});
    for (std::size_t p = 0; p < sizes.size(); ++p) {
      result.idle[p].cpu = {idle[p]};
      for (std::size_t e = 0; e < programs.size(); ++e) {
        if (times[e][p] <= 0) continue;
        result.cells[e][p].program = programs[e];
        result.cells[e][p].cpu = {times[e][p]};
        result.cells[e][p].peak = {4096};
      }
    }
  }
};

// The machine was busy when the run started (the idle program took 30 ms) and quiet later (4 to
// 6 ms beside the points). Judged against the start's floor no point of a linear program would
// be fitted; against the idle run beside each, the points at least 4 times their own floor are,
// and the time above that floor grows exactly linearly.
TEST(Verdict, JudgesEachPointAgainstTheIdleRunBesideIt) {
  const std::vector<double> sizes{100000, 200000, 400000, 800000}, idle{0.004, 0.005, 0.004, 0.006};
  std::vector<double> linear;
  for (std::size_t p = 0; p < sizes.size(); ++p) linear.push_back(idle[p] + 1e-7 * sizes[p]);
  const SeriesFixture f(sizes, {"tips_sorted"}, {linear}, idle);
  bench::RunInfo info;
  info.floor_fastest = 0.030;
  info.floor_peak = 4096;

  const bench::Verdict v = bench::judge(f.result, 0, info);
  ASSERT_TRUE(v.fitted) << v.fit_range;
  EXPECT_NEAR(v.measured, 1.0, 1e-9);
  EXPECT_EQ(v.fit_range, "200,000 … 800,000");  // 14 ms at 100,000 lies within 4 × 4 ms
}

// A program with fewer than three sizes is drawn as points and its legend says how many; the others
// as lines; each legend gives the cost its method states; the idle program's line follows its
// column, the last.
TEST(Plot, ShortSeriesAreDrawnAsPointsAndTheIdleLineFollowsEachSize) {
  const std::vector<double> sizes{1000, 2000, 4000};
  const SeriesFixture f(sizes, {"tips_sorted", "tips_set", "tips_quadratic", "baseline_tips"},
                        {{0.01, 0.02, 0.04}, {0.01, 0.02, 0}, {0.01, 0, 0}, {0, 0, 0}}, {0.001, 0.002, 0.001});
  const std::string plot = bench::plot_command(f.result);
  EXPECT_NE(plot.find("using 1:2 with linespoints lw 2 pt 7 ps 0.6 title \"tips_sorted: linear\""), std::string::npos) << plot;
  EXPECT_NE(plot.find("using 1:3 with points"), std::string::npos) << plot;
  EXPECT_NE(plot.find("\"tips_set (2 sizes): linear\""), std::string::npos) << plot;
  EXPECT_NE(plot.find("using 1:4 with points"), std::string::npos) << plot;
  EXPECT_NE(plot.find("\"tips_quadratic (1 size): linear\""), std::string::npos) << plot;
  EXPECT_EQ(plot.find("using 1:5"), std::string::npos) << "no line for a program that never ran\n" << plot;
  EXPECT_NE(plot.find("using 1:6 with lines"), std::string::npos) << plot;
  EXPECT_NE(plot.find("idle program (1.0–2.0 ms)"), std::string::npos) << plot;
}

int64_t letters(const std::vector<int64_t>& runs) { return std::accumulate(runs.begin(), runs.end(), int64_t{0}); }

// The run decompositions the zentrofa methods are documented to produce.
TEST(ZentrofaModel, BlockRunsOfDocumentedGoals) {
  EXPECT_EQ(bench::block_runs(0), std::vector<int64_t>{});
  EXPECT_EQ(bench::block_runs(100), (std::vector<int64_t>{8, 3, 2, 1, 1}));
  EXPECT_EQ(bench::block_runs(84), (std::vector<int64_t>{8}));
  const auto largest = bench::block_runs(20834208345500055);
  EXPECT_EQ(largest, (std::vector<int64_t>{500006, 9084, 551, 84, 20, 8, 2}));
  EXPECT_EQ(letters(largest) + static_cast<int64_t>(largest.size()), 509762);  // with one separator per run
}

TEST(ZentrofaModel, BisectRunsStopAtTheLongestRun) {
  double steps = 0;
  EXPECT_EQ(bench::bisect_runs(1000000000000000000, &steps),
            (std::vector<int64_t>{1817120, 18040, 804, 105, 23, 5}));
  EXPECT_GT(steps, 6 * 20 * 1000.0);  // about 21 probes per run
  const auto most = bench::bisect_runs(INT64_MAX, nullptr);
  EXPECT_EQ(most, (std::vector<int64_t>{1999999, 1999999, 1999999, 1999999, 1999999, 1999999, 1943434, 19669, 851,
                                        61, 20, 5}));
  EXPECT_EQ(letters(most) + static_cast<int64_t>(most.size()) - 1, 13964045);
  EXPECT_EQ(bench::bisect_runs(9, nullptr), (std::vector<int64_t>{3, 2, 1}));
  EXPECT_EQ(bench::bisect_runs(19, nullptr), (std::vector<int64_t>{4, 2, 2, 1}));
}

TEST(ZentrofaModel, GoalForLettersGivesThatManyLetters) {
  for (int64_t l : {int64_t{8}, int64_t{1} << 16, int64_t{1999999}, int64_t{1} << 21, int64_t{1} << 23}) {
    const int64_t g = bench::goal_for_letters(l);
    ASSERT_GT(g, 0) << l;
    EXPECT_EQ(letters(bench::bisect_runs(g, nullptr)), l) << l;
    if (l <= 1999999) {
      EXPECT_EQ(bench::block_runs(g), std::vector<int64_t>{l}) << l;
    }
  }
}

// The largest-set cycle reaches 19,285 members; the memory models read the most alive at once.
TEST(BucketsModel, FollowsTheReachableSetToItsLargestSize) {
  const auto path = std::filesystem::temp_directory_path() / "bench_test_buckets.in";
  {
    std::ofstream in(path);
    in << "55 180\n";
    for (int c = 1; c <= 3; ++c)
      for (int i = 0; i < (c == 3 ? 19 : 18); ++i) in << c << ' ';
    in << '\n';
    for (int c = 1; c <= 3; ++c)
      for (int i = 0; i < (c == 3 ? 19 : 18); ++i) in << c << ' ';
    in << '\n';
    const int ops[6][2] = {{1, 2}, {2, 1}, {2, 3}, {3, 2}, {1, 3}, {3, 1}};
    for (int j = 0; j < 180; ++j) in << ops[j % 6][0] << ' ' << ops[j % 6][1] << '\n';
  }
  bench::Workload w;
  w.task = "buckets";
  w.path = path.string();
  ASSERT_TRUE(bench::derive_parameters(w));
  std::filesystem::remove(path);
  EXPECT_EQ(w.largest_set, 19285);
  EXPECT_GT(w.most_members, 2 * 19285.0);
  EXPECT_LE(w.most_members, 3 * 19285.0);
  EXPECT_GT(w.set_work, 90 * 19285.0 * 3);
}

// Memory models are checked when the catalogue compiles; the cost models and the programs each
// series and fixed workload names only when the tables are built, as here and at the start of a run.
TEST(Catalogue, EveryProgramHasItsModelsInBothModes) {
  EXPECT_EQ(bench::catalogue_gap(), "");
  std::size_t baselines = 0;
  for (const bench::Program& p : bench::programs()) {
    if (p.baseline) {
      ++baselines;
    } else {
      EXPECT_NE(programs::find_program(p.name), nullptr) << p.name;
    }
  }
  EXPECT_EQ(bench::programs().size(), std::size(programs::kPrograms) + 4);
  EXPECT_EQ(baselines, 4u);  // one per task
}

}  // namespace
