// zentrofa_sampler: a string of at most N letters whose score is G.
//
// Method, in two phases.
// 1. Bounded block construction: for i = N-1 down to 1, while T(i) = i(i+1)(i+2)/6 fits in what is
//    left of G, append a leader letter and i letters 'a'. The leaders are 'a' for the first piece,
//    'b' for the second and 'c' for every later one, so the answer is a first run of i1+1 letters,
//    'b' once, then shorter runs after 'c': each piece adds exactly T(i). Written when it ends at 0
//    within N letters; abandoned as soon as it would pass N letters.
// 2. Random search: strings of exactly N letters from 'a'..'c', drawn from the program's own
//    generator (the linear congruential rand() of C's reference: start 1, values 0..32767), scored
//    with the prefix and Z procedures of score.h over the fixed arrays below, until one scores G.
//    The search is given a fixed budget of letters drawn (attempts x N); when it runs out the goal is
//    refused, so an unreachable pair (G, N) ends within a few seconds instead of never.
//
// Refused at once, before either phase, are the pairs no string can answer: G < 0, G > 0 with
// N <= 1, and G above (N-1)N(N+1)/6, the score of N letters 'a', which no string of N letters
// exceeds (pi(i) <= i and z(i) <= N - i). N above 100,009 (the buffer's capacity) is served by the
// block construction when its answer fits the buffer, and refused otherwise.
//
// Files: reads G (signed 64-bit) and N (signed 32-bit; 0 when the file holds no second number) from
// "zentrofa.in", writes the answer and one newline to "zentrofa.out". Failing to re-bind either file
// stops at an assertion naming the freopen call; the input is bound first, so a missing input leaves
// the output untouched.
//
// Cost: phase 1 is O(min(N, 100,009)); phase 2 is O(N) per attempt, at most the budget in all.
// Memory: three fixed arrays of 100,010 entries (about 0.9 MB).
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "score.h"

extern "C" [[noreturn]] void __assert_fail(const char* expression, const char* file, unsigned int line,
                                           const char* function) noexcept;

namespace {

const char program_name[] = "zentrofa_sampler";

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

// Generator state: next = next * 1103515245 + 12345 on unsigned 32 bits, value (next / 65536) % 32768.
std::uint32_t generator = 1;

int next_random() {
  generator = generator * 1103515245u + 12345u;
  return static_cast<int>((generator / 65536u) % 32768u);
}

[[noreturn]] void refuse(const char* file, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", program_name, file, what.c_str());
  std::exit(1);
}

[[noreturn]] void refuse_read() { refuse("zentrofa.in", std::string("cannot read: ") + std::strerror(errno)); }

// The token that starts at `start` (or, if the file cannot seek, what is left of it), quoted and cut
// short if it is long; empty when the file ends first.
std::string token_at(long start) {
  if (start >= 0) std::fseek(stdin, start, SEEK_SET);
  int c;
  while ((c = std::getc(stdin)) != EOF && std::isspace(c)) {
  }
  std::string token;
  while (c != EOF && !std::isspace(c)) {
    if (token.size() < 40) token.push_back(static_cast<char>(c));
    else if (token.size() == 40) token += "...";
    c = std::getc(stdin);
  }
  return token;
}

bool is_decimal(const std::string& token) {
  std::size_t start = (token[0] == '+' || token[0] == '-') ? 1 : 0;
  if (start == token.size()) return false;
  for (std::size_t i = start; i < token.size(); ++i)
    if (token[i] < '0' || token[i] > '9') return false;
  return true;
}

// Scans one decimal integer that fits 64 bits and is followed by white space or the end of the file.
// Returns false when the file ends before it; a malformed token is refused, naming `field` and, for
// a number too large, the `width` the field must fit.
bool scan_integer(const char* field, const char* width, long long& value) {
  (void)std::fscanf(stdin, " ");  // skips white space; the end of the file is found below
  long start = std::ftell(stdin);
  errno = 0;
  int got = std::scanf("%lld", &value);
  int range_error = errno == ERANGE;
  if (std::ferror(stdin)) refuse_read();
  if (got == 1) {
    int next = std::getc(stdin);
    if (std::ferror(stdin)) refuse_read();
    if (next == EOF || std::isspace(next)) {
      if (!range_error) return true;
      got = 0;  // fits no 64-bit integer: quoted below
    }
  }
  std::clearerr(stdin);
  std::string token = token_at(start);
  if (token.empty()) return false;
  std::string quote = '"' + token + '"';
  if (is_decimal(token)) refuse("zentrofa.in", std::string("the ") + field + " " + quote + " does not fit " + width);
  refuse("zentrofa.in", std::string("the ") + field + " " + quote + " is not a decimal integer");
}

void read_input() {
  long long g = 0, n = 0;
  if (!scan_integer("goal", "64 bits", g)) refuse("zentrofa.in", "the file ends before the goal");
  G = g;
  if (!scan_integer("length bound", "32 bits", n)) return;  // no second number: N stays 0
  if (n < INT32_MIN || n > INT32_MAX)
    refuse("zentrofa.in", "the length bound " + std::to_string(n) + " does not fit 32 bits");
  N = static_cast<std::int32_t>(n);
}

[[noreturn]] void write_and_exit() {
  if (std::puts(answer) == EOF || std::fflush(stdout) != 0 || std::ferror(stdout))
    refuse("zentrofa.out", std::string("cannot write the answer: ") + std::strerror(errno));
  std::exit(0);
}

// Refuses the pairs (G, N) that no string answers, before any work.
void refuse_unanswerable() {
  if (G < 0)
    refuse("zentrofa.in", "the goal " + std::to_string(G) + " is negative: no string has a negative score");
  if (G > 0 && N <= 1)
    refuse("zentrofa.in", "the goal " + std::to_string(G) + " needs at least 2 letters, but the length bound is " +
                              std::to_string(N));
  if (N >= 2) {
    __int128 n = N;
    __int128 highest = (n - 1) * n * (n + 1) / 6;
    if (G > highest)
      refuse("zentrofa.in", "the goal " + std::to_string(G) + " is above " +
                                std::to_string(static_cast<long long>(highest)) + ", the highest score of " +
                                std::to_string(N) + " letters");
  }
}

// Phase 1. Writes the answer and exits when the construction ends at 0 within the bound and the
// buffer; returns otherwise. Runs longer than the buffer can hold are never tried: any i above
// most_letters would need more letters than the buffer has, exactly as i = most_letters does.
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

// Phase 2, for N <= most_letters: random candidates of N letters until one scores G or the budget
// runs out.
void random_search() {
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
  refuse("zentrofa.in", "no string of " + std::to_string(N) + " letters with score " + std::to_string(G) +
                            " was found in " + std::to_string(attempts) + " random attempts");
}

}  // namespace

int main() {
  if (std::freopen("zentrofa.in", "r", stdin) == nullptr)
    __assert_fail("freopen(\"zentrofa.in\", \"r\", stdin)", __FILE__, __LINE__, __func__);
  if (std::freopen("zentrofa.out", "w", stdout) == nullptr)
    __assert_fail("freopen(\"zentrofa.out\", \"w\", stdout)", __FILE__, __LINE__, __func__);
  read_input();
  refuse_unanswerable();
  try_block_construction();
  if (N > most_letters)
    refuse("zentrofa.in", "the block answer for goal " + std::to_string(G) + " needs more than " +
                              std::to_string(most_letters) + " letters, the most this program holds (length bound " +
                              std::to_string(N) + ")");
  random_search();
}
