// Zentrofa answer judging; see answer_check.h.
#include "answer_check.h"

#include <charconv>
#include <vector>

namespace check {
namespace {

// Reads tokens strictly and decides whether an answer string has the score its input asks for. A
// judgement runs in a fixed order: goal and optional bound are parsed first, then the answer's
// form, letters and length are checked, and the score is computed last. The first failed check
// returns its reason, so later steps may rely on what earlier ones established. Nothing is kept
// between calls; position travels through the caller's `at`, and returned tokens are views that
// need the text to stay alive.
bool white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string shown(char c) {
  std::string text;
  if (c >= 0x20 && c < 0x7f) {
    text.append(1, '\'').append(1, c).append(1, '\'');
    return text;
  }
  static const char hex[] = "0123456789abcdef";
  // Where char is signed, bytes from 0x80 up are negative and would index before the table; as
  // unsigned, 0xa0 gives digits 10 and 0, shown as "byte 0xa0".
  const auto byte = static_cast<unsigned char>(c);
  text.append("byte 0x").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
  return text;
}

std::string quoted(std::string_view token) {
  return "\"" + std::string(token.substr(0, 40)) + (token.size() > 40 ? "..." : "") + "\"";
}

}  // namespace

std::optional<std::int64_t> parse_integer(std::string_view token, std::int64_t lo, std::int64_t hi) {
  if (token.empty()) return std::nullopt;
  std::size_t start = 0;
  bool negative = false;
  // One sign at most is skipped: in "+-5" the second sign reaches the digit test and is refused.
  if (token[0] == '+' || token[0] == '-') negative = token[0] == '-', start = 1;
  if (start == token.size()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (std::size_t i = start; i < token.size(); ++i) {
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(token[i] - '0');
    // Tests for overflow before multiplying. With digit 6 the limit is 1844674407370955160, so a
    // magnitude of 1844674407370955161 is refused, while digit 5 still lets it through to the
    // signed range check.
    if (magnitude > (UINT64_MAX - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  // Within the signed 64-bit range: up to 2^63 for a negative value, 2^63 - 1 otherwise.
  if (magnitude > (negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1)) return std::nullopt;
  // Negating while unsigned lets a magnitude of 2^63 become INT64_MIN, which has no positive
  // signed counterpart.
  const std::int64_t value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

std::string_view next_token(std::string_view text, std::size_t& at) {
  while (at < text.size() && white(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && !white(text[at])) ++at;
  return text.substr(start, at - start);
}

std::vector<std::string_view> tokens_of(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  // An empty token can only mean the end of the text, so it ends the loop.
  for (std::string_view token; !(token = next_token(text, at)).empty();) out.push_back(token);
  return out;
}

std::optional<std::int64_t> score(std::string_view s) {
  const std::size_t n = s.size();
  // Both first entries stay 0, so position 0 adds nothing; an empty string scores 0.
  std::vector<std::int32_t> pi(n, 0), z(n, 0);
  for (std::size_t i = 1; i < n; ++i) {
    std::size_t j = static_cast<std::size_t>(pi[i - 1]);
    while (j > 0 && s[i] != s[j]) j = static_cast<std::size_t>(pi[j - 1]);
    if (s[i] == s[j]) ++j;
    pi[i] = static_cast<std::int32_t>(j);
  }
  // Z-function with the window [l, r) of the rightmost match found so far.
  for (std::size_t i = 1, l = 0, r = 0; i < n; ++i) {
    // Inside the window s[i] repeats s[i - l], so its z value carries over, capped at r - i
    // because nothing past r has been compared. For "aaaa" at i = 2: min(4 - 2, 3) = 2.
    std::size_t k = i < r ? std::min(r - i, static_cast<std::size_t>(z[i - l])) : 0;
    while (i + k < n && s[k] == s[i + k]) ++k;
    z[i] = static_cast<std::int32_t>(k);
    if (i + k > r) l = i, r = i + k;
  }
  // For "aaaa", pi is 0 1 2 3 and z is 0 3 2 1, giving 3 + 4 + 3 = 10.
  std::int64_t total = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (__builtin_add_overflow(total, std::int64_t{pi[i]} * z[i], &total)) return std::nullopt;
  return total;
}

Verdict judge(std::string_view input, std::string_view output, bool bounded) {
  std::size_t at = 0;
  const std::string_view goal_token = next_token(input, at);
  if (goal_token.empty()) return {Verdict::bad_input, "the input holds no goal"};
  const auto goal = parse_integer(goal_token, INT64_MIN, INT64_MAX);
  if (!goal) return {Verdict::bad_input, "the goal " + quoted(goal_token) + " is not a signed 64-bit decimal integer"};
  std::int64_t bound = 0;
  if (bounded) {
    // A missing bound is 0, as the length-bounded program takes it.
    const std::string_view bound_token = next_token(input, at);
    const auto parsed = bound_token.empty() ? std::optional<std::int64_t>(0) : parse_integer(bound_token, INT32_MIN, INT32_MAX);
    if (!parsed) return {Verdict::bad_input, "the length bound " + quoted(bound_token) + " is not a signed 32-bit decimal integer"};
    bound = *parsed < 0 ? 0 : *parsed;
  }

  if (output.empty()) return {Verdict::wrong, "the answer is empty: no line"};
  if (output.back() != '\n') return {Verdict::wrong, "the answer does not end with a line end"};
  // Just one line end is removed, so a second one, or a '\r', fails the letter check below.
  const std::string_view letters = output.substr(0, output.size() - 1);
  const char last = bounded ? 'c' : 'z';
  for (std::size_t i = 0; i < letters.size(); ++i)
    if (letters[i] < 'a' || letters[i] > last)
      return {Verdict::wrong, "character " + std::to_string(i + 1) + " is " + shown(letters[i]) +
                                  (bounded ? ", not a letter within a..c" : ", not a lowercase letter")};
  if (bounded && static_cast<std::int64_t>(letters.size()) > bound)
    return {Verdict::wrong, "the answer has " + std::to_string(letters.size()) + " letters, more than the bound " + std::to_string(bound)};
  // A negative goal is readable input, so the answer is judged wrong rather than the input bad.
  if (*goal < 0) return {Verdict::wrong, "the goal " + std::to_string(*goal) + " is negative: no string has that score"};
  const auto s = score(letters);
  if (!s) return {Verdict::wrong, "the score exceeds the signed 64-bit range, the goal is " + std::to_string(*goal)};
  if (*s != *goal)
    return {Verdict::wrong, "the score is " + std::to_string(*s) + ", the goal " + std::to_string(*goal) + " (" +
                                std::to_string(letters.size()) + " letters)"};
  return {};
}

}  // namespace check
