// Choosing a package's tests: the bundled examples, the designed tests of the cross-checker's
// design (input forms, structured extremes, formula edges, limit shapes), the faults the project
// knows of a program answering valid input, and the greedy cover that adds the fewest random tests
// of the same seed until every fault fails on some secret test.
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

// The bundled examples of `task` that the principal must answer (an example every program refuses
// is left out), in name order, with their answers from NAME.ans (zentrofa: none, filled in later).
std::vector<Test> sample_tests(Task task, const std::string& examples_dir);

// Every named shape of the task's opening that is valid for the task (a shape past the principal's
// bounds is an input the validator must refuse, and stays out of data/), in stream order.
std::vector<Test> designed_tests(Task task, std::uint64_t seed);

// The first `count` random tests of the task's stream after its opening (the size levels).
std::vector<Test> random_tests(Task task, std::uint64_t seed, long count);

// The shape that separates a method of `program`'s cost class from the principal's, when the
// designed tests hold none: tips n = 1,000,000 distinct sums (quadratic), kettrix 100,498 positions
// under 1,000,000 ranges of the whole array (range length), zentrofa the goal 2^63 - 1 (greedy),
// buckets the largest reachable set (19,285 members) kept for 160 operations (a larger constant:
// the principal about 0.2 s there, its keyset twice that, the grid sets 12 and the nested grids
// 19 times that, so that the limit stays 1 s and both pass twice it); nothing for the others.
std::optional<Test> separating_test(const Program& program, std::uint64_t seed);

// A test built for a fault that no designed or random test catches (zentrofa: a goal at a power of
// two); nothing where the task has none.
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
