// zentrofa_blocks: a string of a given score from tetrahedral-number blocks.
//
// Method: the goal is written greedily, largest term first, as T1(k1) + T(k2) + T(k3) + ..., where
// T1(k) = k(k+1)(k+2)/6 is the score of a first run of k+1 letters 'a' and T(i) = (i+1)(i+2)(i+3)/6
// what a later run of i+1 letters adds. Each term becomes a block: its run of 'a' followed by a
// separator new in the answer ('b', 'c', 'd', ...). The remainder after a term is below the gap to
// the next entry, so no later run is longer than the one before it, and with all separators distinct
// the score is exactly the sum of the terms. Terms come from two tables of 500,007 entries filled on
// every call and scanned linearly from index 0.
//
// Goals at or above 20834208345500056 (the last first-block entry) lie past the tables: their first
// term is found exactly by an integer cube root with 128-bit correction, and the later terms, which
// are then below 7.3e12, come from the tables as usual. Any goal up to 2^63 - 1 needs at most 16
// blocks (9 for 2^63 - 1 itself), so the separators stay within 'b'..'q'.
//
// Files: frame (score.h): reads the goal from "zentrofa.in", writes the answer to "zentrofa.out".
// Cost: O(500,007) to fill the tables (2 x 4 MB) plus the scans, then O(n) to rescore the answer of
// n letters (at most 509,762 letters below the table limit, 3.8 million at 2^63 - 1).
#include <cmath>
#include <cstdint>
#include <string>
#include <memory>

#include "score.h"

extern const char program_name[] = "zentrofa_blocks";

void check_goal_bound() {}

namespace {

constexpr std::size_t table_size = 500007;

// T1(k) = k(k+1)(k+2)/6 exactly, for any k whose value fits 64 bits.
__int128 first_block_score(std::int64_t k) {
  __int128 x = k;
  return x * (x + 1) * (x + 2) / 6;
}

// The largest k with T1(k) <= remainder, for a remainder of any size: a floating cube root of
// 6 * remainder, then corrected step by step in exact 128-bit arithmetic.
std::int64_t largest_first_block(std::int64_t remainder) {
  std::int64_t k = static_cast<std::int64_t>(std::cbrt(6.0L * static_cast<long double>(remainder)));
  while (k > 0 && first_block_score(k) > remainder) --k;
  while (first_block_score(k + 1) <= remainder) ++k;
  return k;
}

}  // namespace

std::string build_answer() {
  // first[i] = i(i+1)(i+2)/6, the score of a first run of i+1 letters: 0, 1, 4, 10, ...
  // later[i] = (i+1)(i+2)(i+3)/6 = first[i+1], what a later run of i+1 letters adds: 1, 4, 10, ...
  // Allocated without zero-filling: the loop writes every entry, and clearing 8 MB first cost more
  // than a tenth of the program's time.
  const auto first = std::make_unique_for_overwrite<std::int64_t[]>(table_size);
  const auto later = std::make_unique_for_overwrite<std::int64_t[]>(table_size);
  for (std::size_t i = 0; i < table_size; ++i) {
    std::int64_t k = static_cast<std::int64_t>(i);
    first[i] = k * (k + 1) * (k + 2) / 6;
    later[i] = (k + 1) * (k + 2) * (k + 3) / 6;
  }

  std::string answer;
  std::int64_t remainder = zentrofa::goal;
  if (remainder <= 0) return answer;
  char separator = 'b';
  do {
    std::int64_t run;  // letters 'a' in this block
    if (answer.empty() && remainder - first[table_size - 1] >= 0) {
      std::int64_t k = largest_first_block(remainder);
      remainder -= static_cast<std::int64_t>(first_block_score(k));
      run = k + 1;
    } else {
      const std::int64_t* table = answer.empty() ? first.get() : later.get();
      std::size_t k = 0;
      while (k + 1 < table_size && remainder - table[k + 1] >= 0) ++k;
      remainder -= table[k];
      run = static_cast<std::int64_t>(k) + 1;
    }
    answer.append(static_cast<std::size_t>(run), 'a');
    answer.push_back(separator);
    ++separator;
  } while (remainder > 0);
  return answer;
}
