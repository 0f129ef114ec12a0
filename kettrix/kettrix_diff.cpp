// kettrix_diff: the largest total of q range sums over all orderings of an array of n values.
//
// Method: each range (l, r) adds 1 at l and subtracts 1 at r + 1 in a difference array; one
// running sum over positions 1 … n turns the differences into coverage counts. The values and
// the counts are then sorted and paired rank by rank (module pairing), which by the
// rearrangement inequality gives the largest total. A range with l > r covers nothing.
//
// Files: reads "kettrix.in" (n, q, a(1) … a(n), then q pairs l r) through re-bound standard
// input with formatted scanning; writes the exact total and a line end to "kettrix.out".
// Input outside the task (short file, bad token, n outside 0..100,498, q < 0, a position
// outside 1..n) is refused with status 1 and no answer.
//
// Cost: O(n log n + q) time; three static arrays of 100,500 32-bit entries (about 1.2 MB),
// nothing allocated.
#include <cstdint>

#include "pairing.h"

namespace {

const char* const program = "kettrix_diff";

// Positions 1 … n and index n + 1 (one behind a range that ends at n) are used, hence the bound.
constexpr int32_t most_positions = pairing::capacity - 2;

// +1 at every l, −1 at every r + 1, over the ranges with l ≤ r; indices 1 … n + 1. Every entry
// and every running sum of entries lies in −q … q, so 32 bits hold them.
int32_t difference[pairing::capacity];

}  // namespace

int main() {
  pairing::bind_task_files(program);
  int32_t n = 0;
  int32_t q = 0;
  pairing::read_counts(program, most_positions, &n, &q);
  pairing::read_values(program, n);
  for (int32_t j = 1; j <= q; ++j) {
    int32_t l = 0;
    int32_t r = 0;
    pairing::read_range(program, j, q, n, &l, &r);
    if (l <= r) {
      difference[l] += 1;
      difference[r + 1] -= 1;
    }
  }
  int32_t running = 0;  // coverage count of position i after step i: 0 … q
  for (int32_t i = 1; i <= n; ++i) {
    running += difference[i];
    pairing::coverage[i] = running;
  }
  pairing::sort_coverage(n);
  pairing::write_total(program, pairing::paired_total(n));
  return 0;
}
