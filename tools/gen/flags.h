// Command-line flags of the generators: "--name value" (or "--name=value") pairs, each name at most once. "--help"
// anywhere prints the usage text to standard output and ends the program with status 0. Unknown,
// repeated or malformed flags end the program with one line on standard error and status 2 (an
// unknown flag close to a known one names it: "(did you mean --pairs?)").
// Every generator takes "--form NAME" (an input form of forms.h; kFormUsage is its usage text).
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "forms.h"
#include "nearest.h"

namespace gen {

// The usage lines of --form, the same in every generator: "--help" prints them before its own line.
inline constexpr char kFormUsage[] =
    "  --form NAME    the same values in another input form: tabs, cr (CR line ends), crlf, blank-lines,\n"
    "                 plus-signs, leading-zeros (007, -007, -0, +0), one-line, token-per-line,\n"
    "                 trailing-text (text after the last item), no-final-line-end; each white-space\n"
    "                 byte alone between and around the tokens: blank-only, tab-only, lf-only,\n"
    "                 vt-only, ff-only, cr-only; all six mixed: mixed-white\n";

class Flags {
 public:
  // `known` lists every flag name the program takes (without the leading dashes); `usage` is the
  // text "--help" prints.
  Flags(const char* program, int argc, char** argv, std::set<std::string> known, const char* usage) : program_(program) {
    known.insert("form");
    for (int i = 1; i < argc; ++i)
      if (std::string(argv[i]) == "--help") {
        std::string text = usage;
        const std::size_t help = text.find("  --help");
        text.insert(help == std::string::npos ? text.size() : help, kFormUsage);
        std::fputs(text.c_str(), stdout);
        std::exit(std::fflush(stdout) == 0 ? 0 : 1);
      }
    for (int i = 1; i < argc; ++i) {
      // "--name=value" is "--name value".
      std::string word = argv[i];
      std::optional<std::string> inline_value;
      if (word.rfind("--", 0) != 0) fail("unexpected argument \"" + word + "\"");
      if (const std::size_t eq = word.find('='); eq != std::string::npos) inline_value = word.substr(eq + 1), word.resize(eq);
      const std::string name = word.substr(2);
      if (known.count(name) == 0) {
        std::vector<std::string> flags;
        for (const std::string& k : known) flags.push_back("--" + k);
        const std::string suggestion = tools::did_you_mean(word, flags);
        fail("unknown flag \"" + word + "\"" + (suggestion.empty() ? " (see --help)" : suggestion));
      }
      if (values_.count(name) != 0) fail("flag \"" + word + "\" given twice");
      if (inline_value) {
        values_[name] = *inline_value;
        continue;
      }
      if (i + 1 >= argc) fail("flag \"" + word + "\" needs a value");
      values_[name] = argv[++i];
    }
  }

  [[noreturn]] void fail(const std::string& reason) const {
    std::fprintf(stderr, "%s: %s\n", program_, reason.c_str());
    std::exit(2);
  }

  std::optional<std::string> text(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }

  // A decimal integer within [lo, hi]; absent flags yield nothing.
  std::optional<std::int64_t> number(const std::string& name, std::int64_t lo, std::int64_t hi) const {
    auto value = text(name);
    if (!value) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(value->c_str(), &end, 10);
    if (value->empty() || *end != '\0' || errno == ERANGE)
      fail("--" + name + " needs a decimal integer, not \"" + *value + "\"");
    if (parsed < lo || parsed > hi)
      fail("--" + name + " " + *value + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return parsed;
  }

  // A decimal integer of at most 30 digits after an optional sign (a 128-bit value, for totals
  // past 64 bits); absent flags yield nothing.
  std::optional<__int128> wide_number(const std::string& name) const {
    auto value = text(name);
    if (!value) return std::nullopt;
    const std::size_t sign = !value->empty() && ((*value)[0] == '-' || (*value)[0] == '+') ? 1 : 0;
    const std::size_t digits = value->size() - sign;
    if (digits == 0 || digits > 30 || value->find_first_not_of("0123456789", sign) != std::string::npos)
      fail("--" + name + " needs a decimal integer of at most 30 digits, not \"" + *value + "\"");
    __int128 magnitude = 0;
    for (std::size_t i = sign; i < value->size(); ++i) magnitude = magnitude * 10 + ((*value)[i] - '0');
    return (*value)[0] == '-' ? -magnitude : magnitude;
  }

  std::int64_t required(const std::string& name, std::int64_t lo, std::int64_t hi) const {
    auto value = number(name, lo, hi);
    if (!value) fail("--" + name + " is required");
    return *value;
  }

  // The input form: one of kForms, or empty when --form is absent.
  std::string form() const {
    const std::string name = text("form").value_or("");
    if (!name.empty() && !is_form(name))
      fail("--form must be one of " + form_list() + "; not \"" + name + "\"");
    return name;
  }

  // The seed: any 64-bit value, written as a signed or unsigned decimal number.
  std::uint64_t seed() const {
    auto value = text("seed");
    if (!value) fail("--seed is required");
    errno = 0;
    char* end = nullptr;
    const bool negative = !value->empty() && (*value)[0] == '-';
    const std::uint64_t parsed = negative ? static_cast<std::uint64_t>(std::strtoll(value->c_str(), &end, 10))
                                          : std::strtoull(value->c_str(), &end, 10);
    if (value->empty() || *end != '\0' || errno == ERANGE) fail("--seed needs a decimal integer, not \"" + *value + "\"");
    return parsed;
  }

 private:
  const char* program_;
  std::map<std::string, std::string> values_;
};

// Writes the generated text to standard output; a failed write is reported (status 1), never lost.
inline int write_out(const char* program, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: cannot write to standard output\n", program);
    return 1;
  }
  return 0;
}

}  // namespace gen
