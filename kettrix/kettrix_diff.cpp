// kettrix_diff: the largest total of q range sums over all orderings of an array of n values.
//
// Method: each range (l, r) adds 1 at l and subtracts 1 at r + 1 in a difference array; one
// running sum over positions 1 … n turns the differences into coverage counts. Values and counts
// are sorted and paired rank by rank (module pairing). A range with l > r covers nothing.
// Files: "kettrix.in" → "kettrix.out" (the total and a line end), by scanf and printf on re-bound
// standard streams (module pairing). n ≤ 100,498.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(n log n + q) time; three static arrays of 100,500 32-bit entries (1.2 MB).
#include <cstdint>

#include "pairing.h"

namespace {

const char* const program = "kettrix_diff";

// Positions 1 … n and index n + 1 (one behind a range that ends at n) are used, hence the bound.
constexpr int32_t most_positions = pairing::capacity - 2;

// +1 at every l, −1 at every r + 1, over the ranges with l ≤ r; indices 1 … n + 1. Every entry
// and every running sum of entries lies in −q … q, so 32 bits hold them.
int32_t difference[pairing::capacity];

// Reads the q ranges one at a time and marks the two ends of each with l ≤ r.
void mark_range_ends(int32_t n, int32_t q) {
  for (int32_t j = 1; j <= q; ++j) {
    int32_t l = 0, r = 0;
    pairing::read_range(program, j, q, n, &l, &r);
    if (l <= r) {
      difference[l] += 1;
      difference[r + 1] -= 1;
    }
  }
}

// coverage[i] = difference[1] + … + difference[i] for i = 1 … n: each lies in 0 … q.
void sum_differences(int32_t n) {
  int32_t running = 0;
  for (int32_t i = 1; i <= n; ++i) {
    running += difference[i];
    pairing::coverage[i] = running;
  }
}

}  // namespace

int main() {
  int32_t n = 0, q = 0;
  pairing::read_counts_and_values(program, most_positions, &n, &q);
  mark_range_ends(n, q);
  sum_differences(n);
  pairing::write_paired_total(program, n);
  return 0;
}
