// A stand-in tips program for the cross-checker's own tests, built three ways by FAULT:
//   0  correct: counts the distinct pair sums (sort, unique), refuses bad input by the convention;
//   1  wrong:   counts runs of equal sums in input order, so a sum that returns after another
//              one is counted twice (a typical "forgot to sort" fault);
//   2  silent:  correct answers, but on bad input exits 0 without writing an answer.
// Reads "tips.in", writes "tips.out", with a line end when the program it plays writes one (its row
// of the table of programs; a line end for any other name). O(n log n) time, 4n bytes.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "programs.h"

#ifndef FAULT
#define FAULT 0
#endif

namespace {

// A stand-in plays the part of the program whose name it is started under, so its messages name that.
const char* name = "tips";

[[noreturn]] void refuse(const char* what) {
  if (FAULT == 2) std::exit(0);
  std::fprintf(stderr, "%s: tips.in: %s\n", name, what);
  std::exit(1);
}

long long read_number(FILE* in) {
  long long value = 0;
  if (std::fscanf(in, "%lld", &value) != 1) refuse("a token is missing or not a decimal integer");
  const int next = std::fgetc(in);
  if (next != EOF && !std::isspace(next)) refuse("a token is not a decimal integer");
  if (value < -2147483648LL || value > 2147483647LL) refuse("a number does not fit 32 bits");
  return value;
}

}  // namespace

int main(int, char** argv) {
  const char* slash = std::strrchr(argv[0], '/');
  name = slash != nullptr ? slash + 1 : argv[0];
  FILE* in = std::fopen("tips.in", "r");
  if (in == nullptr) refuse("cannot open");
  FILE* out = std::fopen("tips.out", "w");
  if (out == nullptr) refuse("cannot create tips.out");
  const long long n = read_number(in);
  if (n < 0) refuse("n is negative");
  std::vector<long long> sums;
  for (long long i = 0; i < n; ++i) {
    const long long a = read_number(in), b = read_number(in);
    if (a + b < -2147483648LL || a + b > 2147483647LL) refuse("a sum does not fit 32 bits");
    sums.push_back(a + b);
  }
  if (FAULT != 1) std::sort(sums.begin(), sums.end());
  const auto count = std::unique(sums.begin(), sums.end()) - sums.begin();
  const programs::Program* row = programs::find_program(name);
  std::fprintf(out, row != nullptr && !row->line_end ? "%ld" : "%ld\n", static_cast<long>(count));
  if (std::fclose(out) != 0) refuse("cannot write the answer");
  return 0;
}
