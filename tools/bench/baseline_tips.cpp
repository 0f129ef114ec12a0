// baseline_tips: reads "tips.in" through the sum reader of tips_sorted, and does nothing else.
//
// The floor no tips program can beat, built from the very code tips_sorted and tips_quadratic
// read with (module sum_io): file streams on "tips.in" and "tips.out", formatted extraction of
// every token with its strict checks, and the array of n sums, allocated once and filled in input
// order. It then writes n through the same answer writer, instead of a count of distinct sums.
//
// Cost: one pass over the input, 4n bytes for the array: the reading half of tips_sorted.
#include <cstdlib>
#include <fstream>

#include "sum_io.h"

int main() {
  const char program[] = "baseline_tips";
  std::ifstream in;
  std::ofstream out;
  SumArray sums;
  if (!read_sums(program, in, out, sums)) return 1;
  const int32_t n = sums.n;
  std::free(sums.sum);
  return write_count(program, out, n) ? 0 : 1;
}
