// zentrofa_blocks: a string of a given score, written as a greedy sum of tetrahedral-number blocks.
// Method: take the largest term that fits what is left of the goal, from a table of first-run scores
// T1(k) = k(k+1)(k+2)/6 for the first block and of later-run weights T1(k+1) after it; each term is
// a run of k+1 letters 'a' and a separator new in the answer, so the score is the sum of the terms.
// A goal past the tables (from 20834208345500056) takes its first term from an exact cube root.
// Files: the frame (score.h) reads the goal from "zentrofa.in", writes the answer to "zentrofa.out".
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(500,007) to fill two 4 MB tables, short scans, then O(n) to rescore the answer of n letters
// (at most 509,762 letters within the tables, 3.8 million at 2^63 - 1).
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "input.h"
#include "score.h"

extern const char program_name[] = "zentrofa_blocks";

namespace {

constexpr std::size_t table_size = 500007;

// first[i] = i(i+1)(i+2)/6, the score of a first run of i+1 letters: 0, 1, 4, 10, ...
// later[i] = (i+1)(i+2)(i+3)/6 = first[i+1], what a later run of i+1 letters adds: 1, 4, 10, ...
struct Tables {
  std::unique_ptr<std::int64_t[]> first, later;
};

// Allocated without zero-filling: the loop writes every entry, and clearing 8 MB first cost more
// than a tenth of the program's time.
Tables filled_tables() {
  Tables t{std::make_unique_for_overwrite<std::int64_t[]>(table_size),
           std::make_unique_for_overwrite<std::int64_t[]>(table_size)};
  for (std::size_t i = 0; i < table_size; ++i) {
    std::int64_t k = static_cast<std::int64_t>(i);
    t.first[i] = k * (k + 1) * (k + 2) / 6;
    t.later[i] = (k + 1) * (k + 2) * (k + 3) / 6;
  }
  return t;
}

// The largest k with table[k] <= remainder (table[0] <= remainder), by a scan up from 0 that tests
// the sign of remainder - table[k+1].
std::size_t largest_fitting_entry(const std::int64_t* table, std::int64_t remainder) {
  std::size_t k = 0;
  while (k + 1 < table_size && remainder - table[k + 1] >= 0) ++k;
  return k;
}

// T1(k) = k(k+1)(k+2)/6 exactly, for any k whose value fits 64 bits.
__int128 first_block_score(std::int64_t k) {
  __int128 x = k;
  return x * (x + 1) * (x + 2) / 6;
}

// The largest k with T1(k) <= remainder, for a remainder past the tables: a floating cube root of
// 6 * remainder, corrected step by step in exact 128-bit arithmetic. What is left afterwards is
// below 7.3e12, within the later-block table.
std::int64_t largest_first_block(std::int64_t remainder) {
  std::int64_t k = static_cast<std::int64_t>(std::cbrt(6.0L * static_cast<long double>(remainder)));
  while (k > 0 && first_block_score(k) > remainder) --k;
  while (first_block_score(k + 1) <= remainder) ++k;
  return k;
}

}  // namespace

void check_goal_bound() {}

// Each block lowers the remainder below the gap to the next entry of its table, so no run is longer
// than the one before it; with every separator new ('b', 'c', ...; at most 16 blocks for any 64-bit
// goal) the score of the answer is the sum of the terms taken. A goal of 0 or below builds nothing.
std::string build_answer() {
  const Tables tables = filled_tables();
  std::string answer;
  std::int64_t remainder = zentrofa::goal;
  if (remainder <= 0) return answer;
  char separator = 'b';
  do {
    std::int64_t run;  // letters 'a' in this block
    if (answer.empty() && remainder - tables.first[table_size - 1] >= 0) {
      std::int64_t k = largest_first_block(remainder);
      remainder -= static_cast<std::int64_t>(first_block_score(k));
      run = k + 1;
    } else {
      const std::int64_t* table = answer.empty() ? tables.first.get() : tables.later.get();
      std::size_t k = largest_fitting_entry(table, remainder);
      remainder -= table[k];
      run = static_cast<std::int64_t>(k) + 1;
    }
    answer.append(static_cast<std::size_t>(run), 'a');
    answer.push_back(separator);
    ++separator;
  } while (remainder > 0);
  return answer;
}
