// What the cross-checker knows about the four tasks: their programs and cost classes, which tests
// a program can take in its time limit, how tests of growing size are generated, how a valid input
// is taken apart and put back together for shrinking, and how valid inputs are broken for the
// malformed-input mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "levels.h"
#include "random.h"

namespace xc {

enum class Task { buckets, zentrofa, tips, kettrix };
inline constexpr Task kTasks[] = {Task::buckets, Task::zentrofa, Task::tips, Task::kettrix};
std::string task_name(Task task);
std::optional<Task> task_named(std::string_view name);
std::string input_name(Task task);   // "tips.in"
std::string output_name(Task task);  // "tips.out"

// Cost classes: what a program's running time grows with, and so which tests it is given.
enum class Cost {
  fast,           // n log n or better: every generated size
  slow_constant,  // the same order as fast, a larger constant: every generated size
  quadratic,      // tips pairs <= 20,000
  range_length,   // kettrix n + total range length <= 50,000,000
  greedy_100,     // zentrofa goal <= 100 (asserts above)
  greedy_100k,    // zentrofa goal <= 100,000 (asserts above)
  greedy_cubic,   // zentrofa goal <= 10^10 (quadratic in the answer length, about (6G)^(1/3))
  blocks,         // zentrofa: every goal (tables below 20,834,208,345,500,056, exact first run above)
  bisect,         // every non-negative 64-bit goal
  sampler,        // zentrofa: its block construction fits the bound N <= 100,009
};
std::string cost_text(Cost cost);
double base_time_limit(Cost cost);  // seconds of wall time, before scaling

struct Program {
  std::string name;
  Task task;
  Cost cost;
  std::vector<std::string> assertions;  // expressions of its documented assertions
};
// Every program of every task, the principal one first within its task.
const std::vector<Program>& known_programs();

// Sizes read from an input's leading tokens (each absent when its token is not a number).
struct Measures {
  std::optional<std::int64_t> size;  // buckets n, tips n, kettrix n
  std::optional<std::int64_t> work;  // kettrix n + total length of the ranges that fit 1..n
  std::optional<std::int64_t> goal;  // zentrofa G
  std::optional<std::int64_t> bound; // zentrofa N
};
Measures measure(Task task, std::string_view text);

enum class Mode { valid, malformed };
// Whether `program` gets a test of these measures. Valid tests stay within each program's range
// and cost class; malformed ones go to every program except where its cost would explode.
bool admits(const Program& program, const Measures& m, Mode mode);

// A valid input taken apart: `head` holds the fields that are not counts (zentrofa G and N), each
// list holds records of `width` numbers (tips pairs; kettrix values, ranges; buckets items as
// (bucket, colour), operations). Counts are implied by the list sizes.
struct List {
  int width = 1;
  std::vector<std::int64_t> values;
  std::size_t records() const { return values.size() / static_cast<std::size_t>(width); }
};
struct Case {
  std::vector<std::int64_t> head;
  std::vector<List> lists;
};
std::optional<Case> parse_case(Task task, std::string_view text);
std::string render(Task task, const Case& c);
// Restores validity after a record was removed or a value lowered (kettrix ranges past a shrunk n).
void repair(Task task, Case& c);
// The value a field is lowered towards while shrinking, and whether lowering keeps it valid.
std::int64_t field_floor(Task task, const Case& c, std::size_t list, std::size_t record, int field);

// Why `text` is not a valid input of the task, or nothing when it is one.
std::optional<std::string> invalid_reason(Task task, std::string_view text);

// A malformed variant of a valid input: dropped, duplicated or swapped tokens, a cut, letters,
// huge, negative or out-of-range numbers, CRLF line ends, no final line end.
std::string mutate(Task task, const std::string& text, tools::Random& random, std::string& what);

}  // namespace xc
