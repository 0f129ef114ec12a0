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
#include <utility>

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
// Each white-space byte the readers skip, alone: every run of white space, one before the first
// token and one after the last included, becomes that one byte (a reader that spells white space
// out and forgets a byte refuses these):
//   blank-only, tab-only, lf-only, vt-only (vertical tab, 0x0b), ff-only (form feed, 0x0c), cr-only
//   mixed-white        all six mixed: runs of 1 to 6 of them between tokens, all six in a random
//                      order before the first token and after the last
inline constexpr std::string_view kForms[] = {"tabs",       "cr",       "crlf",     "blank-lines", "plus-signs", "leading-zeros",
                                              "one-line",   "token-per-line",       "trailing-text", "no-final-line-end",
                                              "blank-only", "tab-only", "lf-only",  "vt-only",     "ff-only",    "cr-only",
                                              "mixed-white"};

inline bool is_form(std::string_view name) {
  for (std::string_view form : kForms)
    if (form == name) return true;
  return false;
}

// "tabs, cr, ..., mixed-white": every form's name, for messages.
inline std::string form_list() {
  std::string out;
  for (std::string_view form : kForms) out += (out.empty() ? "" : ", ") + std::string(form);
  return out;
}

namespace form_detail {

inline bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The byte of a "<byte>-only" form; 0 for every other form.
inline char only_byte(std::string_view form) {
  static constexpr std::pair<std::string_view, char> kOnly[] = {{"blank-only", ' '}, {"tab-only", '\t'}, {"lf-only", '\n'},
                                                                {"vt-only", '\v'},   {"ff-only", '\f'},  {"cr-only", '\r'}};
  for (const auto& [name, byte] : kOnly)
    if (name == form) return byte;
  return 0;
}

// The six white-space bytes in a random order, the first `count` of them.
inline std::string white_mix(std::size_t count, tools::Random& random) {
  std::string six = " \t\n\v\f\r";
  for (std::size_t i = six.size() - 1; i > 0; --i)
    std::swap(six[i], six[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(i)))]);
  return six.substr(0, count);
}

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
  if (const char byte = only_byte(form)) return std::string(1, byte);
  if (form == "mixed-white") return white_mix(first || last ? 6 : static_cast<std::size_t>(random.between(1, 6)), random);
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
  if (!is_form(form)) throw std::invalid_argument("--form must be one of " + form_list());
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
