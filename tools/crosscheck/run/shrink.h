// Shrinking a failure within --shrink-seconds: a generated test through its generator's sizes first
// (shrink_params.h), then by bytes (a TIMEOUT or MEMORY failure through the sizes only); see
// shrink.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "session.h"
#include "shrink_params.h"

namespace xc {

struct ShrinkResult {
  // The input as far as it was shrunk; it fails as the failure did. Fewer bytes than the failure's
  // input when `smaller`, else the input itself: a candidate of as many bytes or more (the canonical
  // text of an input with no final line end) is not kept.
  std::string text;
  bool smaller = false;
  long attempts = 0;     // candidates judged, both stages
  bool stopped = false;  // the budget, the attempts' cap or an interrupt ended it
  // A TIMEOUT or MEMORY failure: each attempt that fails costs the whole limit, and the cost is the
  // fault, so only the generator's sizes are lowered (none for an input that was not generated).
  bool sizes_only = false;
  // The generator stage, for a generated test: its least sizes, their input (where the byte stage
  // started) and why they went no lower.
  std::optional<GeneratedShrink> generated;
  // The runs on `text` that showed it fails the same way: the failing program's and its twin's
  // outcomes, in the subset's order (none when `text` is the input itself). The block shows them
  // in place of running those programs once more.
  std::vector<Outcome> outcomes;
};

// The input made smaller while `key` keeps failing the same way: the same verdict and kind of
// failure (Outcome::kind), answering or not as it did, an input it had to answer one it must
// answer, and an input it had to refuse one it must refuse for the same check (check_of). Every
// run starts before the budget (--shrink-seconds) ends, so the shrink ends within the budget and
// one run's limit.
ShrinkResult shrink(const Context& cx, const Failure& failure, const Outcome& key);

// The check a refusal's words name, free of the input's figures and tokens: the validator's fault
// without its digits, its quoted tokens and the plural of its last word ("pair 3: the sum 2147483647
// + 1 = 2147483648 is outside -2147483648..2147483647" -> "pair : the sum  +  =  is outside -..").
// Two refusals for one check have the same; "the file ends before n" is another check.
std::string check_of(const std::string& fault);

// The block's line for a failure that was not made smaller, in place of "shrunk in ...": "  not
// shrunk in 3.1 s (12 attempts): no record, value or token of it goes without losing the failure".
// `verdict` is the failure's (an IDLE failure is not shrunk at all: `result` is then empty).
std::string not_shrunk_line(const ShrinkResult& result, const Failure& failure, Verdict verdict, double seconds);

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
