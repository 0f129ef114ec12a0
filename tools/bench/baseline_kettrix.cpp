// baseline_kettrix: reads "kettrix.in" as kettrix_diff does, and does nothing else.
//
// The floor no kettrix program can beat. n, q and the q ranges are read through the very code
// kettrix_diff and kettrix_naive read with (module pairing): re-bound standard streams, one
// "%lld" scan and one getc per token, the 32-bit and 1..n checks. The module reads the values
// only together with their sort, which is method rather than reading, so the n values are read
// here with the same two calls per token into a static array of the same 100,500 entries. It
// writes the number of integers read and a line end to "kettrix.out".
//
// Cost: O(n + q) time; one static array of 100,500 32-bit entries besides the module's own.
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pairing.h"

namespace {

const char program[] = "baseline_kettrix";

int32_t values[pairing::capacity];

[[noreturn]] void refuse(const char* what, int32_t number) {
  std::fprintf(stderr, "%s: kettrix.in: value %d: %s\n", program, number, what);
  std::exit(1);
}

// One token as the module scans it: "%lld", then one getc that must see white space or the end.
int32_t read_value(int32_t number) {
  long long value = 0;
  if (std::scanf("%lld", &value) != 1) refuse("the file ends early or holds a token that is not a number", number);
  const int next = std::getc(stdin);
  if (next != EOF && !std::isspace(next)) refuse("not a decimal integer", number);
  if (value < INT32_MIN || value > INT32_MAX) refuse("does not fit 32 bits", number);
  return static_cast<int32_t>(value);
}

}  // namespace

int main() {
  pairing::bind_task_files(program);
  int32_t n = 0;
  int32_t q = 0;
  pairing::read_counts(program, pairing::capacity - 2, &n, &q);
  for (int32_t i = 1; i <= n; ++i) values[i] = read_value(i);
  for (int32_t j = 1; j <= q; ++j) {
    int32_t l = 0;
    int32_t r = 0;
    pairing::read_range(program, j, q, n, &l, &r);
  }
  const long long tokens = 2 + static_cast<long long>(n) + 2 * static_cast<long long>(q);
  if (std::printf("%lld\n", tokens) < 0 || std::fflush(stdout) != 0 || std::fclose(stdout) != 0) {
    std::fprintf(stderr, "%s: kettrix.out: cannot write\n", program);
    return 1;
  }
  return 0;
}
