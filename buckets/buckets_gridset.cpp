// buckets_gridset: can the compulsory moves of "buckets.in" end with every item in its colour's bucket?
// Method: the compact configurations of buckets_keyset (buckets 1 and 2; bucket 3 recomputed from the
// colour totals) held as nested growable arrays, two rows of three counts, in an ordered set compared
// row by row, count by count; one form switch turns a full grid into its compact form and back. No
// count is limited to 6 bits. The one goal is ((total 1, 0, 0), (0, total 2, 0)).
// Files: "buckets.in" -> "buckets.out" through stdin and stdout, re-bound during static initialisation
// (a failure is refused by main), read and written by stream extraction and insertion.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O(S log S) nested-array comparisons per operation, S <= 19,285; several allocations per candidate.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

const int32_t item_capacity = 57;

// A configuration, full (three rows, buckets 1..3) or compact (two rows, buckets 1 and 2); each
// row holds the counts of colours 1..3.
using Grid = std::vector<std::vector<int32_t>>;

// Item i lies in bucket_of[i] and has colour colour_of[i]; both 0-based.
int32_t bucket_of[item_capacity];
int32_t colour_of[item_capacity];

// The task files, bound, read and written at the end of this file. A refusal ends the program with
// status 1 and one line on standard error, and leaves "buckets.out" empty.
struct Counts { int32_t n, m; };         // items 0..capacity, operations 0..2^31 - 1
struct Operation { int32_t from, to; };  // 0-based buckets
struct Binding { int input_error, output_error; };  // 0, or the errno of the failed freopen
Binding bind_task_files();
void refuse_failed_binding(const Binding& binding);
Counts read_counts(int32_t capacity);
void read_items(Counts counts, int32_t buckets[], int32_t colours[]);  // 0-based, buckets first
Operation read_operation(Counts counts, int32_t j);                   // operation j, from 0
int write_answer(const char* line);

// The task files are bound before the entry point runs, and before the grids below are created.
const Binding binding = bind_task_files();
// colour_total[c] items have colour c; fixed once the lists are read.
std::vector<int32_t> colour_total(3, 0);
// start_grid[b][c] items of colour c lie in bucket b at the start.
Grid start_grid(3, std::vector<int32_t>(3, 0));

// Counts item i into the start grid cell (its bucket, its colour) and the total of its colour.
void count_items(int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const auto b = static_cast<size_t>(bucket_of[i]);
    const auto c = static_cast<size_t>(colour_of[i]);
    ++start_grid[b][c];
    ++colour_total[c];
  }
}

// Full form to compact form (the first two rows) or compact to full (a third row from the colour
// totals); always a new grid.
Grid switch_form(const Grid& grid) {
  if (grid.size() == 3) return Grid(grid.begin(), grid.begin() + 2);
  Grid switched = grid;
  std::vector<int32_t> last(3);
  for (size_t c = 0; c < 3; ++c) last[c] = colour_total[c] - grid[0][c] - grid[1][c];
  switched.push_back(last);
  return switched;
}

// Makes `next` the set of compact forms reached from the members of `current` by moving one item,
// of each colour that bucket `from` holds in turn, to bucket `to`.
void fill_next(const std::set<Grid>& current, Operation operation, std::set<Grid>& next) {
  const auto x = static_cast<size_t>(operation.from), y = static_cast<size_t>(operation.to);
  next.clear();
  for (const Grid& member : current) {
    const Grid copy = member;
    Grid full = switch_form(copy);
    for (size_t c = 0; c < 3; ++c) {
      if (full[x][c] != 0) {
        --full[x][c];
        ++full[y][c];
        next.insert(switch_form(full));
        ++full[x][c];
        --full[y][c];
      }
    }
  }
}

// The compact form of the one goal configuration: every item of colour 1 in bucket 1, of colour 2 in
// bucket 2.
Grid goal_form() { return Grid{{colour_total[0], 0, 0}, {0, colour_total[1], 0}}; }

}  // namespace

int main() {
  refuse_failed_binding(binding);
  const Counts counts = read_counts(item_capacity);
  read_items(counts, bucket_of, colour_of);
  count_items(counts.n);
  std::set<Grid> current{switch_form(start_grid)};
  std::set<Grid> next;
  for (int32_t j = 0; j < counts.m; ++j) {
    fill_next(current, read_operation(counts, j), next);
    current = next;
  }
  return write_answer(current.count(goal_form()) != 0 ? "YES\n" : "NO\n");
}

// Reading and refusing: the same block in the four buckets programs, apart from the program's name,
// read_int32 (formatted scanning in buckets_packed and buckets_nested, stream extraction in
// buckets_keyset and buckets_gridset), the binding of the files and the writing of the answer.
// The normal path is one formatted read and one look at the next byte per number and builds nothing;
// a refusal opens "buckets.in" again by name (reads standard input again, in the standard-input
// build), finds token k and quotes the file's own bytes.
namespace {

const char program_name[] = "buckets_gridset";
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
  if (!(std::cin >> wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
  const int next = std::cin.rdbuf()->sgetc();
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

// The standard streams detached from stdio, as in the file build.
Binding bind_task_files() {
  input_start = std::ftell(stdin);
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return {0, 0};
}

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

// Re-binds standard input and output to the task files, then detaches the standard streams from
// stdio: they buffer on their own instead of going through stdio a character at a time (a quarter
// of the instructions on long operation lists), and cin no longer flushes cout.
Binding bind_task_files() {
  Binding bound{0, 0};
  if (!std::freopen(input_name, "r", stdin)) bound.input_error = errno;
  if (!std::freopen(output_name, "w", stdout)) bound.output_error = errno;
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return bound;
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

void refuse_failed_binding(const Binding& bound) {
  if (bound.input_error != 0) refuse(input_name, std::string("cannot open: ") + std::strerror(bound.input_error));
  if (bound.output_error != 0) refuse(output_name, std::string("cannot open: ") + std::strerror(bound.output_error));
}

// Writes the answer in one piece and makes sure it reached the file: the flush reports a failed
// write through the stream state.
int write_answer(const char* line) {
  std::cout << line;
  std::cout.flush();
  if (!std::cout) refuse(output_name, std::string("cannot write the answer: ") + std::strerror(errno));
  return 0;
}

}  // namespace
