// The workloads of the benchmark: the series of doubling workloads with the cost each method
// states there, the fixed workloads and the profiled ones. Their programs are named as in
// tools/programs.h and checked against it before a run (catalogue_gap).
//
// A cost model counts the method's dominant steps for one workload (comparisons of a sort, letters
// scored, summation steps, set operations); only its growth matters. The exponent it predicts over
// a range of sizes is the least-squares slope of log(work) against log(size) over the same points
// as the measured slope, so "n log n" is compared with its local slope (about 1.05 to 1.1), not 1.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "bench.h"
#include "programs.h"

namespace bench {
namespace {

double log2p(double x) { return std::log2(std::max(x, 2.0)); }
double num(int64_t v) { return static_cast<double>(v); }

// ---- zentrofa answer lengths ----
double greedy_letters(const Workload& w) { return std::max(0.0, blocks_letters(w.goal) - 1); }
double bisect_work(const Workload& w) {
  double steps = 0, letters = 0;
  const auto runs = bisect_runs(w.goal, &steps);
  for (int64_t r : runs) letters += num(r) + 1;
  return steps + letters;
}

// ---- cost models (steps) ----
double set_steps(const Workload& w) { return w.set_work; }
double buckets_tokens(const Workload& w) { return 2 + 2 * num(w.items) + 2 * num(w.ops); }
double blocks_work(const Workload& w) {
  // Two tables filled, the scans (about one entry per letter of each run), the answer scored.
  return 2 * 500007.0 + 2 * blocks_letters(w.goal);
}
double greedy_work(const Workload& w) {
  const double l = greedy_letters(w);
  return 1 + l * l;  // two scorings per letter, of strings up to L letters
}
double sampler_work(const Workload& w) { return 1 + 2 * num(w.bound); }  // N − 1 pieces tried, N letters
double constant_work(const Workload&) { return 1; }
double n_log_n_pairs(const Workload& w) { return num(w.pairs) * log2p(num(w.pairs)); }
double n_log_d_pairs(const Workload& w) { return num(w.pairs) * log2p(num(std::min(w.distinct, w.pairs)) + 1); }
// First-occurrence scans: n(n − 1)/2 comparisons when all sums differ, about n·d with d distinct.
double quadratic_scans(const Workload& w) { return num(w.pairs) * num(std::min(w.distinct, w.pairs)); }
double tips_tokens(const Workload& w) { return 1 + 2 * num(w.pairs); }
double kettrix_covered(const Workload& w) {
  const double n = num(w.n), q = num(w.q);
  if (w.shape == "full") return q * n;
  if (w.shape == "point") return q;
  return q * (n + 2) / 3;  // l and r two uniform positions, ordered
}
double diff_work(const Workload& w) { return 2 * num(w.n) * log2p(num(w.n)) + num(w.q); }
double segtree_work(const Workload& w) { return (num(w.n) + num(w.q)) * log2p(num(w.n)) + num(w.n) * log2p(num(w.n)); }
double naive_work(const Workload& w) { return 2 * num(w.n) * log2p(num(w.n)) + kettrix_covered(w); }
double kettrix_tokens(const Workload& w) { return 2 + num(w.n) + 2 * num(w.q); }

std::string with_commas(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// ---- workloads ----
Workload buckets_workload(int64_t items, int64_t ops, const std::string& shape, double size, int64_t seed = 1) {
  Workload w;
  w.task = "buckets";
  w.items = shape == "largest" ? 55 : items;
  w.ops = ops;
  w.shape = shape;
  w.size = size;
  w.generator = {"gen_buckets", "--seed", std::to_string(seed), "--items", std::to_string(w.items), "--ops",
                 std::to_string(ops), "--shape", shape};
  w.label = shape == "largest" ? "largest set (55 items), " + with_commas(ops) + " operations"
                               : with_commas(w.items) + " items, " + with_commas(ops) + " random operations";
  return w;
}

Workload zentrofa_workload(int64_t goal, int64_t bound, double size, const std::string& label) {
  Workload w;
  w.task = "zentrofa";
  w.goal = goal;
  w.bound = bound;
  w.size = size;
  w.text = std::to_string(goal) + " " + std::to_string(bound) + "\n";
  w.label = label;
  return w;
}

Workload tips_workload(int64_t pairs, int64_t distinct, double size) {
  Workload w;
  w.task = "tips";
  w.pairs = pairs;
  w.distinct = distinct;
  w.size = size;
  const bool all = distinct >= pairs;
  w.shape = all ? "distinct" : "random";
  w.generator = {"gen_tips", "--seed", "1", "--pairs", std::to_string(pairs), "--shape", w.shape};
  if (!all) {
    w.generator.push_back("--distinct");
    w.generator.push_back(std::to_string(distinct));
  }
  w.label = with_commas(pairs) + " pairs, " + (all ? "all sums distinct" : with_commas(distinct) + " distinct sums");
  return w;
}

Workload kettrix_workload(int64_t n, int64_t q, const std::string& shape, double size) {
  Workload w;
  w.task = "kettrix";
  w.n = n;
  w.q = q;
  w.shape = shape;
  w.size = size;
  w.generator = {"gen_kettrix", "--seed", "1", "--n", std::to_string(n), "--q", std::to_string(q), "--shape", shape};
  w.label = "n = " + with_commas(n) + ", q = " + with_commas(q) + (shape == "full" ? " full-length" : " " + shape) +
            " ranges";
  return w;
}

// Sizes base · 2^j for j = 0 … count − 1.
std::vector<int64_t> doubling(int64_t base, int count) {
  std::vector<int64_t> sizes;
  for (int j = 0; j < count; ++j) sizes.push_back(base << j);
  return sizes;
}

constexpr double kNoLimit = std::numeric_limits<double>::infinity();

const CostModel kSetMethod{"O(k log k) per operation, k candidates (linear in m for a full set)", set_steps};
const CostModel kBucketsRead{"linear in the tokens read", buckets_tokens};
const CostModel kConstant{"constant", constant_work};

// buckets, the largest-set cycle: the set grows for ~90 operations, then every operation expands
// about 19,285 members. The series starts once the set is full, so that the cost per operation is
// settled and the time linear in m; the cost model follows the actual set sizes. buckets, three
// items: tiny sets, the cost is reading and a constant per operation.
Series buckets_series(bool quick, bool largest) {
  Series s = largest ? Series{"buckets-largest", "buckets", "buckets: the largest-set cycle (55 items), m operations",
                              "m (operations)", {}, {}, {}}
                     : Series{"buckets-3items", "buckets", "buckets: 3 items, m random operations", "m (operations)", {}, {}, {}};
  const std::vector<int64_t> sizes = largest ? doubling(quick ? 4 : 96, quick ? 3 : 6)
                                             : doubling(quick ? 1000 : 25000, quick ? 3 : 7);
  for (int64_t m : sizes)
    s.points.push_back(largest ? buckets_workload(55, m, "largest", num(m)) : buckets_workload(3, m, "random", num(m)));
  for (const std::string& p : programs::names_of(programs::Task::buckets)) s.entries.push_back({p, kSetMethod});
  s.entries.push_back({"baseline_buckets", kBucketsRead});
  s.caption = largest ? "Each operation expands the full set (about 19,285 configurations): linear in m, each method at its own cost per member"
                      : "Sets of a few members: reading the input and a constant per operation";
  return s;
}

// zentrofa: goals whose answer is one run of L letters 'a' (for the bisection method past
// 1,999,999 letters: full runs and one shorter run), L doubling.
Series zentrofa_series(bool quick) {
  Series s{"zentrofa-length", "zentrofa", "zentrofa: goals whose answer has L letters", "L (answer letters)", {}, {}, {}};
  for (int j = 3; j <= (quick ? 5 : 23); ++j) {
    const int64_t letters = int64_t{1} << j;
    const int64_t g = goal_for_letters(letters);
    s.points.push_back(zentrofa_workload(g, std::min<int64_t>(letters, 100009), num(letters),
                                         "G = " + with_commas(g) + " (L = " + with_commas(letters) + ")"));
  }
  s.entries = {
      {"zentrofa_blocks", {"tables (1,000,014 entries) + linear in L", blocks_work}, num(int64_t{1} << 18)},
      {"zentrofa_greedy_100", {"quadratic in L", greedy_work}, 8},
      {"zentrofa_greedy_100k", {"quadratic in L", greedy_work}, 64},
      {"zentrofa_greedy", {"quadratic in L", greedy_work}},
      {"zentrofa_greedy_twin", {"quadratic in L", greedy_work}},
      // Below 1,999,999 letters the answer is one run whose bisection sums about 2·10^6 terms
      // whatever L is; past it both the summations and the letters grow with the number of
      // full runs, linearly in L: the exponent is fitted there.
      {"zentrofa_bisect", {"~21 summations of ≤ k terms per run + linear in L", bisect_work}, kNoLimit, 2097152},
      {"zentrofa_sampler", {"linear in N (= L)", sampler_work}, 65536},
      {"baseline_zentrofa", kConstant},
  };
  s.caption = "The greedy methods score their answer letter by letter (quadratic in L); blocks fill two tables once, then are linear";
  return s;
}

Series tips_series(bool quick, bool distinct) {
  Series s{distinct ? "tips-distinct" : "tips-1000", "tips",
           distinct ? "tips: n pairs, all sums distinct" : "tips: n pairs, 1,000 distinct sums", "n (pairs)", {}, {}, {}};
  // 15,625 · 2^j pairs for j = −2 … 7 (3,906 … 2,000,000), so that the quadratic scan has
  // points enough within the time cap.
  std::vector<int64_t> sizes = quick ? doubling(1000, 3) : std::vector<int64_t>{3906, 7812};
  if (!quick)
    for (int64_t n : doubling(15625, 8)) sizes.push_back(n);
  for (int64_t n : sizes) s.points.push_back(tips_workload(n, distinct ? n : 1000, num(n)));
  s.entries = {
      {"tips_sorted", {"n log n", n_log_n_pairs}},
      {"tips_set", {distinct ? "n log n (d = n)" : "n log d (d = 1,000: linear)", n_log_d_pairs}},
      // A comparison of the scan is a small fraction of reading a pair, so below ~15,000 pairs
      // the linear reading still weighs: the quadratic order is fitted from there on.
      {"tips_quadratic", {distinct ? "quadratic" : "n·d (linear for fixed d)", quadratic_scans}, kNoLimit,
       quick || !distinct ? 0.0 : 15625.0},
      {"baseline_tips", {"linear", tips_tokens}},
  };
  s.caption = distinct ? "All sums distinct: tips_set's tree of n nodes outgrows the caches, each insertion a chain of cache misses"
                       : "1,000 distinct sums: tips_set's tree stays in the caches (linear); the scan compares each pair with 1,000 sums";
  return s;
}

// kettrix, random ranges, n = q / 10 growing with q up to 100,000.
Series kettrix_random_series(bool quick) {
  Series s{"kettrix-random", "kettrix", "kettrix: q random ranges, n = q / 10", "q (ranges)", {}, {}, {}};
  for (int64_t q : doubling(quick ? 1000 : 31250, quick ? 3 : 6))
    s.points.push_back(kettrix_workload(q / 10, q, "random", num(q)));
  s.entries = {
      {"kettrix_diff", {"n log n + q", diff_work}},
      {"kettrix_segtree", {"(n + q) log n", segtree_work}},
      // Here reading the ranges and the q·n/3 increments both weigh, so no single order holds
      // over the sizes it reaches; it is shown for contrast and judged in the full-range series.
      {"kettrix_naive", {"n log n + total range length (≈ qn/3: quadratic here)", naive_work}, kNoLimit, 0,
       "reading and increments both weigh here; judged on full-length ranges"},
      {"baseline_kettrix", {"linear", kettrix_tokens}},
  };
  s.caption = "Random ranges: sorting the values weighs for all; the naive method also adds along every range (about qn/3)";
  return s;
}

// kettrix, full-length ranges over n = 100,000: the naive method's q·n increments.
Series kettrix_full_series(bool quick) {
  const int64_t n = quick ? 1000 : 100000;
  Series s{"kettrix-full", "kettrix", "kettrix: n = " + with_commas(n) + ", q full-length ranges", "q (ranges)", {}, {}, {}};
  for (int64_t q : doubling(quick ? 10 : 250, quick ? 3 : 9)) s.points.push_back(kettrix_workload(n, q, "full", num(q)));
  s.entries = {
      {"kettrix_diff", {"n log n + q", diff_work}},
      {"kettrix_segtree", {"(n + q) log n", segtree_work}},
      // An increment is a small fraction of a sort step (the loop adds to many counts at once),
      // so the q·n increments outweigh reading and sorting the values only from q ≈ 8,000 on:
      // the exponent is fitted there.
      {"kettrix_naive", {"n log n + q·n", naive_work}, kNoLimit, quick ? 0.0 : 8000.0},
      {"baseline_kettrix", {"linear", kettrix_tokens}},
  };
  s.caption = "Full-length ranges: the naive method adds n counts per range (q·n); for the others a range costs the same whatever its length";
  return s;
}

}  // namespace

std::vector<Series> make_series(bool quick) {
  return {buckets_series(quick, true), buckets_series(quick, false), zentrofa_series(quick),
          tips_series(quick, true),    tips_series(quick, false),    kettrix_random_series(quick),
          kettrix_full_series(quick)};
}

std::vector<FixedCase> make_fixed_cases(bool quick) {
  // Quick mode keeps every case but shrinks it, so that CI exercises the same paths in seconds.
  const int64_t k = quick ? 1000 : 1;  // divisor of the large counts
  std::vector<FixedCase> all;
  std::vector<std::string> buckets_all = programs::names_of(programs::Task::buckets);
  buckets_all.push_back("baseline_buckets");
  all.push_back({buckets_workload(55, quick ? 9 : 90, "largest", 0), buckets_all});
  all.push_back({buckets_workload(55, quick ? 20 : 200, "random", 0), buckets_all});
  all.push_back({buckets_workload(3, 200000 / k, "random", 0), buckets_all});

  auto zentrofa = [&](int64_t g, int64_t bound, const std::vector<std::string>& names) {
    all.push_back({zentrofa_workload(g, bound, 0, "G = " + with_commas(g) + (bound != 0 ? ", N = " + with_commas(bound) : "")),
                   names});
  };
  if (quick) {
    zentrofa(1000000, 0, {"zentrofa_blocks", "zentrofa_bisect", "zentrofa_greedy", "baseline_zentrofa"});
    zentrofa(3, 5, {"zentrofa_sampler"});
  } else {
    zentrofa(20834208345500055, 0, {"zentrofa_blocks", "baseline_zentrofa"});
    zentrofa(INT64_MAX, 0, {"zentrofa_blocks", "zentrofa_bisect"});
    zentrofa(1000000000000000000, 0, {"zentrofa_bisect"});
    zentrofa(1000000000, 0, {"zentrofa_greedy"});
    zentrofa(1000000000000, 0, {"zentrofa_greedy"});
    zentrofa(1000000000, 100009, {"zentrofa_sampler"});
    zentrofa(3, 5, {"zentrofa_sampler"});
  }

  all.push_back({tips_workload(2000000 / k, 2000000 / k, 0), {"tips_sorted", "tips_set", "baseline_tips"}});
  all.push_back({tips_workload(2000000 / k, 1000, 0), {"tips_sorted", "tips_set", "baseline_tips"}});
  all.push_back({tips_workload(20000 / (quick ? 100 : 1), 20000 / (quick ? 100 : 1), 0), {"tips_quadratic", "baseline_tips"}});
  all.push_back({tips_workload(40000 / (quick ? 100 : 1), 40000 / (quick ? 100 : 1), 0), {"tips_quadratic", "baseline_tips"}});

  all.push_back({kettrix_workload(100000 / k, 1000000 / k, "random", 0), {"kettrix_diff", "kettrix_segtree", "baseline_kettrix"}});
  all.push_back({kettrix_workload(100000 / k, 1000 / (quick ? 100 : 1), "full", 0), {"kettrix_naive", "baseline_kettrix"}});
  all.push_back({kettrix_workload(100000 / k, 10000 / (quick ? 100 : 1), "full", 0), {"kettrix_naive", "baseline_kettrix"}});
  return all;
}

std::vector<FixedCase> make_profile_cases() {
  std::vector<FixedCase> all;
  all.push_back({buckets_workload(55, 90, "largest", 0), {"buckets_packed"}});
  all.push_back({zentrofa_workload(20834208345500055, 0, 0, "G = 20,834,208,345,500,055"), {"zentrofa_blocks"}});
  all.push_back({zentrofa_workload(1000000000, 0, 0, "G = 1,000,000,000"), {"zentrofa_greedy"}});
  all.push_back({zentrofa_workload(1000000000000000000, 0, 0, "G = 1,000,000,000,000,000,000"), {"zentrofa_bisect"}});
  // At its documented workloads the sampler's work is smaller than the process start; a goal that
  // its bounded construction cannot fit in 11 letters sends it to the random search.
  all.push_back({zentrofa_workload(38, 11, 0, "G = 38, N = 11 (random search)"), {"zentrofa_sampler"}});
  all.push_back({tips_workload(500000, 500000, 0), {"tips_sorted"}});
  all.push_back({kettrix_workload(100000, 250000, "random", 0), {"kettrix_diff"}});
  return all;
}

}  // namespace bench
