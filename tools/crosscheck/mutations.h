// Malformed inputs: a valid input broken one way, chosen from a table of mutations. The validator,
// not the mutation, then says what each program must do with the result (some mutations leave the
// input valid for every program, some for the programs of larger capacity only).
#pragma once

#include <string>

#include "random.h"
#include "tasks.h"

namespace xc {

// A mutated copy of `text`; `what` says what was done ("token 3 replaced by \"12abc\"").
std::string mutate(Task task, const std::string& text, tools::Random& random, std::string& what);

}  // namespace xc
