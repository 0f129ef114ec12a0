// buckets_nested: can the compulsory moves of "buckets.in" end with every item in its colour's bucket?
// Method: the steps of buckets_packed on nested growable arrays. A grid is a vector of three rows of
// three counts (four heap blocks), a set a vector of grids. Every member is copied into a working grid,
// every candidate is a full copy of it; the candidates are sorted (grids change places by moving, in
// the order of the packed keys) and deduplicated, then copied member by member into the current set.
// Files: "buckets.in" -> "buckets.out" through stdin and stdout, re-bound by asserted freopen calls.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(k log k) grid comparisons per operation for k <= 3s candidates of s <= 19,285 grids, with a
// large constant: four allocations per copy, pointer chasing per comparison, a second copy per survivor.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int32_t item_capacity = 55;

// Item i lies in bucket_of[i] and has colour colour_of[i]; both 0-based.
int32_t bucket_of[item_capacity];
int32_t colour_of[item_capacity];

// One configuration: grid[bucket][colour] is the number of items of that colour in that bucket.
using Grid = std::vector<std::vector<int32_t>>;
// A set of configurations; after an operation its members are distinct and ascending.
using GridSet = std::vector<Grid>;

// The task files, bound, read and written at the end of this file. A refusal ends the program with
// status 1 and one line on standard error, and leaves "buckets.out" empty.
struct Counts { int32_t n, m; };         // items 0..capacity, operations 0..2^31 - 1
struct Operation { int32_t from, to; };  // 0-based buckets
void bind_task_files();
Counts read_counts(int32_t capacity);
void read_items(Counts counts, int32_t buckets[], int32_t colours[]);  // 0-based, buckets first
Operation read_operation(Counts counts, int32_t j);                   // operation j, from 0
int write_answer(const char* word);

// The start configuration: three rows of three zero counts, item i counted in row bucket_of[i],
// column colour_of[i].
Grid start_grid(int32_t n) {
  Grid start(3, std::vector<int32_t>(3, 0));
  for (int32_t i = 0; i < n; ++i) ++start[static_cast<size_t>(bucket_of[i])][static_cast<size_t>(colour_of[i])];
  return start;
}

// One grid per member of `current` and colour 0, 1, 2 that bucket `from` holds: a copy of the member
// with one item of that colour moved to bucket `to`. Sorted, each distinct grid once.
GridSet next_set(const GridSet& current, Operation operation) {
  const auto x = static_cast<size_t>(operation.from), y = static_cast<size_t>(operation.to);
  GridSet next;
  for (const Grid& member : current) {
    Grid work = member;
    for (size_t c = 0; c < 3; ++c) {
      if (work[x][c] > 0) {
        --work[x][c];
        ++work[y][c];
        next.push_back(work);
        ++work[x][c];
        --work[y][c];
      }
    }
  }
  if (!next.empty()) {
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
  }
  return next;
}

// True when a member of `set` is a goal configuration: its diagonal holds all n items. Each member
// is examined in a working copy.
bool holds_goal(const GridSet& set, int32_t n) {
  for (const Grid& member : set) {
    const Grid work = member;
    if (work[0][0] + work[1][1] + work[2][2] == n) return true;
  }
  return false;
}

}  // namespace

int main() {
  bind_task_files();
  const Counts counts = read_counts(item_capacity);
  read_items(counts, bucket_of, colour_of);
  const Grid start = start_grid(counts.n);
  GridSet current;
  current.push_back(start);
  for (int32_t j = 0; j < counts.m; ++j) {
    const GridSet next = next_set(current, read_operation(counts, j));
    current = next;  // copied member by member, never moved: the cost this program is made of
  }
  return write_answer(holds_goal(current, counts.n) ? "YES" : "NO");
}

// Reading and refusing: the same block in the four buckets programs, apart from the program's name,
// read_int32 (formatted scanning in buckets_packed and buckets_nested, stream extraction in
// buckets_keyset and buckets_gridset), the binding of the files and the writing of the answer.
// The normal path is one formatted read and one look at the next byte per number and builds nothing;
// a refusal opens "buckets.in" again by name (reads standard input again, in the standard-input
// build), finds token k and quotes the file's own bytes.
namespace {

const char program_name[] = "buckets_nested";
const size_t shown_bytes = 40;  // the most bytes of a token a refusal quotes; "..." marks a cut

[[noreturn]] void refuse(const char* file, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", program_name, file, what.c_str());
  std::exit(1);
}

// White space as formatted reading skips it: ' ', '\t', '\n', '\v', '\f', '\r'.
bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads the next token as a signed 32-bit decimal integer: false when the file ends or cannot be
// read, when the token is not a decimal integer ("12abc", "1.0") or when it does not fit 32 bits.
bool read_int32(int32_t& value) {
  long long wide = 0;
  if (std::scanf("%lld", &wide) != 1 || wide < INT32_MIN || wide > INT32_MAX) return false;
  const int next = std::getc(stdin);
  if (next != EOF && !is_space(next)) return false;
  value = static_cast<int32_t>(wide);
  return true;
}

// Where token k lies: 0 is "n", 1 is "m", then "item I: bucket" for the n buckets, "item I: colour"
// for the n colours and "operation J: bucket" for the two buckets of each operation.
std::string place_of(int64_t k, Counts counts) {
  if (k < 2) return k == 0 ? "n" : "m";
  const int64_t i = k - 2, n = counts.n;
  if (i < n) return "item " + std::to_string(i + 1) + ": bucket";
  if (i < 2 * n) return "item " + std::to_string(i - n + 1) + ": colour";
  return "operation " + std::to_string((i - 2 * n) / 2 + 1) + ": bucket";
}

// What is wrong when the file holds no token k: "the file ends before m", "... after 1 of 2 colours".
std::string file_ends_at(int64_t k, Counts counts) {
  if (k < 2) return "the file ends before " + place_of(k, counts);
  const int64_t i = k - 2, n = counts.n;
  const auto after = [](int64_t done, int64_t total, const char* thing) {
    return "the file ends after " + std::to_string(done) + " of " + std::to_string(total) + " " + thing +
           (total == 1 ? "" : "s");
  };
  if (i < n) return after(i, n, "bucket");
  if (i < 2 * n) return after(i - n, n, "colour");
  return after((i - 2 * n) / 2, counts.m, "operation");
}

// Where the task's input and output are: the task files, or standard input and output when the
// program is compiled with TASK_STDIO (for a judge; nothing is opened then). input_again(k) gives
// the input from its start again for a refusal that quotes token k, or refuses itself.
#ifdef TASK_STDIO
const char input_name[] = "standard input";
const char output_name[] = "standard output";
long input_start = -1;  // where standard input stood before the first read; -1 if it cannot seek

void bind_task_files() { input_start = std::ftell(stdin); }

// Standard input seeks back to its start (a file); one that cannot (a pipe) gives no token to
// quote, and the refusal names the place alone.
std::FILE* input_again(int64_t k, Counts counts) {
  if (input_start < 0 || std::fseek(stdin, input_start, SEEK_SET) != 0)
    refuse(input_name, place_of(k, counts) + " is missing or is not a decimal integer that fits 32 bits");
  return stdin;
}
#else
const char input_name[] = "buckets.in";
const char output_name[] = "buckets.out";

extern "C" [[noreturn]] void __assert_fail(const char* expression, const char* file, unsigned int line,
                                           const char* function) noexcept;

// An assertion that stays in every build type: the expression is evaluated even under NDEBUG.
#define ALWAYS_ASSERT(expression) \
  ((expression) ? static_cast<void>(0) : __assert_fail(#expression, __FILE__, __LINE__, __func__))

// Input first: when "buckets.in" is missing, "buckets.out" is neither created nor emptied.
void bind_task_files() {
  ALWAYS_ASSERT(freopen("buckets.in", "r", stdin));
  ALWAYS_ASSERT(freopen("buckets.out", "w", stdout));
}

std::FILE* input_again(int64_t, Counts) {
  std::FILE* file = std::fopen(input_name, "rb");
  if (file == nullptr) refuse(input_name, std::string("cannot read: ") + std::strerror(errno));
  return file;
}
#endif

// Token k of the input as a refusal shows it: its first 40 bytes, each byte outside ' '..'~' as
// \xNN, then "..." when it is longer; empty when the input holds no token k. `integer` tells whether
// the whole token is a sign and digits. One pass over the input up to the token.
std::string token_at(int64_t k, Counts counts, bool& integer) {
  std::FILE* file = input_again(k, counts);
  int c = std::getc(file);
  for (int64_t skipped = 0; skipped < k; ++skipped) {
    while (c != EOF && is_space(c)) c = std::getc(file);
    while (c != EOF && !is_space(c)) c = std::getc(file);
  }
  while (c != EOF && is_space(c)) c = std::getc(file);
  std::string shown;
  size_t length = 0, digits = 0, sign = 0;
  for (; c != EOF && !is_space(c); c = std::getc(file), ++length) {
    digits += c >= '0' && c <= '9';
    sign += length == 0 && (c == '+' || c == '-');
    if (length >= shown_bytes) continue;
    if (c >= ' ' && c <= '~') shown += static_cast<char>(c);
    else shown += {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
  }
  if (std::ferror(file)) refuse(input_name, std::string("cannot read: ") + std::strerror(errno));
  if (file != stdin) std::fclose(file);
  integer = digits > 0 && sign + digits == length;
  return length > shown_bytes ? shown + "..." : shown;
}

// Refuses token k, which read_int32 could not read: the file ends before it or cannot be read, or
// the token is not a decimal integer, or is one that does not fit 32 bits.
[[noreturn]] void refuse_token(int64_t k, Counts counts) {
  bool integer = false;
  const std::string shown = token_at(k, counts, integer);
  if (shown.empty()) refuse(input_name, file_ends_at(k, counts));
  if (integer) refuse(input_name, place_of(k, counts) + " " + shown + " does not fit 32 bits");
  refuse(input_name, place_of(k, counts) + " \"" + shown + "\" is not a decimal integer");
}

// Token k as a number in lo..hi; anything else is refused.
int32_t number(int64_t k, Counts counts, int32_t lo, int32_t hi) {
  int32_t value = 0;
  if (!read_int32(value)) refuse_token(k, counts);
  if (value < lo || value > hi)
    refuse(input_name, place_of(k, counts) + " " + std::to_string(value) + " is outside " + std::to_string(lo) + ".." +
                           std::to_string(hi));
  return value;
}

Counts read_counts(int32_t capacity) {
  const int32_t n = number(0, {}, 0, capacity);
  return {n, number(1, {}, 0, INT32_MAX)};
}

void read_items(Counts counts, int32_t buckets[], int32_t colours[]) {
  for (int32_t i = 0; i < counts.n; ++i) buckets[i] = number(2 + int64_t{i}, counts, 1, 3) - 1;
  for (int32_t i = 0; i < counts.n; ++i) colours[i] = number(2 + int64_t{counts.n} + i, counts, 1, 3) - 1;
}

Operation read_operation(Counts counts, int32_t j) {
  const int64_t k = 2 + 2 * (int64_t{counts.n} + j);
  const int32_t from = number(k, counts, 1, 3) - 1;
  return {from, number(k + 1, counts, 1, 3) - 1};
}

// Writes the answer and its line end and makes sure they reached the file.
int write_answer(const char* word) {
  if (std::puts(word) == EOF || std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0)
    refuse(output_name, std::string("cannot write the answer: ") + std::strerror(errno));
  return 0;
}

}  // namespace
