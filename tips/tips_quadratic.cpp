// tips_quadratic: the number of distinct values among the pair sums a_i + b_i of "tips.in".
//
// Method: for each position j of the sum array (input order, never reordered), scan positions
// 0..j-1 for an equal sum and count j when there is none: the first occurrences are the distinct
// sums. No sorting and no search structure, by design.
// Files: "tips.in" to "tips.out" (the count, no line end) through the shared reader and writer.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(n²) time when the sums are distinct (n(n-1)/2 comparisons), linear when every sum equals
// the first; 4·n bytes for the array.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "sum_io.h"

namespace {

constexpr char kProgram[] = "tips_quadratic";

// The number of positions j in 0..n-1 whose sum does not occur at any position before j.
int32_t count_first_occurrences(const int32_t* sum, int32_t n) {
  int32_t count = 0;  // first occurrences among sum[0..j)
  for (int32_t j = 0; j < n; ++j) {
    int32_t k = 0;
    while (k < j && sum[k] != sum[j]) ++k;
    if (k == j) ++count;
  }
  return count;
}

}  // namespace

int main() {
  std::ifstream in;
  std::ofstream out;
  SumArray sums;
  if (!read_sums(kProgram, in, out, sums)) return 1;
  const int32_t count = count_first_occurrences(sums.sum, sums.n);
  const bool written = write_count(kProgram, out, count);
  std::free(sums.sum);
  return written ? 0 : 1;
}
