// The name a person most likely meant when they typed an unknown one: a flag, a task, a program.
// Every tool that refuses an unknown name appends did_you_mean()'s words to its one line.
//
// Close means: the edit distance (insertions, deletions, substitutions and swaps of two adjacent
// letters, case ignored, leading dashes left out) is at most 1 for a name of up to 4 letters and at
// most 2 for a longer one; or the typed name (3 letters or more) starts exactly one candidate. The
// nearest close candidate wins, the first in the given order on a tie; nothing is suggested when
// none is close, since a far guess misleads more than silence.
//
//   nearest("--test", {"--tests", "--task"}) == "--tests"      nearest("tip", tasks) == "tips"
//   nearest("--shrink", flags) == "--shrink-seconds"            nearest("chess", tasks) == ""
//
// Cost: O(|word| x |candidate|) time per candidate, O(|candidate|) memory.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// The edit distance with adjacent swaps (optimal string alignment), case ignored.
inline std::size_t edit_distance(std::string_view a, std::string_view b) {
  auto same = [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); };
  // Three rows of the table: the row two above (for a swap), the one above and this one.
  std::vector<std::size_t> before(b.size() + 1), above(b.size() + 1), row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) above[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) row[j] = std::min(row[j], before[j - 2] + 1);
    }
    std::swap(before, above);
    std::swap(above, row);
  }
  return above[b.size()];
}

// The close candidate nearest to `word` (see above), or "" when none is close.
inline std::string nearest(std::string_view word, const std::vector<std::string>& candidates) {
  auto core = [](std::string_view s) { return s.substr(std::min(s.find_first_not_of('-'), s.size())); };
  const std::string_view typed = core(word);
  if (typed.empty()) return "";
  const std::size_t most = typed.size() <= 4 ? 1 : 2;
  std::string best;
  std::size_t best_distance = most + 1, prefixed = 0;
  std::string prefix_of;
  for (const std::string& candidate : candidates) {
    const std::string_view name = core(candidate);
    if (name == typed) continue;  // the word itself is no suggestion
    const std::size_t d = edit_distance(typed, name);
    if (d < best_distance) best_distance = d, best = candidate;
    if (typed.size() >= 3 && name.size() > typed.size() && name.substr(0, typed.size()) == typed) ++prefixed, prefix_of = candidate;
  }
  if (!best.empty()) return best;
  return prefixed == 1 ? prefix_of : "";
}

// " (did you mean NAME?)" for the nearest close candidate, or "" when none is close.
inline std::string did_you_mean(std::string_view word, const std::vector<std::string>& candidates) {
  const std::string name = nearest(word, candidates);
  return name.empty() ? "" : " (did you mean " + name + "?)";
}

}  // namespace tools
