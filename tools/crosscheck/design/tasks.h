// What the cross-checker knows about the four tasks beyond the table of programs: the sizes an
// input asks of a program (and so whether its cost class admits it), and how an input is taken
// apart and put back together while a failure is shrunk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "programs.h"

namespace xc {

using programs::Program;
using programs::Task;

// Sizes read leniently from an input's leading tokens (each absent when its token is not a number).
struct Measures {
  std::optional<std::int64_t> size;  // buckets n, tips n, kettrix n
  std::optional<std::int64_t> work;  // kettrix n + total length of the ranges that fit 1..n
  std::optional<std::int64_t> goal;  // zentrofa G
};
Measures measure(Task task, std::string_view text);

// Whether the cost class of `program` lets it answer an input of these measures within its time
// limit. Asked only of inputs it must answer: it refuses the others after reading at most the file.
bool admits(const Program& program, const Measures& m);

// An input taken apart: `head` holds the fields that are not counts (zentrofa G and N), each list
// holds records of `width` numbers (tips pairs; kettrix values, ranges; buckets items as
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
// Nothing when the text does not hold the task's whole structure as 64-bit integers.
std::optional<Case> parse_case(Task task, std::string_view text);
std::string render(Task task, const Case& c);
// Restores the structure after a record was removed or a value lowered (kettrix ranges past a
// shrunk n are dropped; a reversed range stays, it is valid and covers nothing).
void repair(Task task, Case& c);
// The value a field is lowered towards while shrinking.
std::int64_t field_floor(Task task, std::size_t list, int field);

}  // namespace xc
