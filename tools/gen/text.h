// Helpers shared by the generators: decimal text appended without temporaries, and the one way a
// generator rejects its parameters.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "forms.h"
#include "random.h"

namespace gen {

// Appends `value` in decimal.
inline void put(std::string& text, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// Appends "a b\n".
inline void put_pair(std::string& text, std::int64_t a, std::int64_t b) {
  put(text, a);
  text += ' ';
  put(text, b);
  text += '\n';
}

// Rejects the parameters with `reason` unless `ok`.
inline void need(bool ok, const std::string& reason) {
  if (!ok) throw std::invalid_argument(reason);
}

// The count a file states for its last list: `stated` when given (at least the records that
// follow, so the file can only end early), else the records themselves.
inline std::int64_t stated_count(const std::optional<std::int64_t>& stated, std::int64_t records, const char* flag) {
  need(!stated || *stated >= records, std::string(flag) + " must be at least the number of records written");
  return stated.value_or(records);
}

// The canonical text of a generator rewritten in `form` (empty: as it is). The form's choices draw
// from their own source derived from the seed, so the values are those of the canonical text.
inline std::string in_form(std::string text, const std::string& form, std::uint64_t seed) {
  if (form.empty()) return text;
  tools::Random random(tools::mix_seed(seed, 0xF0F3));
  return reform(text, form, random);
}

}  // namespace gen
