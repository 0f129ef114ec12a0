// Judging zentrofa answers, and the strict token reading that every tool shares.
//
// The score is computed here from its definition (linear prefix function and Z-function, the sum
// of their products), independently of the programs' own code, so a fault there cannot hide itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace check {

// A token is a decimal integer with an optional sign. Returns its value when it is one and fits
// [lo, hi]; nothing otherwise.
std::optional<std::int64_t> parse_integer(std::string_view token, std::int64_t lo, std::int64_t hi);

// Splits off the next white-space-separated token of `text` from `at` (advanced past it); an empty
// view at the end of the text.
std::string_view next_token(std::string_view text, std::size_t& at);

// Every white-space-separated token of `text`, in order (views into it): an answer as a contest
// judge reads it.
std::vector<std::string_view> tokens_of(std::string_view text);

// Score of a string: sum over positions of prefix-function × Z-function, z(0) = 0. O(length) time
// and 8 bytes of memory per letter. A score beyond the signed 64-bit range yields nothing.
std::optional<std::int64_t> score(std::string_view letters);

struct Verdict {
  enum Kind { ok, wrong, bad_input } kind = ok;
  std::string reason;  // empty for ok
};

// Judges `output` (the bytes of "zentrofa.out") against `input` (the bytes of "zentrofa.in"): one
// line of lowercase letters and one newline whose score is the goal (the first token, a signed
// 64-bit integer). With `bounded`, also at most max(N, 0) letters, all within 'a'..'c', N being the
// second token (a signed 32-bit integer; 0 when the input holds no second token, as the
// length-bounded program reads it). bad_input when the input holds no such goal, or a second
// token that is not such a bound.
Verdict judge(std::string_view input, std::string_view output, bool bounded);

}  // namespace check
