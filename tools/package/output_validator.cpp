// A package's output validator for zentrofa: the project's checker (answer_check.cpp, copied
// beside this file into the package) behind the judge's interface.
//   NAME INPUT_FILE ANSWER_FILE FEEDBACK_DIR [flags], the submission's output on standard input.
// The output's one token, white space free around it, must be lowercase letters whose score is the
// goal of INPUT_FILE; the answer file (one right answer) is not needed, since answers differ.
// Exit status 42 (accepted) or 43 (wrong answer), a line on why in FEEDBACK_DIR/judgemessage.txt;
// any other status is the validator's own trouble (bad usage, an unreadable file, an input with no
// goal). Time and memory: linear in the output's length.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "answer_check.h"
#include "judge_output.h"

namespace {

bool read_file(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  bytes = buffer.str();
  return !in.bad();
}

int finish(const std::string& feedback_dir, int status, const std::string& message) {
  std::ofstream(feedback_dir + "/judgemessage.txt") << message << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: output_validator INPUT_FILE ANSWER_FILE FEEDBACK_DIR < OUTPUT\n", stderr);
    return 2;
  }
  std::string input;
  if (!read_file(argv[1], input)) {
    std::fprintf(stderr, "output validator: %s: cannot read\n", argv[1]);
    return 2;
  }
  std::ostringstream output;
  output << std::cin.rdbuf();
  bool more = false;
  const std::string line = package::one_token_line(output.str(), more);
  if (more) return finish(argv[3], 43, "more than one token");
  const check::Verdict verdict = check::judge(input, line, false);
  if (verdict.kind == check::Verdict::bad_input) {
    std::fprintf(stderr, "output validator: %s: %s\n", argv[1], verdict.reason.c_str());
    return 2;
  }
  if (verdict.kind == check::Verdict::wrong) return finish(argv[3], 43, verdict.reason);
  return finish(argv[3], 42, "the score is the goal");
}
