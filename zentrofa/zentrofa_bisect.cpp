// zentrofa_bisect: a string of a given score from runs of 'a' whose lengths are found by bisection.
// Method: a first run, then for as long as the goal is not used up a new separator ('b', 'c', ...)
// and a further run, each the longest (up to 1,999,999 letters) whose weight fits what is left; the
// weight of a run is summed term by term on every probe. Letters are streamed as they are decided:
// no tables, no answer string, no rescoring.
// Files: reads the goal from "zentrofa.in", writes the answer and one newline to "zentrofa.out".
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: about 21 probes per run, each up to 2 million multiply-adds; at most 18 runs for any goal up
// to 2^63 - 1. O(1) memory; up to about 14 million letters go through the stream's buffer.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "input.h"

extern const char program_name[] = "zentrofa_bisect";

namespace {

// Run lengths are searched in 1 .. longest_run; within it no weight or partial sum overflows 64 bits
// (the largest weight is 1,333,333,333,333,000,000).
constexpr std::int64_t longest_run = 1999999;

void put_letter(std::streambuf* out, char letter);

// The score a run of k letters adds: sum_{i<k} (k - i)(i + d), with d = 0 for the first run (it
// scores (k-1)k(k+1)/6) and d = 1 for a later one (it adds k(k+1)(k+2)/6), term by term.
std::int64_t weight(std::int64_t k, std::int64_t d) {
  std::int64_t total = 0;
  for (std::int64_t i = 0; i < k; ++i) total += (k - i) * (i + d);
  return total;
}

// The largest k in 1 .. longest_run with weight(k, d) <= remaining; 1 when no longer run fits
// (its weight is not tested). Invariant: weight(lo) fits (or lo = 1), weight(hi) does not (or hi is
// one past the limit).
std::int64_t longest_fitting_run(std::int64_t remaining, std::int64_t d) {
  std::int64_t lo = 1, hi = longest_run + 1;
  while (lo + 1 < hi) {
    std::int64_t mid = (lo + hi) / 2;
    if (weight(mid, d) <= remaining)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

// Writes runs and separators until the goal is used up, ending with a run. What is left after a run
// of k letters is below the weight of a later run of k + 1, so no run is longer than the one before
// it and, the separators being distinct, the score of the answer is the goal.
void write_runs(std::int64_t remaining, std::streambuf* out) {
  char separator = 'b';
  while (remaining != 0) {
    std::int64_t d = separator == 'b' ? 0 : 1;
    std::int64_t k = longest_fitting_run(remaining, d);
    remaining -= weight(k, d);
    for (std::int64_t i = 0; i < k; ++i) put_letter(out, 'a');
    if (remaining == 0) break;
    put_letter(out, separator);
    ++separator;
  }
}

void bind_task_files();
void flush_answer();

}  // namespace

int main() {
  bind_task_files();
  const std::int64_t goal = zentrofa::read_goal();
  if (goal < 0) zentrofa::refuse_negative_goal(goal);  // the loop would never reach 0
  // Letters go one at a time into the stream's buffer itself: the same writes as put(), without a
  // sentry per letter, which took a quarter of the run time.
  write_runs(goal, std::cout.rdbuf());
  put_letter(std::cout.rdbuf(), '\n');
  flush_answer();
  return 0;
}

namespace {

// Standard input and output on the task files (input.h), then unsynchronised from stdio so that
// the streams buffer on their own.
void bind_task_files() {
  if (const int error = zentrofa::bind_input()) zentrofa::refuse_with_error(zentrofa::input_file, "cannot open", error);
  if (const int error = zentrofa::bind_output()) zentrofa::refuse_with_error(zentrofa::output_file, "cannot open", error);
  std::ios_base::sync_with_stdio(false);
}

// One letter into the output buffer. A buffer that cannot be emptied (a full disk) answers eof and
// is refused at once: writing on into a failed buffer is not safe.
void put_letter(std::streambuf* out, char letter) {
  if (out->sputc(letter) == std::char_traits<char>::eof())
    zentrofa::refuse_with_error(zentrofa::output_file, "cannot write the answer", errno);
}

void flush_answer() {
  std::cout.flush();
  if (!std::cout) zentrofa::refuse_with_error(zentrofa::output_file, "cannot write the answer", errno);
}

}  // namespace
