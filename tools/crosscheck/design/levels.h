// The cross-checker's tests: the order in which each task's stream of generated tests visits the
// input forms, the limits of the programs and the structured extremes, and then the four size
// levels; the generator parameters of one test and the gen_* command that writes it.
//
// A task's stream of valid tests opens with its named shapes, in a fixed order (the seed varies
// only their contents), cheap ones first and costly ones last:
//   - input forms: one small input inside every program's contract in each form of gen::kForms
//     (tabs, CR or CRLF line ends, blank lines, plus signs, leading zeros, one line, one token a
//     line, text after the last item, no final line end), which every program must answer exactly
//     as the canonical text;
//   - structured extremes, the cheap ones: the empty and the single case, all equal, one sign,
//     sizes at powers of two up to 16,384 and one either side of 1,024;
//   - limit shapes: inputs at and one past every capacity and bound of the table of programs
//     (tools/programs.h), and the shapes that only large inputs have (more than 65,536 operations or
//     distinct sums, 32 items in one cell, totals past +-2^63, reversed ranges, sums at both 32-bit
//     ends);
//   - structured extremes, the costly ones: sizes at 32,768 .. 131,072 (one either side of 65,536
//     and 131,072), input already ascending and already descending at the largest size each cost
//     class allows.
// Many of them lie past some program's capacity: the validator tells which programs must refuse
// them. After the opening the size levels cycle, mostly small, every 16th test the largest; the
// levels stay inside the principal program's contract.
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

// How a valid test of the stream was made.
enum class Group { form, limit, extreme, level };
inline constexpr const char* kGroupNames[] = {"input form", "limit shape", "structured extreme", "random level"};
// One test of the stream: its group and its name within the group ("crlf", "56 items",
// "n = 1,024", "level 2").
struct Shape {
  Group group;
  std::string name;
};

// Every named shape of the task's opening, in stream order: tests 0 .. opening_count - 1.
const std::vector<Shape>& opening(programs::Task task);
long opening_count(programs::Task task);  // = opening(task).size()
// What valid test `index` (0, 1, 2, ...) of the task's stream is: a shape of the opening, or a level.
Shape scheduled_shape(programs::Task task, long index);

// Test `index` of the task's stream of valid tests; `seed` is that test's own seed.
TestParams scheduled_params(programs::Task task, std::uint64_t seed, long index);
// How many limit shapes the opening holds.
long limit_count(programs::Task task);
// What test `index` of the stream is, for reports: "input form: crlf", "structured extreme:
// n = 1,024", "limit: 57 items", "level 2".
std::string scheduled_label(programs::Task task, long index);

// The valid input that test `index` of the malformed stream mutates: the small levels (0 and 1)
// in the same cycle, so that mutations stay cheap to run and to shrink.
TestParams malformed_source_params(programs::Task task, std::uint64_t seed, long index);

inline constexpr int kLevels = 4;  // size levels 0 (tiny) .. 3 (largest)
// One random test at a level.
TestParams random_params(programs::Task task, std::uint64_t seed, int level);

std::string generate(const TestParams& params);
// The gen_* command line that writes this test.
std::string describe(const TestParams& params);

}  // namespace xc
