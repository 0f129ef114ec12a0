// How a judge reads a zentrofa submission's output before the checker scores it: white space is
// free around the answer, so the output is taken as its one token (none for the goal 0) and a line
// end, the form the checker judges. Shared by the packager and, copied into the package, by the
// output validator. O(output) time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "answer_check.h"

namespace package {

// The longest answer a zentrofa package accepts, in letters: the output validator refuses a longer
// one as soon as it has read one letter past it, so that it holds at most this many letters
// whatever a submission writes, and problem.yaml's output limit is derived from it. It must admit
// every accepted program's answer: for the largest goal, 2^63 - 1, the principal writes 3,826,993
// letters and zentrofa_bisect 13,964,045 (its longest on the package's tests: 13,964,128).
inline constexpr std::size_t kMostAnswerLetters = 16'000'000;

// The output's one token and a line end; `more` is set when the output holds a second token.
inline std::string one_token_line(std::string_view output, bool& more) {
  const std::vector<std::string_view> tokens = check::tokens_of(output);
  more = tokens.size() > 1;
  return (tokens.empty() ? std::string() : std::string(tokens[0])) + "\n";
}

}  // namespace package
