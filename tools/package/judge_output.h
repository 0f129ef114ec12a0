// How a judge reads a zentrofa submission's output and judges it as the contest's statement asks:
// white space is free around the answer, so the output is taken as its one token (none for the
// goal 0) and a line end, the form the checker scores; and the answer has at most N letters, N
// being the input's length bound. Shared by the packager and, copied into the package, by the
// output validator, so that both judge alike. O(output) time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "answer_check.h"
#include "contest.h"

namespace package {

// The longest answer a zentrofa package accepts, in letters: the largest length bound N its
// statement allows. The output validator refuses an answer as soon as it has read one letter past
// its test's N, so that it holds at most this many letters whatever a submission writes, and
// problem.yaml's output limit is derived from it.
inline constexpr std::size_t kMostAnswerLetters = static_cast<std::size_t>(contest::kZentrofaMostBound);

// The output's one token and a line end; `more` is set when the output holds a second token.
inline std::string one_token_line(std::string_view output, bool& more) {
  const std::vector<std::string_view> tokens = check::tokens_of(output);
  more = tokens.size() > 1;
  return (tokens.empty() ? std::string() : std::string(tokens[0])) + "\n";
}

// The length bound N of a zentrofa input (its second number, within 0..kMostAnswerLetters, as the
// package's input validator holds it); nothing when the input holds no such number.
inline std::optional<std::size_t> length_bound(std::string_view input) {
  std::size_t at = 0;
  check::next_token(input, at);
  const auto n = check::parse_integer(check::next_token(input, at), 0, static_cast<std::int64_t>(kMostAnswerLetters));
  if (!n) return std::nullopt;
  return static_cast<std::size_t>(*n);
}

// Why an answer longer than the length bound `n` is refused.
inline std::string too_long(std::size_t n) { return "the answer has more than N = " + std::to_string(n) + " letters"; }

// Judges `line` (the output's one token and a line end, as one_token_line gives it) against the
// zentrofa `input`: at most N letters, then the checker's verdict (check::judge). bad_input when
// the input holds no length bound N.
inline check::Verdict judge_answer(std::string_view input, std::string_view line) {
  const auto n = length_bound(input);
  if (!n) return {check::Verdict::bad_input, "the input holds no length bound N within 0.." + std::to_string(kMostAnswerLetters)};
  if (line.size() - 1 > *n) return {check::Verdict::wrong, too_long(*n)};
  return check::judge(input, line, false);
}

}  // namespace package
