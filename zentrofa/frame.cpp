// The program frame of the zentrofa builders: bind the task files during static initialisation,
// read the goal, apply the program's bound, call its builder, rescore the answer and print it.
//
// Files: reads "zentrofa.in" (the goal: one signed 64-bit decimal integer; anything after it is
// never read) and writes "zentrofa.out" (the answer and one newline). Both are bound as standard
// input and output before main runs, so the output exists, emptied, before reading starts; a
// binding that fails is remembered here and refused by main, since nothing can be reported sooner.
//
// Errors: a missing or unreadable input, an empty input, a goal that is not a decimal integer or does
// not fit 64 bits, and a failed write are refused with one line on standard error and status 1. An
// answer whose score misses the goal stops at the assertion "S == goal" with nothing written: that
// is how a negative goal ends, since no string has a negative score.
//
// Cost: the read and the print are linear; the self-check scores the answer once, O(n) time and
// 8n bytes for an answer of n letters. Only this file is linked into the programs, never into a test.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "score.h"

extern "C" [[noreturn]] void __assert_fail(const char* expression, const char* file, unsigned int line,
                                           const char* function) noexcept;

namespace zentrofa {

std::int64_t goal = 0;

namespace {

// The errno of a failed binding, 0 when the stream was bound. Written once, during static
// initialisation, before main reads them.
struct Binding {
  int input_error;
  int output_error;
};

Binding bind_task_files() {
  Binding b{0, 0};
  if (std::freopen("zentrofa.in", "r", stdin) == nullptr) b.input_error = errno;
  if (std::freopen("zentrofa.out", "w", stdout) == nullptr) b.output_error = errno;
  return b;
}

const Binding binding = bind_task_files();

[[noreturn]] void refuse(const char* file, const std::string& what) {
  std::cerr << program_name << ": " << file << ": " << what << '\n';
  std::exit(1);
}

// A token for a diagnostic: quoted, and cut short if it is long.
std::string quoted(const std::string& token) {
  if (token.size() <= 40) return '"' + token + '"';
  return '"' + token.substr(0, 40) + "...\"";
}

bool is_decimal(const std::string& token) {
  std::size_t start = (token[0] == '+' || token[0] == '-') ? 1 : 0;
  if (start == token.size()) return false;
  for (std::size_t i = start; i < token.size(); ++i)
    if (token[i] < '0' || token[i] > '9') return false;
  return true;
}

// Formatted extraction of the goal, held to the strict form: a decimal integer with an optional sign
// that fits 64 bits, followed by white space or the end of the file. On a bad token the stream is
// rewound to where the extraction began, so the diagnostic quotes the token as written.
void read_goal(std::istream& in) {
  std::istream::pos_type start = in.tellg();
  long long value = 0;
  in >> value;
  bool ok = !in.fail();
  if (ok) {
    int next = in.peek();
    if (next == std::char_traits<char>::eof() || std::isspace(next)) {
      if (in.bad() || std::ferror(stdin)) refuse("zentrofa.in", std::string("cannot read: ") + std::strerror(errno));
      goal = value;
      return;
    }
  }
  if (in.bad() || std::ferror(stdin)) refuse("zentrofa.in", std::string("cannot read: ") + std::strerror(errno));
  std::string token;
  in.clear();
  if (start != std::istream::pos_type(-1)) in.seekg(start);
  in >> token;
  if (token.empty()) refuse("zentrofa.in", "the file ends before the goal");
  if (!ok && is_decimal(token)) refuse("zentrofa.in", "the goal " + quoted(token) + " does not fit 64 bits");
  refuse("zentrofa.in", "the goal " + quoted(token) + " is not a decimal integer");
}

// Writes the answer only when its score is the goal; a failed write is refused, never a success.
void check_and_print(const std::string& answer) {
  std::int64_t S = score(answer);
  if (!(S == goal)) __assert_fail("S == goal", __FILE__, __LINE__, __func__);
  std::cout << answer << '\n';
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout))
    refuse("zentrofa.out", std::string("cannot write the answer: ") + std::strerror(errno));
}

}  // namespace
}  // namespace zentrofa

int main() {
  using namespace zentrofa;
  if (binding.input_error != 0) refuse("zentrofa.in", std::string("cannot open: ") + std::strerror(binding.input_error));
  if (binding.output_error != 0)
    refuse("zentrofa.out", std::string("cannot open: ") + std::strerror(binding.output_error));
  read_goal(std::cin);
  check_goal_bound();
  check_and_print(build_answer());
  return 0;
}
