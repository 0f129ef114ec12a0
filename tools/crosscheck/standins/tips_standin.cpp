// A stand-in tips program for the cross-checker's own tests, built four ways by FAULT:
//   0  correct: counts the distinct pair sums (sort, unique), refuses bad input by the convention;
//   1  wrong:   counts runs of equal sums in input order, so a sum that returns after another
//              one is counted twice (a typical "forgot to sort" fault);
//   2  silent:  correct answers, but on bad input exits 0 without writing an answer;
//   3  slow:    wrong as 1, after sleeping 0.3 s on every run (a failure that shrinks slowly).
// Reads "tips.in", writes "tips.out", with a line end when the program it plays writes one (its row
// of the table of programs; a line end for any other name). Its refusals are the validator's words
// for the program it plays (the principal's for any other name), as every program of the table
// words them, so that only its planted fault shows. O(n log n) time, 8n bytes and the input.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "programs.h"
#include "validate.h"

#ifndef FAULT
#define FAULT 0
#endif

namespace {

// A stand-in plays the part of the program whose name it is started under, so its messages name that.
const char* name = "tips";

[[noreturn]] void refuse(const std::string& file, const std::string& what) {
  if (FAULT == 2) std::exit(0);
  std::fprintf(stderr, "%s: %s: %s\n", name, file.c_str(), what.c_str());
  std::exit(1);
}

}  // namespace

int main(int, char** argv) {
  if (FAULT == 3) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const char* slash = std::strrchr(argv[0], '/');
  name = slash != nullptr ? slash + 1 : argv[0];
  FILE* in = std::fopen("tips.in", "r");
  if (in == nullptr) refuse("tips.in", std::string("cannot open: ") + std::strerror(errno));
  FILE* out = std::fopen("tips.out", "w");
  if (out == nullptr) refuse("tips.out", std::string("cannot open: ") + std::strerror(errno));
  std::string text;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, got);
  if (std::ferror(in)) refuse("tips.in", std::string("cannot read: ") + std::strerror(errno));
  if (const auto fault = check::validate(programs::Task::tips, text, programs::find_program(name)).fault) refuse("tips.in", *fault);
  std::istringstream numbers(text);
  long long n = 0;
  numbers >> n;
  std::vector<long long> sums;
  for (long long i = 0, a = 0, b = 0; i < n && numbers >> a >> b; ++i) sums.push_back(a + b);
  if (FAULT != 1 && FAULT != 3) std::sort(sums.begin(), sums.end());
  const auto count = std::unique(sums.begin(), sums.end()) - sums.begin();
  const programs::Program* row = programs::find_program(name);
  std::fprintf(out, row != nullptr && !row->line_end ? "%ld" : "%ld\n", static_cast<long>(count));
  if (std::fclose(out) != 0) refuse("tips.out", std::string("cannot write the answer: ") + std::strerror(errno));
  return 0;
}
