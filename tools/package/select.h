// Choosing a package's tests: the bundled examples, the designed tests of the cross-checker's
// design (structured extremes, formula edges, limit shapes), the faults the project knows of a
// program answering valid input, and the greedy cover that adds the fewest random tests of the same
// seed until every fault fails on some secret test. Every test is held in a contest's form
// (contest.h): canonical bytes within the contest's bounds; the designed tests of the lenient input
// forms, and those past the bounds that cannot be brought inside them, are left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "package.h"

namespace package {

// A package's bounds: tests and bytes (inputs and answers of data/ together), and its memory limit.
inline constexpr std::size_t kMostTests = 150;
inline constexpr std::int64_t kMostBytes = std::int64_t{200} << 20;
inline constexpr std::int64_t kMemoryMib = 256;
// The flaky fault fails a run with a chance of 43 in 256: enough secret tests that it passes them
// all with a chance below one in a thousand (40 tests: 6.4e-4).
inline constexpr double kFlakyMiss = 1e-3;

// The faults a judge can see on valid input for `task` (the stand-ins of kinds that need a
// malformed input, a file or the programs' own words are not among them: README says why).
const std::vector<Fault>& faults_of(Task task);

// The faults of faults_of(task) that fail on `text`, whose right answer is `answer` (its tokens; for
// zentrofa any answer of the goal, unused). The flaky fault is never listed: it fails by chance.
std::vector<int> faults_caught(Task task, const std::string& text, const std::string& answer);

// A designed test the package leaves out, and why: {"input form: tabs", "a lenient input form"},
// {"limit: n = 100,498", "n 100498 is outside 0..100000"}.
struct LeftOut {
  std::string label;
  std::string why;
};

// The bundled examples of `task` in their contest form, in name order, with their answers from
// NAME.ans (zentrofa: none, filled in later). An example outside the contest's bounds is left out,
// and named in `left_out` ("bundled example NAME", why) when given; one the programs must refuse
// is no contest input, and left out unnamed.
std::vector<Test> sample_tests(Task task, const std::string& examples_dir, std::vector<LeftOut>* left_out = nullptr);

// Every named shape of the task's opening in its contest form (contest_form), in stream order. A
// shape every program refuses stays out silently (the validator's own tests hold it); a lenient
// input form, and a valid shape past the contest's bounds, go into `left_out` when given.
std::vector<Test> designed_tests(Task task, std::uint64_t seed, std::vector<LeftOut>* left_out = nullptr);

// The first `count` random tests of the task's stream after its opening (the size levels), those
// within the contest's bounds, in their contest form.
std::vector<Test> random_tests(Task task, std::uint64_t seed, long count);

// Tests for the bounds no test of `secret` reaches yet (contest::field_extremes): for each bounded
// field its lower and its upper bound: the values at both ends in a few hand-written lines, the
// counts at their upper bounds from the task's generator, each added only when it reaches a bound
// still unreached. Throws std::runtime_error when a bound stays unreached.
std::vector<Test> bound_tests(Task task, std::uint64_t seed, const std::vector<Test>& secret);

// Removes every test whose bytes an earlier one has: secret tests after the first of their bytes,
// then the samples that equal a secret test or an earlier sample (a secret test keeps the faults it
// catches; a sample is only shown).
void drop_repeats(std::vector<Test>& samples, std::vector<Test>& secret);

// The shape that separates a method of `program`'s cost class from the principal's, when the
// designed tests hold none, at the contest's upper bounds: tips n = 1,000,000 distinct sums
// (quadratic), kettrix 100,000 positions under 1,000,000 ranges of the whole array (range length),
// zentrofa the goal 2^63 - 1 (greedy); nothing for the others. A larger constant (buckets' grid
// methods, 3 to 7 times the keyset method's time) has none: no whole-second limit keeps it past
// the limit times the margin at every speed of the machine, and the packager accepts it.
std::optional<Test> separating_test(const Program& program, std::uint64_t seed);

// A test built for a fault that no designed or random test catches (zentrofa: a goal at a power of
// two; kettrix: a total past 2^63 at the contest's bounds); nothing where the task has none.
std::optional<Test> targeted_test(Task task, const Fault& fault, std::uint64_t seed);

// The secret tests: every designed (and separating) test, then, greedily, the random test that
// catches the most faults not yet caught (the smaller on a tie) until no random test catches
// another, then targeted tests for the faults left, then the smallest random tests until the flaky
// fault is caught with the chance above. Fills each test's `catches`; `uncaught` gets the faults
// no test catches.
std::vector<Test> cover(Task task, std::uint64_t seed, std::vector<Test> designed, std::vector<Test> random, std::vector<std::string>& uncaught);

// The name a test's label takes as a file stem: lower case, letters and digits, '-' between words.
std::string slug(const std::string& label);

}  // namespace package
