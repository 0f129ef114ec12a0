// zentrofa_check INPUT OUTPUT [--bounded]
//
// Judges one zentrofa answer: OUTPUT must hold exactly one line of lowercase letters and one
// newline, whose score (sum over positions of prefix-function × Z-function) is the goal of INPUT;
// with --bounded (the length-bounded program), at most N letters, all within 'a'..'c'.
// Prints "OK" or "WRONG: reason" on standard output; status 0 for OK, 1 for a wrong answer, 2 for
// bad usage, an unreadable file or an input that holds no goal (or no bound with --bounded).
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
