// The reference judge: the answer of buckets, tips and kettrix inputs, computed from each task's
// definition by methods of its own, sharing no code with the programs or their modules.
#pragma once

#include <string>
#include <string_view>

#include "programs.h"

namespace check {

// The answer to `text`, without a line end: "YES" or "NO" (buckets), the count of distinct sums
// (tips), the largest total (kettrix, exact, also beyond 64 bits). Precondition: `text` is inside
// the contract of at least one program of the task (validate() found no fault for it), so every
// size any program holds is served. zentrofa has no unique answer: throws std::invalid_argument.
std::string reference_answer(programs::Task task, std::string_view text);

}  // namespace check
