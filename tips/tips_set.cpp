// tips_set: the number of distinct values among the pair sums a_i + b_i of "tips.in".
//
// Method: insert each sum into an ordered set (a red-black tree keyed by signed comparison) as
// soon as its pair is read; a sum already present changes nothing. The set's size is the count.
// Files: re-binds standard input to "tips.in" and standard output to "tips.out" before reading,
// reads by formatted scanning and writes the count with "%d\n"; binding and refusals in sum_io.h.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(n log d) time for n pairs with d distinct sums (one search and at most one insertion per
// pair); one tree node per distinct sum, the pairs themselves are not kept.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <set>
#include <string>

#include "sum_io.h"

namespace {

constexpr char kProgram[] = "tips_set";

// The largest n: the set keeps distinct sums only, so every non-negative 32-bit count is taken.
constexpr int32_t kMaxPairs = INT32_MAX;

// Puts the sum b + a of pair `pair` (from 1) into the set of distinct sums. False after the
// refusal when the sum leaves the 32-bit range: it would wrap and merge with another sum.
bool insert_sum(std::set<int32_t>& sums, int64_t pair, int32_t a, int32_t b) {
  const int64_t s = int64_t{b} + a;  // formed in 64 bits: refused, never wrapped
  if (s < INT32_MIN || s > INT32_MAX) return refuse_sum(kProgram, pair, a, b);
  sums.insert(static_cast<int32_t>(s));
  return true;
}

// ---- Reading and writing through the standard streams (bound by sum_io.h) ----

// Scans the next token of standard input as a signed 32-bit decimal integer and consumes the
// character after it (white space). False when the file ends or cannot be read, or when the token
// is not a decimal integer or does not fit 32 bits.
inline bool scan_int32(int32_t& value) {
  long long v = 0;
  if (std::scanf("%lld", &v) != 1 || !is_int32_token(v, std::getchar())) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// The refusal after the scan of token k (0 is n, 2i - 1 and 2i the pair i of n) failed.
bool refuse_scan(int64_t k, int32_t n) { return refuse_token(kProgram, k, n, std::ferror(stdin) ? errno : 0); }

// Scans n, then the n pairs, putting each sum into `sums` as soon as its pair is read. False after
// the refusal; text after the n-th pair is not read.
bool insert_every_sum(std::set<int32_t>& sums) {
  int32_t n = 0;
  if (!scan_int32(n)) return refuse_scan(0, 0);
  if (n < 0) return refuse_count(kProgram, n, kMaxPairs);
  try {
    for (int64_t pair = 1; pair <= n; ++pair) {
      int32_t a = 0, b = 0;
      if (!scan_int32(a)) return refuse_scan(2 * pair - 1, n);
      if (!scan_int32(b)) return refuse_scan(2 * pair, n);
      if (!insert_sum(sums, pair, a, b)) return false;
    }
  } catch (const std::bad_alloc&) {
    return refuse(kProgram, kTipsIn,
                  "out of memory for the set of sums after " + std::to_string(sums.size()) + " distinct sums");
  }
  return true;
}

// Prints the count and a line end, then flushes and closes standard output; false after the
// refusal when any of that fails (a full disk, say).
bool print_count(std::size_t count) {
  std::printf("%d\n", static_cast<int>(count));
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0) return refuse_write(kProgram, errno);
  return true;
}

}  // namespace

int main() {
  if (!bind_standard_streams(kProgram)) return 1;
  std::set<int32_t> sums;  // one node per distinct sum read so far
  if (!insert_every_sum(sums)) return 1;
  return print_count(sums.size()) ? 0 : 1;
}
