// buckets_keyset: can the compulsory moves end with every item in the bucket of its colour?
//
// Three buckets hold n <= 55 items of colours 1..3; each operation (x, y) moves one item, of any
// colour bucket x holds, from bucket x to bucket y. A configuration is the 3 x 3 grid of counts
// (row = bucket, column = colour); the program follows the set of configurations reachable after
// each operation and answers YES when the last set holds the goal configuration.
//
// Method: an ordered set of compact 64-bit keys. A key holds only buckets 1 and 2 (6 bits per
// cell, cell (b, c) at bit 6 * (3 * (b - 1) + (c - 1))); bucket 3 is recomputed from the colour
// totals, which no move changes. All members share those totals as column sums, so a member is a
// goal exactly when its key equals the one goal key (total 1 at bit 0, total 2 at bit 24).
//
// Files: standard input is re-bound to "buckets.in" (n, m, n buckets, n colours, m pairs x y) and
// standard output to "buckets.out", then the standard streams are detached from stdio and read
// and written by formatted extraction; the answer is "YES" or "NO" and a line end. A file that
// cannot be bound, and malformed input, are refused with one line on standard error and status 1,
// leaving "buckets.out" empty.
//
// Cost: per operation O(S log S) for a set of S members (one expansion and at most three
// insertions per member) plus one copy of the next set into the current one; S <= 19,285 for
// n <= 55. Memory: the set nodes, about 48 bytes per member, twice over during an operation.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace {

const char program_name[] = "buckets_keyset";
const char input_name[] = "buckets.in";
const char output_name[] = "buckets.out";

const int32_t item_capacity = 55;

// Item i lies in bucket_of[i] and has colour colour_of[i], both 0-based.
int32_t bucket_of[item_capacity];
int32_t colour_of[item_capacity];
// colour_total[c] items have colour c; fixed once the lists are read.
int32_t colour_total[3];
// start_grid[b][c] items of colour c lie in bucket b at the start.
int32_t start_grid[3][3];

// Which number the reader is after: it decides the wording of a refusal.
enum class Field { n, m, bucket, colour, operation };

// Integers read so far; the next one is whitespace-separated token number tokens_read of the file.
int64_t tokens_read = 0;

[[noreturn]] void refuse(const char* file, const std::string& what) {
  std::cerr << program_name << ": " << file << ": " << what << '\n';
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

// The token with the given number, read again from a fresh stream on the input file; empty when
// the file holds fewer tokens. Runs only on the way to a refusal.
std::string token_number(int64_t wanted) {
  std::ifstream again(input_name);
  std::string token;
  for (int64_t k = 0; k <= wanted; ++k) {
    token.clear();
    if (!(again >> token)) break;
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
  if (std::cin.bad() || std::ferror(stdin)) refuse(input_name, std::string("cannot read: ") + std::strerror(errno));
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
// is an optional sign and digits, followed by white space or the end of the file; an extraction
// that overflows 64 bits fails like any other.
int32_t read_number(Field field, int32_t index, int32_t total, int32_t lo, int32_t hi) {
  long long value = 0;
  if (!(std::cin >> value)) refuse_token(field, index, total);
  const int next = std::cin.peek();
  if (next != std::char_traits<char>::eof() && !std::isspace(next)) refuse_token(field, index, total);
  if (value < INT32_MIN || value > INT32_MAX) refuse_token(field, index, total);
  ++tokens_read;
  if (value < lo || value > hi)
    refuse(input_name, place_of(field, index) + " " + std::to_string(value) + " is outside " + std::to_string(lo) +
                           ".." + std::to_string(hi));
  return static_cast<int32_t>(value);
}

// Where re-binding a task file failed: 0, or the errno of the failed freopen.
struct Binding {
  int input_error;
  int output_error;
};

Binding bind_task_files() {
  Binding binding{0, 0};
  if (!std::freopen(input_name, "r", stdin)) binding.input_error = errno;
  if (!std::freopen(output_name, "w", stdout)) binding.output_error = errno;
  return binding;
}

void refuse_failed_binding(const Binding& binding) {
  if (binding.input_error != 0) refuse(input_name, std::string("cannot open: ") + std::strerror(binding.input_error));
  if (binding.output_error != 0)
    refuse(output_name, std::string("cannot open: ") + std::strerror(binding.output_error));
}

// Writes the answer in one piece and makes sure it reached the file: the flush reports a failed
// write through the stream state.
int write_answer(const char* line) {
  std::cout << line;
  std::cout.flush();
  if (!std::cout) refuse(output_name, std::string("cannot write the answer: ") + std::strerror(errno));
  return 0;
}

// Buckets 1 and 2 of the grid, 6 bits per count; every count is 0..55 < 64, so fields never overlap.
int64_t pack(const int32_t grid[3][3]) {
  int64_t key = 0;
  for (int32_t b = 0; b < 2; ++b)
    for (int32_t c = 0; c < 3; ++c) key |= static_cast<int64_t>(grid[b][c]) << (6 * (3 * b + c));
  return key;
}

// The full grid of a key: buckets 1 and 2 from its fields, bucket 3 from the colour totals.
void expand(int64_t key, int32_t grid[3][3]) {
  for (int32_t b = 0; b < 2; ++b)
    for (int32_t c = 0; c < 3; ++c) grid[b][c] = static_cast<int32_t>((key >> (6 * (3 * b + c))) & 63);
  for (int32_t c = 0; c < 3; ++c) grid[2][c] = colour_total[c] - grid[0][c] - grid[1][c];
}

}  // namespace

int main() {
  const Binding binding = bind_task_files();
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  refuse_failed_binding(binding);

  const int32_t n = read_number(Field::n, 0, 0, 0, item_capacity);
  const int32_t m = read_number(Field::m, 0, 0, 0, INT32_MAX);
  if (n > 0)
    for (int32_t i = 0; i < n; ++i) bucket_of[i] = read_number(Field::bucket, i, n, 1, 3) - 1;
  if (n > 0)
    for (int32_t i = 0; i < n; ++i) colour_of[i] = read_number(Field::colour, i, n, 1, 3) - 1;
  if (n > 0)
    for (int32_t i = 0; i < n; ++i) {
      ++colour_total[colour_of[i]];
      ++start_grid[bucket_of[i]][colour_of[i]];
    }

  std::set<int64_t> current{pack(start_grid)};
  std::set<int64_t> next;
  int32_t grid[3][3];
  for (int32_t j = 0; j < m; ++j) {
    const int32_t x = read_number(Field::operation, j, m, 1, 3) - 1;
    const int32_t y = read_number(Field::operation, j, m, 1, 3) - 1;
    next.clear();
    for (const int64_t key : current) {
      expand(key, grid);
      for (int32_t c = 0; c < 3; ++c) {
        if (grid[x][c] != 0) {
          --grid[x][c];
          ++grid[y][c];
          next.insert(pack(grid));
          ++grid[x][c];
          --grid[y][c];
        }
      }
    }
    current = next;
  }

  const int64_t goal = static_cast<int64_t>(colour_total[0]) | static_cast<int64_t>(colour_total[1]) << 24;
  return write_answer(current.count(goal) != 0 ? "YES\n" : "NO\n");
}
