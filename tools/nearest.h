// The name a person most likely meant when they typed an unknown one: a flag, a task, a program.
// Every tool that refuses an unknown name appends did_you_mean()'s words to its one line.
//
// Close means: the edit distance (insertions, deletions, substitutions and swaps of two adjacent
// letters, case ignored, leading dashes left out) is at most 1 for a name of up to 4 letters and at
// most 2 for a longer one; or the typed name (3 letters or more) starts exactly one candidate.
// Nothing is suggested when none is close, since a far guess misleads more than silence.
//
// Of the close candidates, those whose shape fits what was typed (`fits`: a flag that takes the
// kind of value given after it, say) are preferred; of those, the nearest are named, every one of
// them when several are equally near, in the given order ("--programs or --program"), so that a
// tie is never settled by the order of a list.
//
//   nearest("--test", {"--tests", "--task"}) == "--tests"      nearest("tip", tasks) == "tips"
//   nearest("--shrink", flags) == "--shrink-seconds"            nearest("chess", tasks) == ""
//   did_you_mean("--programm", {"--programs", "--program"}) == " (did you mean --programs or --program?)"
//
// Cost: O(|word| x |candidate|) time per candidate, O(|candidate|) memory.
#pragma once

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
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

// The close candidates nearest to `word` (see above), in the given order; those for which `fits`
// holds are preferred when there are any. Empty when none is close.
inline std::vector<std::string> nearest_all(std::string_view word, const std::vector<std::string>& candidates,
                                            const std::function<bool(const std::string&)>& fits = nullptr) {
  auto core = [](std::string_view s) { return s.substr(std::min(s.find_first_not_of('-'), s.size())); };
  const std::string_view typed = core(word);
  if (typed.empty()) return {};
  const std::size_t most = typed.size() <= 4 ? 1 : 2;
  std::vector<std::pair<std::string, std::size_t>> close;  // candidate, distance
  std::vector<std::string> prefixed;
  for (const std::string& candidate : candidates) {
    const std::string_view name = core(candidate);
    if (name == typed) continue;  // the word itself is no suggestion
    const std::size_t d = edit_distance(typed, name);
    if (d <= most) close.emplace_back(candidate, d);
    if (typed.size() >= 3 && name.size() > typed.size() && name.substr(0, typed.size()) == typed) prefixed.push_back(candidate);
  }
  if (close.empty() && prefixed.size() == 1) close.emplace_back(prefixed[0], most + 1);
  if (fits && std::any_of(close.begin(), close.end(), [&](const auto& c) { return fits(c.first); }))
    close.erase(std::remove_if(close.begin(), close.end(), [&](const auto& c) { return !fits(c.first); }), close.end());
  std::size_t least = most + 1;
  for (const auto& c : close) least = std::min(least, c.second);
  std::vector<std::string> out;
  for (const auto& c : close)
    if (c.second == least) out.push_back(c.first);
  return out;
}

// The first of nearest_all(), or "" when none is close: for a caller that completes one name.
inline std::string nearest(std::string_view word, const std::vector<std::string>& candidates,
                           const std::function<bool(const std::string&)>& fits = nullptr) {
  const std::vector<std::string> all = nearest_all(word, candidates, fits);
  return all.empty() ? "" : all.front();
}

// " (did you mean A?)", " (did you mean A or B?)", " (did you mean A, B or C?)" for the nearest
// close candidates, or "" when none is close.
inline std::string did_you_mean(std::string_view word, const std::vector<std::string>& candidates,
                                const std::function<bool(const std::string&)>& fits = nullptr) {
  const std::vector<std::string> names = nearest_all(word, candidates, fits);
  if (names.empty()) return "";
  std::string text = names[0];
  for (std::size_t i = 1; i < names.size(); ++i) text += (i + 1 == names.size() ? " or " : ", ") + names[i];
  return " (did you mean " + text + "?)";
}

}  // namespace tools
