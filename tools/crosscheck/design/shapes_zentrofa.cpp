// zentrofa's named shapes: the limit shapes and the structured extremes of the task's opening.
#include "shapes.h"

namespace xc {

using tools::Random;

namespace {

// The highest score of N letters as a 64-bit goal (N <= 3,810,778).
std::int64_t highest(std::int64_t letters) { return static_cast<std::int64_t>(gen::highest_score(letters)); }

// The score of a later run of c letters, c(c+1)(c+2)/6: one block of the block construction.
std::int64_t block_score(std::int64_t c) { return c * (c + 1) * (c + 2) / 6; }

}  // namespace

// zentrofa: goals at and past each program's capacity and the blocks tables' end; the highest
// score of N letters and one above it; N at its capacity, past it and past 32 bits either way; the
// largest goal; a negative one.
const std::vector<Limit>& zentrofa_limits() {
  static const std::vector<Limit> limits = {
      {"goal 100", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 100)}; }},
      {"goal 101", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 101)}; }},
      {"goal 100,000", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 100000)}; }},
      {"goal 100,001", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 100001)}; }},
      {"goal at the tables' end", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, kBlocksReach - 1)}; }},
      {"goal past the tables", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, kBlocksReach)}; }},
      {"highest score of N letters",
       [](std::uint64_t s, Random& r) {
         const std::int64_t n = r.between(2, 3000);
         return TestParams{goal_of(s, highest(n), n)};
       }},
      {"one above the highest score of N letters",
       [](std::uint64_t s, Random& r) {
         const std::int64_t n = r.between(2, 3000);
         return TestParams{goal_of(s, highest(n) + 1, n)};
       }},
      {"highest score of 100,009 letters", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(100009), 100009)}; }},
      {"one above the highest score of 100,009 letters",
       [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(100009) + 1, 100009)}; }},
      {"highest score of 100,010 letters", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(100010), 100010)}; }},
      {"goal 2^63 - 1, the fewest letters that reach it", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, INT64_MAX, kLettersFor63)}; }},
      {"goal near 2^63 - 1", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, INT64_MAX - r.between(1, 1 << 20))}; }},
      {"bound 2^31 - 1", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, r.between(0, 1000000), kInt32Max)}; }},
      {"bound 2^31, past 32 bits", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, r.between(0, 1000), kInt32Max + 1)}; }},
      {"bound -2^31 - 1, past 32 bits", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, r.between(1, 1000), std::int64_t{INT32_MIN} - 1)}; }},
      {"goal 1, bound 1", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 1, 1)}; }},
      {"goal -1", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, -1)}; }},
  };
  return limits;
}

// zentrofa: goals 0 and 1 (with a bound they fill exactly, and with the lowest bound), the lowest
// goal; a block's score and one either side; an answer that fills its bound exactly; the highest
// score of 1,024, 65,536 and 131,072 letters at that bound.
// The formulas the zentrofa programs compute, and where an intermediate value first passes 31, 32,
// 63 and 64 bits (the formula edges below take each size and one either side):
//   k(k+1)(k+2), over 6 the score T(k) of a first run of k + 1 letters (zentrofa_blocks' tables and
//     its exact first block past them, zentrofa_sampler's pieces, zentrofa_bisect's run weights)
//     and, at k = N - 1, the highest score of N letters (zentrofa_sampler's bound check): passes
//     2^31 at k = 1,290, 2^32 at 1,625, 2^63 at 2,097,152, 2^64 at 2,642,245. Goal T(k) with
//     bound k + 1 is one run of k + 1 letters; T(k) + 1 is past the highest score of k + 1 letters
//     (the length-bounded program refuses, the others answer).
//   6 G, the cube root estimate of zentrofa_blocks' first block past its tables: passes 2^63 at
//     G = 1,537,228,672,809,129,302 and 2^64 at 3,074,457,345,618,258,603 (below the tables'
//     end, 2^31 and 2^32, it is not computed).
//   pi(i) z(i), one term of the score (every program that rescores its answer) and (k - i)(i + d)
//     of zentrofa_bisect's weights: within one run of L letters 'a' the largest term is
//     floor(L/2) ceil(L/2), past 2^31 at L = 92,682 and 2^32 at L = 131,072 (goal T(L - 1), bound
//     L); it never reaches 2^63 (L <= 3.8 million). The score's sum passes 2^63 only past the
//     largest goal: "goal 2^63 - 1" above.
// Those at 2^63 and 2^64 are costly: answers of 2 to 2.6 million letters, and the sampler's search.
void add_formula_edges(std::vector<Limit>& t) {
  const auto goal_edge = [&t](const std::string& label, std::int64_t goal, std::optional<std::int64_t> bound, bool costly) {
    t.push_back({label, [goal, bound](std::uint64_t s, Random&) { return TestParams{goal_of(s, goal, bound)}; }, costly});
  };
  const std::pair<int, std::int64_t> cubes[] = {{31, 1290}, {32, 1625}, {63, 2097152}, {64, 2642245}};
  for (const auto& [bits, first] : cubes) {
    const std::string head = "formula edge: k(k+1)(k+2) passes 2^" + std::to_string(bits) + " at k = " + grouped(first) + ": ";
    for (std::int64_t k = first - 1; k <= first + 1; ++k)
      goal_edge(head + "goal T(" + grouped(k) + "), bound k + 1", static_cast<std::int64_t>(gen::highest_score(k + 1)), k + 1, bits > 32);
    goal_edge(head + "goal T(" + grouped(first) + ") + 1, bound k + 1", static_cast<std::int64_t>(gen::highest_score(first + 1)) + 1,
              first + 1, bits > 32);
  }
  const std::pair<int, std::int64_t> sixes[] = {{63, 1537228672809129302}, {64, 3074457345618258603}};
  for (const auto& [bits, first] : sixes)
    for (std::int64_t goal = first - 1; goal <= first + 1; ++goal)
      goal_edge("formula edge: 6 G passes 2^" + std::to_string(bits) + " at G = " + grouped(first) + ": goal " + grouped(goal), goal,
                std::nullopt, true);
  const std::pair<int, std::int64_t> terms[] = {{31, 92682}, {32, 131072}};
  for (const auto& [bits, first] : terms)
    for (std::int64_t letters = first - 1; letters <= first + 1; ++letters)
      goal_edge("formula edge: pi(i) z(i) passes 2^" + std::to_string(bits) + " in a run of " + grouped(first) + " letters: goal T(" +
                    grouped(letters - 1) + "), bound " + grouped(letters),
                highest(letters), letters, false);
}

const std::vector<Limit>& zentrofa_extremes() {
  static const std::vector<Limit> table = [] {
  std::vector<Limit> t = {
      {"goal 0", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 0)}; }},
      {"goal 0, bound 0", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 0, 0)}; }},
      {"goal 0, bound -2^31", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 0, INT32_MIN)}; }},
      // A goal that needs letters, so that the lowest bound itself is read and compared.
      {"goal 1, bound -2^31", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 1, INT32_MIN)}; }},
      {"goal 1", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 1)}; }},
      {"goal 1, bound 2", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, 1, 2)}; }},
      {"goal -2^63", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, INT64_MIN)}; }},
      {"a block's score", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, block_score(r.between(2, 3000)))}; }},
      {"one below a block's score", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, block_score(r.between(2, 3000)) - 1)}; }},
      {"one above a block's score", [](std::uint64_t s, Random& r) { return TestParams{goal_of(s, block_score(r.between(2, 3000)) + 1)}; }},
      {"an answer that fills the bound exactly",
       [](std::uint64_t s, Random& r) {
         const std::int64_t goal = r.between(1000, 1000000000);
         return TestParams{goal_of(s, goal, gen::block_construction_length(goal))};
       }},
      {"highest score of 1,024 letters, bound 1,024", [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(1024), 1024)}; }},
      {"highest score of 65,536 letters, bound 65,536",
       [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(65536), 65536)}; }, true},
      {"highest score of 131,072 letters, bound 131,072",
       [](std::uint64_t s, Random&) { return TestParams{goal_of(s, highest(131072), 131072)}; }, true},
  };
  add_formula_edges(t);
  return t;
  }();
  return table;
}
}  // namespace xc
