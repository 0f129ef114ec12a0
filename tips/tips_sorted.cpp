// tips_sorted: the number of distinct values among the pair sums a_i + b_i of "tips.in".
//
// Method: store every sum in one array, sort it ascending (signed order) and remove adjacent
// duplicates in one forward pass; the length that remains is the count.
// Files: reads "tips.in" (n, then n pairs) and writes the count to "tips.out" with no line end,
// both through file streams (the shared sum reader and answer writer, sum_io.h).
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(n log n) time for the sort plus one pass each for reading and compaction; 4·n bytes for
// the array, allocated once, sorted and compacted in place.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "sum_io.h"

namespace {

constexpr char kProgram[] = "tips_sorted";

// Sorts sum[0..n) and moves the first of each run of equal values down to the next free position.
// Returns the number of values kept: sum[0..kept) is then strictly ascending.
int32_t sort_and_compact(int32_t* sum, int32_t n) {
  std::sort(sum, sum + n);
  return static_cast<int32_t>(std::unique(sum, sum + n) - sum);
}

}  // namespace

int main() {
  std::ifstream in;
  std::ofstream out;
  SumArray sums;
  if (!read_sums(kProgram, in, out, sums)) return 1;
  const int32_t count = sort_and_compact(sums.sum, sums.n);
  const bool written = write_count(kProgram, out, count);
  std::free(sums.sum);
  return written ? 0 : 1;
}
