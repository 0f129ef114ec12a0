// buckets_packed: can the compulsory moves end with every item in the bucket of its colour?
//
// Three buckets hold n <= 55 items of colours 1..3; each operation (x, y) moves one item, of any
// colour bucket x holds, from bucket x to bucket y. A configuration is the 3 x 3 grid of counts
// (row = bucket, column = colour); the program follows the set of configurations reachable after
// each operation and answers YES when the last set holds a goal grid (diagonal sum n).
//
// Method: every configuration is one packed 64-bit key, 6 bits per cell in row-major order with
// cell (0, 0) most significant, so key order is the lexicographic order of the nine counts and
// equal grids have equal keys. The set lives in a fixed buffer; an operation expands each key into
// at most three candidates in the other buffer, which is sorted and stripped of duplicates and then
// trades roles with the first. Nothing is allocated while the program runs.
//
// Files: reads "buckets.in" (n, m, n buckets, n colours, m pairs x y) through standard input,
// writes "YES" or "NO" and a line end to "buckets.out" through standard output; both streams are
// re-bound with freopen, and a failed re-binding stops the program through an assertion (also in
// NDEBUG builds). Malformed input is refused with one line on standard error and status 1,
// leaving "buckets.out" empty.
//
// Cost: an operation on s configurations costs O(s) unpacking and packing plus O(k log k) for
// sorting its k <= 3s candidates; a set never exceeds 19,285 configurations for n <= 55. Memory is
// the two static buffers of 1,000,010 keys (8 MB each).
#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" [[noreturn]] void __assert_fail(const char* expression, const char* file, unsigned int line,
                                           const char* function) noexcept;

// An assertion that stays in every build type: the expression is evaluated even under NDEBUG.
#define ALWAYS_ASSERT(expression) \
  ((expression) ? static_cast<void>(0) : __assert_fail(#expression, __FILE__, __LINE__, __func__))

namespace {

const char program_name[] = "buckets_packed";
const char input_name[] = "buckets.in";
const char output_name[] = "buckets.out";

const int32_t item_capacity = 55;
const int32_t key_capacity = 1000010;

// Item i lies in bucket_of[i] and has colour colour_of[i]; both 0-based once the lists are read.
int32_t bucket_of[item_capacity];
int32_t colour_of[item_capacity];

// One reachable set: keys[0 .. count) are distinct and ascending once an operation is finished.
struct KeyBuffer {
  int64_t keys[key_capacity];
  int32_t count;
};
KeyBuffer buffer_a, buffer_b;

// Which number the reader is after: it decides the wording of a refusal.
enum class Field { n, m, bucket, colour, operation };

// Integers read so far; the next one is whitespace-separated token number tokens_read of the file.
int64_t tokens_read = 0;

[[noreturn]] void refuse(const char* file, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", program_name, file, what.c_str());
  std::exit(1);
}

// "n", "item 3: bucket", "operation 2: bucket": the place a value came from.
std::string place_of(Field field, int32_t index) {
  switch (field) {
    case Field::n: return "n";
    case Field::m: return "m";
    case Field::bucket: return "item " + std::to_string(index + 1) + ": bucket";
    case Field::colour: return "item " + std::to_string(index + 1) + ": colour";
    case Field::operation: return "operation " + std::to_string(index + 1) + ": bucket";
  }
  return "";
}

// The token with the given number, read again from the start of the file; empty when the file
// holds fewer tokens. Runs only on the way to a refusal.
std::string token_number(int64_t wanted) {
  std::rewind(stdin);
  std::string token;
  for (int64_t k = 0; k <= wanted; ++k) {
    int c = std::getc(stdin);
    while (c != EOF && std::isspace(c)) c = std::getc(stdin);
    token.clear();
    while (c != EOF && !std::isspace(c)) {
      if (k == wanted) token.push_back(static_cast<char>(c));
      c = std::getc(stdin);
    }
    if (token.empty() && k == wanted) break;
  }
  return token;
}

// True for an optional sign followed by decimal digits only: a number, if perhaps too large.
bool is_decimal_integer(const std::string& token) {
  const size_t first = token[0] == '+' || token[0] == '-' ? 1 : 0;
  if (first == token.size()) return false;
  for (size_t k = first; k < token.size(); ++k)
    if (token[k] < '0' || token[k] > '9') return false;
  return true;
}

// The token as a refusal quotes it: long ones are cut after 64 characters.
std::string shown(const std::string& token) { return token.size() > 64 ? token.substr(0, 64) + "..." : token; }

// Refuses the input at the token that could not be read as field (index of total): a read error,
// the end of the file, a number beyond 32 bits, or a token that is not a decimal integer.
[[noreturn]] void refuse_token(Field field, int32_t index, int32_t total) {
  if (std::ferror(stdin)) refuse(input_name, std::string("cannot read: ") + std::strerror(errno));
  std::string token = token_number(tokens_read);
  if (token.empty()) {
    switch (field) {
      case Field::n: refuse(input_name, "the file ends before n");
      case Field::m: refuse(input_name, "the file ends before m");
      case Field::bucket:
        refuse(input_name, "the file ends after " + std::to_string(index) + " of " + std::to_string(total) + " buckets");
      case Field::colour:
        refuse(input_name, "the file ends after " + std::to_string(index) + " of " + std::to_string(total) + " colours");
      case Field::operation:
        refuse(input_name,
               "the file ends after " + std::to_string(index) + " of " + std::to_string(total) + " operations");
    }
  }
  if (is_decimal_integer(token))
    refuse(input_name, place_of(field, index) + " " + shown(token) + " does not fit 32 bits");
  refuse(input_name, place_of(field, index) + " \"" + shown(token) + "\" is not a decimal integer");
}

// Reads the next token as a signed 32-bit decimal integer and checks it against lo..hi. A token
// is an optional sign and digits, followed by white space or the end of the file.
int32_t read_number(Field field, int32_t index, int32_t total, int32_t lo, int32_t hi) {
  long long value = 0;
  errno = 0;
  if (std::scanf("%lld", &value) != 1) refuse_token(field, index, total);
  const int next = std::getc(stdin);
  if (next != EOF && !std::isspace(next)) refuse_token(field, index, total);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) refuse_token(field, index, total);
  ++tokens_read;
  if (value < lo || value > hi)
    refuse(input_name, place_of(field, index) + " " + std::to_string(value) + " is outside " + std::to_string(lo) +
                           ".." + std::to_string(hi));
  return static_cast<int32_t>(value);
}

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

// Writes the answer and makes sure it reached the file.
int write_answer(const char* word) {
  if (std::puts(word) == EOF || std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0)
    refuse(output_name, std::string("cannot write the answer: ") + std::strerror(errno));
  return 0;
}

}  // namespace

int main() {
  ALWAYS_ASSERT(freopen("buckets.in", "r", stdin));
  ALWAYS_ASSERT(freopen("buckets.out", "w", stdout));

  const int32_t n = read_number(Field::n, 0, 0, 0, item_capacity);
  const int32_t m = read_number(Field::m, 0, 0, 0, INT32_MAX);
  if (n > 0) {
    for (int32_t i = 0; i < n; ++i) bucket_of[i] = read_number(Field::bucket, i, n, 1, 3);
    for (int32_t i = 0; i < n; ++i) colour_of[i] = read_number(Field::colour, i, n, 1, 3);
    for (int32_t i = 0; i < n; ++i) {
      --bucket_of[i];
      --colour_of[i];
    }
  }

  int32_t grid[3][3] = {};
  for (int32_t i = 0; i < n; ++i) ++grid[bucket_of[i]][colour_of[i]];
  KeyBuffer* current = &buffer_a;
  KeyBuffer* next = &buffer_b;
  current->keys[0] = pack(grid);
  current->count = 1;

  for (int32_t j = 0; j < m; ++j) {
    const int32_t x = read_number(Field::operation, j, m, 1, 3) - 1;
    const int32_t y = read_number(Field::operation, j, m, 1, 3) - 1;
    // Each key yields at most three candidates; never true for n <= 55, where 3 x 19,285 keys fit.
    if (3 * static_cast<int64_t>(current->count) > key_capacity)
      refuse(input_name, "operation " + std::to_string(j + 1) + ": up to " +
                             std::to_string(3 * static_cast<int64_t>(current->count)) +
                             " candidate configurations would overflow the key buffer of " +
                             std::to_string(key_capacity));
    next->count = 0;
    for (int32_t k = 0; k < current->count; ++k) {
      unpack(current->keys[k], grid);
      for (int32_t c = 0; c < 3; ++c) {
        if (grid[x][c] > 0) {
          --grid[x][c];
          ++grid[y][c];
          next->keys[next->count++] = pack(grid);
          ++grid[x][c];
          --grid[y][c];
        }
      }
    }
    std::swap(current, next);
    if (current->count > 0) {
      std::sort(current->keys, current->keys + current->count);
      current->count = static_cast<int32_t>(std::unique(current->keys, current->keys + current->count) - current->keys);
    }
  }

  for (int32_t k = 0; k < current->count; ++k) {
    unpack(current->keys[k], grid);
    if (grid[0][0] + grid[1][1] + grid[2][2] == n) return write_answer("YES");
  }
  return write_answer("NO");
}
