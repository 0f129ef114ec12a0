// kettrix_naive: the largest total of q range sums over all orderings of an array of n values,
// by the plainest means.
//
// Method: for every range (l, r) with l ≤ r, add 1 to the coverage count of each position
// l, l + 1, …, r in turn; a range with l > r covers nothing. The values and the counts are then
// sorted and paired rank by rank (module pairing), exactly as kettrix_diff does.
//
// Files: reads "kettrix.in" (n, q, a(1) … a(n), then q pairs l r) through re-bound standard
// input with formatted scanning; writes the exact total and a line end to "kettrix.out".
// Input outside the task (short file, bad token, n outside 0..100,499, q < 0, a position
// outside 1..n) is refused with status 1 and no answer.
//
// Cost: O(n log n + L) time, L = the sum of r − l + 1 over the ranges (at most q · n), by design;
// two static arrays of 100,500 32-bit entries (about 0.8 MB), nothing allocated.
#include <cstdint>

#include "pairing.h"

namespace {

const char* const program = "kettrix_naive";

// Positions 1 … n are used.
constexpr int32_t most_positions = pairing::capacity - 1;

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
    for (int32_t i = l; i <= r; ++i) pairing::coverage[i] += 1;  // each count stays within 0 … q
  }
  pairing::sort_coverage(n);
  pairing::write_total(program, pairing::paired_total(n));
  return 0;
}
