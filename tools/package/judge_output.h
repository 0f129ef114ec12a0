// How a judge reads a zentrofa submission's output before the checker scores it: white space is
// free around the answer, so the output is taken as its one token (none for the goal 0) and a line
// end, the form the checker judges. Shared by the packager and, copied into the package, by the
// output validator. O(output) time.
#pragma once

#include <string>
#include <string_view>

#include "answer_check.h"

namespace package {

// The output's one token and a line end; `more` is set when the output holds a second token.
inline std::string one_token_line(std::string_view output, bool& more) {
  const std::vector<std::string_view> tokens = check::tokens_of(output);
  more = tokens.size() > 1;
  return (tokens.empty() ? std::string() : std::string(tokens[0])) + "\n";
}

}  // namespace package
