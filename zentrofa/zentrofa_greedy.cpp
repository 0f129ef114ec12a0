// zentrofa_greedy (also _twin, _100, _100k): a string of a given score, grown one letter at a time.
// Method: while the answer scores below the goal, append 'a' and rescore; if that overshoots, the 'a'
// becomes 'b'. Appending never lowers the score, so for a goal that is not negative the loop stops
// exactly at it. One source under four names: ZENTROFA_PROGRAM names the program, and
// ZENTROFA_GOAL_BOUND, when defined, stops a larger goal at the assertion "goal <= BOUND".
// Files: the frame (score.h) reads the goal from "zentrofa.in", writes the answer to "zentrofa.out".
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: two O(n) scorings per letter, O(n^2) in all for an answer of n letters, n about the cube
// root of 6 * goal (21 letters at 100, 140 at 100000, about 18,000 at 10^12).
#include <cstdint>
#include <string>

#include "input.h"
#include "score.h"

#ifndef ZENTROFA_PROGRAM
#error "ZENTROFA_PROGRAM must name the program"
#endif

extern "C" [[noreturn]] void __assert_fail(const char* expression, const char* file, unsigned int line,
                                           const char* function) noexcept;

extern const char program_name[] = ZENTROFA_PROGRAM;

#define ZENTROFA_TEXT(x) #x
#define ZENTROFA_EXPRESSION(bound) "goal <= " ZENTROFA_TEXT(bound)

// The whole signed 64-bit goal is compared, so 4294967396 is above 100.
void check_goal_bound() {
#ifdef ZENTROFA_GOAL_BOUND
  if (!(zentrofa::goal <= ZENTROFA_GOAL_BOUND))
    __assert_fail(ZENTROFA_EXPRESSION(ZENTROFA_GOAL_BOUND), __FILE__, __LINE__, __func__);
#endif
}

// The first run grows to the longest whose score fits; each later run, ended by one 'b', to the
// longest whose weight fits what is missing. Both scorings of a step start from scratch.
std::string build_answer() {
  std::string answer;
  while (zentrofa::score(answer) < zentrofa::goal) {
    answer.push_back('a');
    if (zentrofa::score(answer) > zentrofa::goal) answer.back() = 'b';
  }
  return answer;
}
