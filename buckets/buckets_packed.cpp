// buckets_packed: can the compulsory moves of "buckets.in" end with every item in its colour's bucket?
// Method: follow the set of reachable 3 x 3 count grids (row = bucket, column = colour) operation by
// operation, each grid packed into one 64-bit key, 6 bits per cell in row-major order with cell (0, 0)
// highest, so key order is grid order. An operation writes its candidates into the other of two static
// buffers, which is sorted and deduplicated and trades roles with the first. YES when a grid of the
// last set has its n items on the diagonal.
// Files: "buckets.in" -> "buckets.out" through stdin and stdout, re-bound by asserted freopen calls.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(k log k) per operation for k <= 3s candidates of s <= 19,285 keys; two 8 MB buffers, no allocation.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int32_t item_capacity = 55;
const int32_t key_capacity = 1000010;

// Item i lies in bucket_of[i] and has colour colour_of[i]; both 0-based.
int32_t bucket_of[item_capacity];
int32_t colour_of[item_capacity];

// One reachable set: keys[0 .. count) are distinct and ascending once an operation is finished.
struct KeyBuffer {
  int64_t keys[key_capacity];
  int32_t count;
};
KeyBuffer buffer_a, buffer_b;

// The task files, bound, read and written at the end of this file. A refusal ends the program with
// status 1 and one line on standard error, and leaves "buckets.out" empty.
struct Counts { int32_t n, m; };         // items 0..capacity, operations 0..2^31 - 1
struct Operation { int32_t from, to; };  // 0-based buckets
void bind_task_files();
Counts read_counts(int32_t capacity);
void read_items(Counts counts, int32_t buckets[], int32_t colours[]);  // 0-based, buckets first
Operation read_operation(Counts counts, int32_t j);                   // operation j, from 0
void check_room(const KeyBuffer& current, int32_t j);
int write_answer(const char* word);

// Row-major, 6 bits per cell, cell (0, 0) in bits 48..53. Every count is 0..55 < 64.
int64_t pack(const int32_t grid[3][3]) {
  int64_t key = 0;
  for (int32_t r = 0; r < 3; ++r)
    for (int32_t c = 0; c < 3; ++c) key = key * 64 + grid[r][c];
  return key;
}

void unpack(int64_t key, int32_t grid[3][3]) {
  for (int32_t r = 2; r >= 0; --r) {
    grid[r][2] = static_cast<int32_t>(key & 63);
    grid[r][1] = static_cast<int32_t>((key >> 6) & 63);
    grid[r][0] = static_cast<int32_t>((key >> 12) & 63);
    key >>= 18;
  }
}

// Makes `set` hold the start configuration alone: item i counts in cell (bucket_of[i], colour_of[i]).
void start_set(int32_t n, KeyBuffer& set) {
  int32_t grid[3][3] = {};
  for (int32_t i = 0; i < n; ++i) ++grid[bucket_of[i]][colour_of[i]];
  set.keys[0] = pack(grid);
  set.count = 1;
}

// Fills `next` with one key per member of `current` and colour 0, 1, 2 that bucket `from` holds:
// the member with one item of that colour moved to bucket `to`. Unsorted, perhaps with repeats.
void write_candidates(const KeyBuffer& current, Operation operation, KeyBuffer& next) {
  const int32_t x = operation.from, y = operation.to;
  int32_t grid[3][3];
  next.count = 0;
  for (int32_t k = 0; k < current.count; ++k) {
    unpack(current.keys[k], grid);
    for (int32_t c = 0; c < 3; ++c) {
      if (grid[x][c] > 0) {
        --grid[x][c];
        ++grid[y][c];
        next.keys[next.count++] = pack(grid);
        ++grid[x][c];
        --grid[y][c];
      }
    }
  }
}

// Sorts the keys ascending and keeps the first of each run of equal ones.
void sort_and_deduplicate(KeyBuffer& set) {
  if (set.count == 0) return;
  std::sort(set.keys, set.keys + set.count);
  set.count = static_cast<int32_t>(std::unique(set.keys, set.keys + set.count) - set.keys);
}

// True when a member of `set` is a goal configuration: its diagonal holds all n items.
bool holds_goal(const KeyBuffer& set, int32_t n) {
  int32_t grid[3][3];
  for (int32_t k = 0; k < set.count; ++k) {
    unpack(set.keys[k], grid);
    if (grid[0][0] + grid[1][1] + grid[2][2] == n) return true;
  }
  return false;
}

}  // namespace

int main() {
  bind_task_files();
  const Counts counts = read_counts(item_capacity);
  read_items(counts, bucket_of, colour_of);
  KeyBuffer* current = &buffer_a;
  KeyBuffer* next = &buffer_b;
  start_set(counts.n, *current);
  for (int32_t j = 0; j < counts.m; ++j) {
    const Operation operation = read_operation(counts, j);
    check_room(*current, j);
    write_candidates(*current, operation, *next);
    std::swap(current, next);
    sort_and_deduplicate(*current);
  }
  return write_answer(holds_goal(*current, counts.n) ? "YES" : "NO");
}

// Reading and refusing: the same block in the four buckets programs, apart from the program's name,
// read_int32 (formatted scanning in buckets_packed and buckets_nested, stream extraction in
// buckets_keyset and buckets_gridset), the binding of the files and the writing of the answer.
// The normal path is one formatted read and one look at the next byte per number and builds nothing;
// a refusal opens "buckets.in" again by name (reads standard input again, in the standard-input
// build), finds token k and quotes the file's own bytes.
namespace {

const char program_name[] = "buckets_packed";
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

// Each key yields at most three candidates; never refused for n <= 55, where 3 x 19,285 keys fit.
void check_room(const KeyBuffer& current, int32_t j) {
  const int64_t most = 3 * int64_t{current.count};
  if (most > key_capacity)
    refuse(input_name, "operation " + std::to_string(j + 1) + ": up to " + std::to_string(most) +
                           " candidate configurations would overflow the key buffer of " +
                           std::to_string(key_capacity));
}

// Writes the answer and its line end and makes sure they reached the file.
int write_answer(const char* word) {
  if (std::puts(word) == EOF || std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0)
    refuse(output_name, std::string("cannot write the answer: ") + std::strerror(errno));
  return 0;
}

}  // namespace
