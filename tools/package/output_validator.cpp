// A package's output validator for zentrofa: the project's checker (answer_check.cpp, copied
// beside this file into the package) behind the judge's interface.
//   NAME INPUT_FILE ANSWER_FILE FEEDBACK_DIR [flags], the submission's output on standard input.
// The output's one token, white space free around it, must be at most N lowercase letters whose
// score is the goal G of INPUT_FILE ("G N"); the answer file (one right answer) is not needed,
// since answers differ.
// Exit status 42 (accepted) or 43 (wrong answer), a line on why in FEEDBACK_DIR/judgemessage.txt;
// any other status is the validator's own trouble (bad usage, an unreadable file, an input with no
// goal or no length bound).
//
// The output is read as a stream, 64 KiB at a time, and only the token's letters are kept: a token
// longer than N is refused as soon as its letter N + 1 is read, and so is a second token as soon
// as its first byte is, so that whatever a submission writes the validator holds at most N <=
// kMostAnswerLetters (judge_output.h, 10^7) bytes of it and 64 KiB. Time: linear in the bytes
// read; memory: about 9 bytes a letter of an answer it scores (answer_check's score), at most
// 100 MB.
#include <cstdio>
#include <fstream>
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

bool white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// How reading the output ended: its one token whole (`letters`, possibly empty), or refused early.
enum class Read { whole, too_long, second_token, failed };

// Reads `from` to its end, keeping its first white-space-separated token in `letters`; stops at
// the first byte of a second token or at the letter past `most`.
Read read_one_token(std::FILE* from, std::size_t most, std::string& letters) {
  enum { before, inside, after } where = before;
  static char chunk[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, from);
    for (std::size_t i = 0; i < got; ++i) {
      const bool space = white(chunk[i]);
      if (where == after && !space) return Read::second_token;
      if (where != after && !space) {
        where = inside;
        if (letters.size() == most) return Read::too_long;
        letters.push_back(chunk[i]);
      } else if (where == inside) {
        where = after;
      }
    }
    if (got < sizeof chunk) return std::ferror(from) ? Read::failed : Read::whole;
  }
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
  const auto n = package::length_bound(input);
  if (!n) {
    std::fprintf(stderr, "output validator: %s: no length bound N within 0..%zu\n", argv[1], package::kMostAnswerLetters);
    return 2;
  }
  std::string letters;
  letters.reserve(*n + 1);  // the line end too; pages are touched only as it fills
  switch (read_one_token(stdin, *n, letters)) {
    case Read::too_long: return finish(argv[3], 43, package::too_long(*n));
    case Read::second_token: return finish(argv[3], 43, "more than one token");
    case Read::failed: std::fputs("output validator: standard input: cannot read\n", stderr); return 2;
    case Read::whole: break;
  }
  letters.push_back('\n');
  const check::Verdict verdict = package::judge_answer(input, letters);
  if (verdict.kind == check::Verdict::bad_input) {
    std::fprintf(stderr, "output validator: %s: %s\n", argv[1], verdict.reason.c_str());
    return 2;
  }
  if (verdict.kind == check::Verdict::wrong) return finish(argv[3], 43, verdict.reason);
  return finish(argv[3], 42, "the score is the goal");
}
