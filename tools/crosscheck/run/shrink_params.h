// The first stage of shrinking a generated test: its generator's sizes made smaller (items and
// operations, the goal, pairs, positions and ranges, the stated counts, the value range), the shape
// flags kept as they are (--shape, --values, --total, --planted-a/-b, --reversed, --form, the seed),
// while the failure stays the same. A fault that only a large input shows (a total past 2^63, a
// count past 16 bits) comes out as the least sizes the generator writes it at, in a few attempts
// a size, where taking the bytes apart would cost an attempt a record. The byte stage (shrink.cpp)
// goes on from there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "levels.h"

namespace xc {

// One size of a generated test: its gen_* flag (without the dashes), its value, and the least value
// it may take with the other flags as they are (a stated count no fewer than the records written,
// a crowd at least one item, an exact total at least two ranges).
// A value range (kettrix --range) is a size of its own kind: tried at its floor only (every value
// 0), never bisected, since values lowered alone leave a fault that needs a large total needing
// every record; and kettrix values are first tried at their widest (`widest`, above 0), so that
// such a total stays with the fewest positions and ranges.
struct Size {
  std::string flag;
  std::int64_t value = 0, floor = 0;
  bool values = false;      // a value range: floor only, no bisection
  std::int64_t widest = 0;  // tried first when above `value` (0: none)
};
std::vector<Size> sizes_of(const TestParams& params);
// The same test with one size set to `value` (a lowered zentrofa goal-max takes goal-min along).
TestParams with_size(const TestParams& params, const std::string& flag, std::int64_t value);

// Where one size stopped: at its floor, or above it with `below` (the value one under it) tried and
// not failing the same way, `miss` saying how it went ("kettrix_diff passes it", "the generator
// refuses it: ...").
struct SizeStop {
  Size size;
  std::optional<std::int64_t> below;
  std::string miss;
};

struct GeneratedShrink {
  TestParams params;         // the least sizes reached that still fail the same way
  std::string text;          // generate(params): the input the byte stage starts from
  long attempts = 0;         // candidates judged (not those the generator refused)
  bool cut = false;          // the time (or an interrupt) ended it with some size still going down
  std::vector<SizeStop> stops;  // every size of `params`, in sizes_of order
};

// Judges one candidate input: true when the program still fails it the same way; otherwise false,
// with `miss` saying how it went instead.
using Candidate = std::function<bool(const std::string& text, std::string& miss)>;

// Lowers each size of `start` (whose input is `text`, failing) in turn to the least value that still
// fails: its floor first, then upward from it in doubling steps until a value fails, then a
// bisection between the last value that passed and the first that failed (at most 128 attempts a
// size; a value range its floor alone, after its widest); the sizes again while lowering one lets
// another go lower. The sizes that make lines go
// first (operations, pairs, ranges), so that the fewest lines are reached. Stops when
// `out_of_time()`. Failures are not monotone in a size, so the value reached is one whose next
// value down was tried and did not fail, not always the least that would.
// `widen`: try the value ranges at their widest first (not for a failure whose cost is the fault,
// a TIMEOUT or MEMORY: wider values make a larger input).
GeneratedShrink shrink_generated(const TestParams& start, const std::string& text, const Candidate& candidate,
                                 const std::function<bool()>& out_of_time, bool widen = true);

// The command line that writes `params`' input: describe(params) with the generator's name
// prefixed by `tool_dir` (empty: found on the PATH).
std::string generator_command(const TestParams& params, const std::string& tool_dir);

// Why a generated input that stays large went no lower, in plain words on one line: the time ran
// out while the sizes still went down, or each size stands at its floor or one under it no longer
// fails (and how); for kettrix, an answer past +-2^63 also says how many covered positions 32-bit
// values need for it. `answer` is the reference's answer to the final input, `n` its positions.
std::string why_no_smaller(const GeneratedShrink& g, programs::Task task, const std::optional<std::string>& answer, std::optional<std::int64_t> n);

}  // namespace xc
