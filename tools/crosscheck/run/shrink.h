// Shrinking a failure within --shrink-seconds: a generated test through its generator's sizes first
// (shrink_params.h), then by bytes; see shrink.cpp.
#pragma once

#include <optional>
#include <string>

#include "session.h"
#include "shrink_params.h"

namespace xc {

struct ShrinkResult {
  std::string text;      // the input as far as it was shrunk; it fails as the failure did
  long attempts = 0;     // candidates judged, both stages
  bool stopped = false;  // the budget, the attempts' cap or an interrupt ended it
  // The generator stage, for a generated test: its least sizes, their input (where the byte stage
  // started) and why they went no lower.
  std::optional<GeneratedShrink> generated;
};

// The input made smaller while `key` keeps failing the same way.
ShrinkResult shrink(const Context& cx, const Failure& failure, const Outcome& key);

// What the block's line says in its parentheses: "198 attempts, 37 through the generator, stopped
// at the limit" (the generator's share only for a generated test).
std::string attempts_text(const ShrinkResult& result);

// The lines of a text: its line ends, and one more for a last line that has none.
std::size_t line_count(const std::string& text);

// Whether a shrunk input is still too large to read at a glance: more than 20 lines or 4 KB (about
// one screen). Such a result is not called shrunk.
bool stays_large(const std::string& text);

// The block's lines for a result that stays large, in place of "shrunk in ...": how large it still
// is, from what, in how long, where it is saved, and why it went no lower:
//   "  still 42,739 lines after 20.1 s (75 attempts): from 1514802 to 1285950 bytes: PATH"
//   "  why no smaller: the generator could go no lower, ..."
// `shrunk` is the result judged again (its reference answer explains a kettrix total).
std::string still_large_lines(const ShrinkResult& result, const Test& shrunk, std::size_t from_bytes, double seconds, const std::string& path);

}  // namespace xc
