// The cross-checker's tests: the order in which each task's stream of generated tests visits the
// limits of the programs and then the four size levels, the generator parameters of one test, the
// same test made smaller for shrinking, and the gen_* command that writes it.
//
// A task's stream of valid tests starts with its limit shapes, in a fixed order (the seed varies
// only their contents): inputs at and one past every capacity and bound of the table of programs
// (tools/programs.h), and the shapes that only large inputs have (more than 65,536 operations or
// distinct sums, 32 items in one cell, totals past +-2^63, reversed ranges, sums at both 32-bit
// ends). Many of them lie past some program's capacity: the validator tells which programs must
// refuse them. After the limit shapes the size levels cycle, mostly small, every 16th test the
// largest; the levels stay inside the principal program's contract.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "generate.h"
#include "programs.h"

namespace xc {

// Generator parameters of one test.
using TestParams = std::variant<gen::BucketsParams, gen::ZentrofaParams, gen::TipsParams, gen::KettrixParams>;

// Test `index` (0, 1, 2, ...) of the task's stream of valid tests; `seed` is that test's own seed.
// Tests 0 .. limit_count(task) - 1 are the limit shapes, the later ones cycle through the levels.
TestParams scheduled_params(programs::Task task, std::uint64_t seed, long index);
// How many limit shapes open the task's stream (at most 20, so the default budget reaches all).
long limit_count(programs::Task task);
// What test `index` of the stream is, for reports: "limit: 57 items", "level 2".
std::string scheduled_label(programs::Task task, long index);

// The valid input that test `index` of the malformed stream mutates: the small levels (0 and 1)
// in the same cycle, so that mutations stay cheap to run and to shrink.
TestParams malformed_source_params(programs::Task task, std::uint64_t seed, long index);

inline constexpr int kLevels = 4;  // size levels 0 (tiny) .. 3 (largest)
// One random test at a level.
TestParams random_params(programs::Task task, std::uint64_t seed, int level);

std::string generate(const TestParams& params);
// The same test with smaller sizes (same seed), most reduced first.
std::vector<TestParams> smaller_params(const TestParams& params);
// The gen_* command line that writes this test.
std::string describe(const TestParams& params);

}  // namespace xc
