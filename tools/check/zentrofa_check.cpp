// zentrofa_check INPUT OUTPUT [--bounded]
//
// Judges one zentrofa answer: OUTPUT must hold exactly one line of lowercase letters and one
// newline, whose score (sum over positions of prefix-function × Z-function) is the goal of INPUT;
// with --bounded (the length-bounded program), at most N letters, all within 'a'..'c', N being the
// second number of INPUT (0 when it holds none, as that program takes it).
// Prints "OK" or "WRONG: reason" on standard output; status 0 for OK, 1 for a wrong answer, 2 for
// bad usage, an unreadable file or an input that holds no goal (or, with --bounded, a second
// token that is not a 32-bit bound). --help prints the usage, status 0.
// Time and memory are linear in the answer's length.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "answer_check.h"

namespace {

const char* const kProgram = "zentrofa_check";

const char* const kUsage =
    "usage: zentrofa_check INPUT OUTPUT [--bounded]\n"
    "\n"
    "Judges one zentrofa answer: OUTPUT must hold exactly one line of lowercase letters and one\n"
    "line end, whose score (the sum over positions of prefix function times Z-function) is the\n"
    "goal, the first number of INPUT.\n"
    "\n"
    "  INPUT       the task's input file (zentrofa.in): the goal G, then perhaps the length bound N\n"
    "  OUTPUT      the answer file to judge (zentrofa.out)\n"
    "  --bounded   judge as for the length-bounded program: also at most N letters (N taken as 0\n"
    "              when INPUT holds no second number, and as 0 when negative), all within a..c\n"
    "  --help      print this text and exit\n"
    "\n"
    "Prints \"OK\" (status 0) or \"WRONG: reason\" (status 1). Status 2 and one line on standard\n"
    "error: bad usage, a file that cannot be read, or an INPUT that holds no goal.\n";

bool read_file(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return false;
  bytes = buffer.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool bounded = false;
  const char* paths[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? 0 : 2;
    }
    if (std::strcmp(argv[i], "--bounded") == 0) {
      bounded = true;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      std::fprintf(stderr, "%s: unknown flag \"%s\"\n", kProgram, argv[i]);
      return 2;
    } else if (count < 2) {
      paths[count++] = argv[i];
    } else {
      std::fprintf(stderr, "%s: usage: %s INPUT OUTPUT [--bounded]\n", kProgram, kProgram);
      return 2;
    }
  }
  if (count != 2) {
    std::fprintf(stderr, "%s: usage: %s INPUT OUTPUT [--bounded]\n", kProgram, kProgram);
    return 2;
  }
  std::string input, output;
  for (int k = 0; k < 2; ++k) {
    if (!read_file(paths[k], k == 0 ? input : output)) {
      std::fprintf(stderr, "%s: %s: cannot read: %s\n", kProgram, paths[k], std::strerror(errno));
      return 2;
    }
  }
  const check::Verdict verdict = check::judge(input, output, bounded);
  if (verdict.kind == check::Verdict::bad_input) {
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, paths[0], verdict.reason.c_str());
    return 2;
  }
  if (verdict.kind == check::Verdict::wrong) {
    std::printf("WRONG: %s\n", verdict.reason.c_str());
    return std::fflush(stdout) == 0 ? 1 : 2;
  }
  std::printf("OK\n");
  return std::fflush(stdout) == 0 ? 0 : 2;
}
