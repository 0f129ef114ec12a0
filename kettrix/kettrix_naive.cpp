// kettrix_naive: the largest total of q range sums over all orderings of an array of n values,
// by the plainest means.
//
// Method: for every range (l, r) with l ≤ r, add 1 to the coverage count of each position l … r
// in turn; a range with l > r covers nothing. Values and counts are then sorted and paired rank by
// rank (module pairing), exactly as kettrix_diff does.
// Files: as kettrix_diff (module pairing). n ≤ 100,499.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(n log n + L) time, L = the sum of r − l + 1 over the ranges (at most q · n), by design;
// two static arrays of 100,500 32-bit entries (0.8 MB).
#include <cstdint>

#include "pairing.h"

namespace {

const char* const program = "kettrix_naive";

// Positions 1 … n are used.
constexpr int32_t most_positions = pairing::capacity - 1;

// Reads the q ranges one at a time and adds 1 to the count of every position each covers.
void cover_each_position(int32_t n, int32_t q) {
  for (int32_t j = 1; j <= q; ++j) {
    int32_t l = 0, r = 0;
    pairing::read_range(program, j, q, n, &l, &r);
    for (int32_t i = l; i <= r; ++i) pairing::coverage[i] += 1;  // each count stays within 0 … q
  }
}

}  // namespace

int main() {
  int32_t n = 0, q = 0;
  pairing::read_counts_and_values(program, most_positions, &n, &q);
  cover_each_position(n, q);
  pairing::write_paired_total(program, n);
  return 0;
}
