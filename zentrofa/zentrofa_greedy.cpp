// zentrofa_greedy (also zentrofa_greedy_twin, zentrofa_greedy_100, zentrofa_greedy_100k): a string of
// a given score, grown one letter at a time.
//
// Method: while the answer scores below the goal, append 'a' and rescore; if that overshoots, the
// 'a' becomes 'b'. Appending never lowers the score, so the loop stops exactly at the goal for any
// goal that is not negative: the first run grows to the longest whose score fits, every later run to
// the longest whose tetrahedral number fits what is missing, each run ended by one 'b'. Nothing is
// carried between steps: both scorings of a step compute the prefix and Z arrays afresh.
//
// Built under four names from this one source. ZENTROFA_PROGRAM names the program on standard error;
// ZENTROFA_GOAL_BOUND, when defined, is checked on the whole 64-bit goal before building, and a goal
// above it stops at the assertion "goal <= BOUND" with nothing written.
//
// Files: frame (score.h): reads the goal from "zentrofa.in", writes the answer to "zentrofa.out".
// Cost: two O(n) scorings per letter, so O(n^2) time and O(n) memory for an answer of n letters;
// n is about the cube root of 6 * goal (21 letters at 100, 140 at 100000, about 18,000 at 10^12).
#include <cstdint>
#include <string>

#include "score.h"

#ifndef ZENTROFA_PROGRAM
#error "ZENTROFA_PROGRAM must name the program"
#endif

extern "C" [[noreturn]] void __assert_fail(const char* expression, const char* file, unsigned int line,
                                           const char* function) noexcept;

extern const char program_name[] = ZENTROFA_PROGRAM;

#define ZENTROFA_TEXT(x) #x
#define ZENTROFA_EXPRESSION(bound) "goal <= " ZENTROFA_TEXT(bound)

void check_goal_bound() {
#ifdef ZENTROFA_GOAL_BOUND
  if (!(zentrofa::goal <= ZENTROFA_GOAL_BOUND))
    __assert_fail(ZENTROFA_EXPRESSION(ZENTROFA_GOAL_BOUND), __FILE__, __LINE__, __func__);
#endif
}

std::string build_answer() {
  std::string answer;
  while (zentrofa::score(answer) < zentrofa::goal) {
    answer.push_back('a');
    if (zentrofa::score(answer) > zentrofa::goal) answer.back() = 'b';
  }
  return answer;
}
