// How a judge reads a zentrofa submission's output before the checker scores it: white space is
// free around the answer, so the output is taken as its one token (none for the goal 0) and a line
// end, the form the checker judges. Shared by the packager and, copied into the package, by the
// output validator. O(output) time.
#pragma once

#include <string>
#include <string_view>

namespace package {

inline bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The output's one token and a line end; `more` is set when the output holds a second token.
inline std::string one_token_line(std::string_view output, bool& more) {
  std::size_t first = 0, last = output.size();
  while (first < last && is_white(output[first])) ++first;
  while (last > first && is_white(output[last - 1])) --last;
  const std::string_view token = output.substr(first, last - first);
  more = false;
  for (char c : token) more = more || is_white(c);
  return std::string(token) + "\n";
}

}  // namespace package
