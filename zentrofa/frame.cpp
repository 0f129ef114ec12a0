// The program frame of the zentrofa builders: bind the task files during static initialisation,
// read the goal, apply the program's bound, call its builder, rescore the answer and print it.
// Files: "zentrofa.in" and "zentrofa.out" become standard input and output before main runs, so the
// output exists, emptied, before reading starts; a failed binding is kept and refused by main.
// Cost: the self-check scores the answer once, O(n) time and 8n bytes for n letters.
// Only the programs link this file, never a test: it re-binds the standard streams.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <string>

#include "input.h"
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

const Binding binding{bind_input(), bind_output()};  // input first, as the braces order them

void refuse_failed_binding() {
  if (binding.input_error != 0) refuse_with_error(input_file, "cannot open", binding.input_error);
  if (binding.output_error != 0) refuse_with_error(output_file, "cannot open", binding.output_error);
}

// Writes the answer only when its score is the goal; a failed write is refused, never a success.
void check_and_print(const std::string& answer) {
  std::int64_t S = score(answer);
  if (!(S == goal)) __assert_fail("S == goal", __FILE__, __LINE__, __func__);
  std::cout << answer << '\n';
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout))
    refuse_with_error(output_file, "cannot write the answer", errno);
}

}  // namespace
}  // namespace zentrofa

int main() {
  using namespace zentrofa;
  refuse_failed_binding();
  goal = read_goal();
  check_goal_bound();
  check_and_print(build_answer());
  return 0;
}
