// baseline_buckets: reads "buckets.in" exactly as buckets_packed does, and does nothing else.
//
// The floor no buckets program can beat: standard input and output re-bound with freopen, every
// token read by formatted scanning into a 64-bit integer ("%lld"), range-checked, and followed by
// one getc that must see white space or the end of the file; n, m, the n buckets, the n colours
// and the m operations (x, y). It writes the number of integers read and a line end to
// "buckets.out", so the benchmark can see that the whole input was read. A token the principal
// program would refuse ends this one with status 1 and one line on standard error.
//
// Like every program it is the floor of, it loads the C++ runtime: <iostream> runs the standard
// streams' static initialisation, as in the idle program. Built on the C runtime alone it would
// start about 0.5 ms faster than any buckets program can, and lie below the idle program's time.
//
// Cost: one scan and one getc per token, O(n + m) time, no memory beyond the runtime.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

const char program_name[] = "baseline_buckets";

[[noreturn]] void refuse(const char* what, long long number) {
  std::fprintf(stderr, "%s: buckets.in: %s (token %lld)\n", program_name, what, number);
  std::exit(1);
}

long long tokens_read = 0;

// One token as buckets_packed reads it: "%lld", the 32-bit range, the bounds lo..hi, a separator.
long long read_number(long long lo, long long hi) {
  long long value = 0;
  errno = 0;
  if (std::scanf("%lld", &value) != 1) refuse("the file ends early or holds a token that is not a number", tokens_read);
  if (errno == ERANGE || value < INT_MIN || value > INT_MAX) refuse("a number does not fit 32 bits", tokens_read);
  const int next = std::getc(stdin);
  if (next != EOF && !std::isspace(next)) refuse("a token is not a decimal integer", tokens_read);
  if (value < lo || value > hi) refuse("a number is out of range", tokens_read);
  ++tokens_read;
  return value;
}

}  // namespace

int main() {
  if (std::freopen("buckets.in", "r", stdin) == nullptr || std::freopen("buckets.out", "w", stdout) == nullptr)
    refuse("cannot bind the task files", 0);
  const long long n = read_number(0, 55);
  const long long m = read_number(0, INT_MAX);
  for (long long i = 0; i < n; ++i) read_number(1, 3);
  for (long long i = 0; i < n; ++i) read_number(1, 3);
  for (long long j = 0; j < 2 * m; ++j) read_number(1, 3);
  if (std::printf("%lld\n", tokens_read) < 0 || std::fflush(stdout) != 0 || std::fclose(stdout) != 0)
    refuse("cannot write buckets.out", tokens_read);
  return 0;
}
