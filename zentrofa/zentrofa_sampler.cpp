// zentrofa_sampler: a string of at most N letters whose score is G.
// Method: first the bounded block construction (runs of at most N - 1 letters 'a' led by 'a', 'b',
// then 'c'), written when it fits N letters; else random strings of exactly N letters from 'a'..'c',
// scored with score.h's procedures, until one scores G or a fixed budget of letters runs out.
// Files: reads G (64 bits) and N (32 bits; 0 when absent) from "zentrofa.in", writes the answer and
// one newline to "zentrofa.out"; a file that cannot be re-bound stops at an assertion naming freopen.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(min(N, 100,009)) for the blocks, O(N) per random attempt and at most 10^8 letters drawn;
// three fixed arrays of 100,010 entries (about 0.9 MB).
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input.h"
#include "score.h"

extern "C" [[noreturn]] void __assert_fail(const char* expression, const char* file, unsigned int line,
                                           const char* function) noexcept;

extern const char program_name[] = "zentrofa_sampler";

namespace {

constexpr std::int32_t capacity = 100010;
constexpr std::int32_t most_letters = capacity - 1;  // the terminating zero takes the last entry

// Letters the random search may draw in all (attempts x N, an attempt of N <= 0 letters counting as
// 1): at most about 1.5 s of search whatever N is.
constexpr std::int64_t search_budget = 100000000;

std::int64_t G = 0;  // the goal
std::int32_t N = 0;  // the length bound; stays 0 when the input holds no second number

char answer[capacity];           // answer[0 .. length-1] letters, then a terminating zero
std::int32_t prefix[capacity];   // prefix[i] = pi(i) of the current candidate, i < N
std::int32_t zvalue[capacity];   // zvalue[i] = z(i) of the current candidate, i < N

// The linear congruential generator of C's reference rand(): start 1, next = next * 1103515245 +
// 12345 on unsigned 32 bits, value (next / 65536) % 32768. The same candidates on every platform.
std::uint32_t generator = 1;

int next_random() {
  generator = generator * 1103515245u + 12345u;
  return static_cast<int>((generator / 65536u) % 32768u);
}

[[noreturn]] void write_and_exit();

// Refuses the pairs (G, N) that no string answers, before any work: no score is negative, one
// letter scores 0, and no string of N letters scores above (N-1)N(N+1)/6, the score of N letters
// 'a' (pi(i) <= i and z(i) <= N - i).
void refuse_unanswerable() {
  if (G < 0) zentrofa::refuse_negative_goal(G);
  if (G > 0 && N <= 1)
    zentrofa::refuse(zentrofa::input_file, "the goal " + std::to_string(G) +
                                               " needs at least 2 letters, but the length bound is " + std::to_string(N));
  if (N >= 2) {
    __int128 n = N;
    __int128 highest = (n - 1) * n * (n + 1) / 6;
    if (G > highest)
      zentrofa::refuse(zentrofa::input_file, "the goal " + std::to_string(G) + " is above " +
                                                 std::to_string(static_cast<long long>(highest)) +
                                                 ", the highest score of " + std::to_string(N) + " letters");
  }
}

// Phase 1: for i = N-1 down to 1, while T(i) = i(i+1)(i+2)/6 fits what is left of G, append the
// leader and i letters 'a'. The answer is a first run of i1+1 letters, 'b' once, then shorter runs
// after 'c', so each piece adds exactly T(i). Writes the answer and exits when it ends at 0 within
// the bound and the buffer; returns otherwise, abandoning the construction as soon as it would pass
// N letters. Runs longer than the buffer are never tried: any i above most_letters would need more
// letters than the buffer has, exactly as i = most_letters does.
void try_block_construction() {
  std::int64_t remaining = G;
  std::int32_t length = 0;
  std::int32_t limit = N < most_letters ? N : most_letters;  // letters that may be placed
  char leader = 'a';
  if (N >= 2) {
    std::int64_t top = N - 1 < most_letters ? N - 1 : most_letters;
    for (std::int64_t i = top; i >= 1; --i) {
      std::int64_t t = i * (i + 1) * (i + 2) / 6;  // i <= 100,009: fits 64 bits
      while (t <= remaining) {
        if (std::int64_t{length} + 1 + i > limit) return;  // abandoned: too long for N or the buffer
        answer[length++] = leader;
        for (std::int64_t j = 0; j < i; ++j) answer[length++] = 'a';
        remaining -= t;
        if (leader != 'c') ++leader;
      }
    }
  }
  if (remaining == 0 && length <= N) {
    answer[length] = '\0';
    write_and_exit();
  }
}

// A bound above the buffer is served by phase 1 only.
[[noreturn]] void refuse_too_long_for_the_buffer() {
  zentrofa::refuse(zentrofa::input_file, "the block answer for goal " + std::to_string(G) + " needs more than " +
                                             std::to_string(most_letters) +
                                             " letters, the most this program holds (length bound " +
                                             std::to_string(N) + ")");
}

// Phase 2, for N <= most_letters: random candidates of N letters until one scores G, or the budget
// runs out and the goal is refused, so an unreachable pair ends within seconds instead of never.
[[noreturn]] void random_search() {
  std::int32_t letters = N > 0 ? N : 0;
  std::int64_t attempts = search_budget / (letters > 0 ? letters : 1);
  for (std::int64_t attempt = 0; attempt < attempts; ++attempt) {
    for (std::int32_t i = 0; i < letters; ++i) answer[i] = static_cast<char>('a' + next_random() % 3);
    answer[letters] = '\0';
    std::int64_t total = 0;
    if (letters >= 2) {
      zentrofa::fill_prefix_function(answer, static_cast<std::size_t>(letters), prefix);
      zentrofa::fill_z_function(answer, static_cast<std::size_t>(letters), zvalue);
      total = zentrofa::sum_of_products(prefix, zvalue, static_cast<std::size_t>(letters));
    }
    if (total == G) write_and_exit();
  }
  zentrofa::refuse(zentrofa::input_file, "no string of " + std::to_string(N) + " letters with score " +
                                             std::to_string(G) + " was found in " + std::to_string(attempts) +
                                             " random attempts");
}

void bind_task_files();
void read_input();

}  // namespace

int main() {
  bind_task_files();
  read_input();
  refuse_unanswerable();
  try_block_construction();
  if (N > most_letters) refuse_too_long_for_the_buffer();
  random_search();
}

namespace {

// The input is bound first, so a missing input leaves the output untouched (input.h binds them).
void bind_task_files() {
  if (zentrofa::bind_input() != 0)
    __assert_fail("freopen(\"zentrofa.in\", \"r\", stdin)", __FILE__, __LINE__, __func__);
  if (zentrofa::bind_output() != 0)
    __assert_fail("freopen(\"zentrofa.out\", \"w\", stdout)", __FILE__, __LINE__, __func__);
}

// One formatted scan of a 64-bit integer, then one look at the next character: 1 when the field is
// a whole number that fits 64 bits, EOF when the input holds no further token (the scan met the
// end before anything but white space; a lone sign gives 0), 0 otherwise.
int scan_integer(long long& value) {
  errno = 0;
  const int scanned = std::scanf("%lld", &value);
  const bool got = scanned == 1 && errno != ERANGE;
  const int next = got ? std::getc(stdin) : EOF;
  if (std::ferror(stdin)) zentrofa::refuse_with_error(zentrofa::input_file, "cannot read", errno);
  if (scanned == EOF) return EOF;
  return got && (next == EOF || zentrofa::is_space(next)) ? 1 : 0;
}

// G, then N; N stays 0 when the file holds no second field.
void read_input() {
  long long g = 0, n = 0;
  if (scan_integer(g) != 1) zentrofa::refuse_field(zentrofa::goal_field);
  G = g;
  const int bound = scan_integer(n);
  if (bound == 1 && n >= INT32_MIN && n <= INT32_MAX)
    N = static_cast<std::int32_t>(n);
  else if (bound != EOF)
    zentrofa::refuse_field(zentrofa::length_bound_field);
}

void write_and_exit() {
  if (std::puts(answer) == EOF || std::fflush(stdout) != 0 || std::ferror(stdout))
    zentrofa::refuse_with_error(zentrofa::output_file, "cannot write the answer", errno);
  std::exit(0);
}

}  // namespace
