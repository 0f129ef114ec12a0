// The validator: whether an input file is inside a program's contract, and if not, the first thing
// wrong in the words the programs themselves use ("item 3: bucket 7 is outside 1..3").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "programs.h"

namespace check {

// What one program must do with one input.
struct Contract {
  // The first thing wrong for this program, as its refusal would word it after "program: file: ";
  // nothing when the input is inside the program's contract and it must answer.
  std::optional<std::string> fault;
  // zentrofa_sampler only: the goal is reachable within N letters, but not by its block
  // construction, so its bounded random search may find an answer or give up with a refusal.
  bool may_give_up = false;
};

// The contract of `program` (a program of `task`) for the input `text`; with no program, the
// contract of the task's principal program.
Contract validate(programs::Task task, std::string_view text, const programs::Program* program = nullptr);

}  // namespace check
