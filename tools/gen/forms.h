// Input forms: rewritings of a valid input's white space and tokens that keep every value, so that
// every program must answer the rewritten input exactly as the canonical one. The generators apply
// one when asked (--form), the cross-checker's streams open with one test of each, and the judges'
// tests hold the validator and the reference to them.
//
// A form works on the text as runs of white space and tokens (maximal runs of anything else), so it
// applies to any task's input. Header only (the judges' tests include it without the generators'
// library). Cost: linear in the text.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "random.h"

namespace gen {

//   tabs               every blank between tokens becomes a tab, two tabs, or a tab beside a blank
//   cr                 line ends are CR alone
//   crlf               line ends are CR LF
//   blank-lines        runs of 1 to 3 blank lines before the text and after its line ends (one
//                      holds blanks and a tab)
//   plus-signs         every number without a minus sign gets a plus sign: +5, +0
//   leading-zeros      every number gets 1 to 3 leading zeros after its sign (007, -007, 010, 09),
//                      a zero becomes -0, +0, 00 or -000: a reader that takes a leading zero as
//                      octal reads 010 as 8 and stops 09 after its 0
//   one-line           every token on one line, one blank apart
//   token-per-line     one token a line
//   trailing-text      numbers and words after the last item ("1 2 3 1" first, so a reader that reads
//                      on to the end of the file takes in more items)
//   no-final-line-end  the white space after the last token removed
inline constexpr std::string_view kForms[] = {"tabs",          "cr",       "crlf",           "blank-lines",   "plus-signs",
                                              "leading-zeros", "one-line", "token-per-line", "trailing-text", "no-final-line-end"};

inline bool is_form(std::string_view name) {
  for (std::string_view form : kForms)
    if (form == name) return true;
  return false;
}

namespace form_detail {

inline bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A token rewritten by the number forms; anything but [+-]digits is kept as it is.
inline std::string number_token(std::string_view token, std::string_view form, tools::Random& random) {
  const bool minus = !token.empty() && token[0] == '-', plus = !token.empty() && token[0] == '+';
  const std::string_view digits = token.substr(minus || plus ? 1 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::string(token);
  if (form == "plus-signs") return minus || plus ? std::string(token) : "+" + std::string(token);
  if (digits.find_first_not_of('0') == std::string_view::npos) {  // a zero
    static constexpr std::string_view kZeros[] = {"-0", "+0", "00", "-000"};
    return std::string(kZeros[random.between(0, 3)]);
  }
  return std::string(minus ? "-" : plus ? "+" : "") + std::string(static_cast<std::size_t>(random.between(1, 3)), '0') + std::string(digits);
}

// A run of white space rewritten; `first` and `last`: the run before the first token, after the last.
inline std::string white_run(std::string_view run, std::string_view form, bool first, bool last, tools::Random& random, int& blank_runs) {
  std::string out;
  if (form == "one-line") return first ? "" : last ? "\n" : " ";
  if (form == "token-per-line") return first ? "" : "\n";
  if (form == "blank-lines" && first) {
    out.assign(static_cast<std::size_t>(random.between(1, 3)), '\n');
    ++blank_runs;
  }
  for (char c : run) {
    if (c == ' ' && form == "tabs") {
      static constexpr std::string_view kTabs[] = {"\t", "\t\t", " \t", "\t "};
      out += kTabs[random.between(0, 3)];
    } else if (c == '\n' && form == "cr") {
      out += '\r';
    } else if (c == '\n' && form == "crlf") {
      out += "\r\n";
    } else if (c == '\n' && form == "blank-lines") {
      out += '\n';
      if (random.chance(1, 2) || blank_runs == 1) {  // the second run holds blanks and a tab
        if (blank_runs == 1) out += "  \t \n";
        out.append(static_cast<std::size_t>(random.between(1, 3)), '\n');
        ++blank_runs;
      }
    } else if (!(form == "no-final-line-end" && last)) {
      out += c;
    }
  }
  return out;
}

}  // namespace form_detail

// `text` in `form` (one of kForms; an empty form leaves it as it is). The random choices (how many
// zeros, which blank) come from `random`. Throws std::invalid_argument for an unknown form.
inline std::string reform(std::string_view text, std::string_view form, tools::Random& random) {
  if (form.empty()) return std::string(text);
  if (!is_form(form)) throw std::invalid_argument("--form must be one of tabs, cr, crlf, blank-lines, plus-signs, leading-zeros, one-line, "
                                                  "token-per-line, trailing-text, no-final-line-end");
  std::string out;
  out.reserve(text.size() + text.size() / 2 + 64);
  int blank_runs = 0;
  std::size_t at = 0;
  bool first = true;
  while (at < text.size() || first) {
    std::size_t end = at;
    while (end < text.size() && form_detail::is_white(text[end])) ++end;
    out += form_detail::white_run(text.substr(at, end - at), form, first, end == text.size(), random, blank_runs);
    first = false;
    at = end;
    while (end < text.size() && !form_detail::is_white(text[end])) ++end;
    if (end == at) break;
    const std::string_view token = text.substr(at, end - at);
    out += form == "plus-signs" || form == "leading-zeros" ? form_detail::number_token(token, form, random) : std::string(token);
    at = end;
  }
  if (form == "one-line" || form == "token-per-line") {
    if (out.empty() || out.back() != '\n') out += '\n';
  }
  if (form == "trailing-text") {
    if (!out.empty() && !form_detail::is_white(out.back())) out += '\n';
    out += "1 2 3 1\nthe text after the last item: 42 -7 x\n";
  }
  return out;
}

}  // namespace gen
