// buckets_gridset: can the compulsory moves end with every item in the bucket of its colour?
//
// Three buckets hold n <= 57 items of colours 1..3; each operation (x, y) moves one item, of any
// colour bucket x holds, from bucket x to bucket y. A configuration is the 3 x 3 grid of counts
// (row = bucket, column = colour); the program follows the set of configurations reachable after
// each operation and answers YES when the last set holds the goal configuration.
//
// Method: an ordered set of compact configurations held as nested growable arrays: two rows
// (buckets 1 and 2) of three counts, ordered row by row, count by count. Bucket 3 is recomputed
// from the colour totals when a member is expanded to its full three rows; one form switch turns a
// full grid into its compact form and back. With no packing, no count is limited to 6 bits. All
// members share the colour totals as column sums, so the one goal is ((t1, 0, 0), (0, t2, 0)).
//
// Files: during static initialisation standard input is re-bound to "buckets.in" (n, m,
// n buckets, n colours, m pairs x y) and standard output to "buckets.out"; the entry point refuses
// a binding that failed, then reads and writes by formatted stream extraction; the answer is "YES"
// or "NO" and a line end. Malformed input is refused with one line on standard error and status
// 1, leaving "buckets.out" empty.
//
// Cost: per operation O(S log S) nested-array comparisons for a set of S members (S <= 19,285 for
// n <= 55), with several heap allocations per candidate (the copy of the member, its full form,
// the compact form inserted) plus one copy of the next set into the current one.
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
#include <vector>

namespace {

const char program_name[] = "buckets_gridset";
const char input_name[] = "buckets.in";
const char output_name[] = "buckets.out";

const int32_t item_capacity = 57;

// A configuration, full (three rows, buckets 1..3) or compact (two rows, buckets 1 and 2); each
// row holds the counts of colours 1..3.
using Grid = std::vector<std::vector<int32_t>>;

// Item i lies in bucket_of[i] and has colour colour_of[i], both 0-based.
int32_t bucket_of[item_capacity];
int32_t colour_of[item_capacity];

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
  // The streams buffer on their own instead of going through stdio a character at a time, which
  // took a quarter of the instructions on long operation lists; cin no longer flushes cout.
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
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

// The task files are bound before the entry point runs; a failure is kept here and refused there.
const Binding binding = bind_task_files();
// colour_total[c] items have colour c; fixed once the lists are read.
std::vector<int32_t> colour_total(3, 0);
// start_grid[b][c] items of colour c lie in bucket b at the start.
Grid start_grid(3, std::vector<int32_t>(3, 0));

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

}  // namespace

int main() {
  refuse_failed_binding(binding);

  const int32_t n = read_number(Field::n, 0, 0, 0, item_capacity);
  const int32_t m = read_number(Field::m, 0, 0, 0, INT32_MAX);
  if (n > 0)
    for (int32_t i = 0; i < n; ++i) bucket_of[i] = read_number(Field::bucket, i, n, 1, 3) - 1;
  if (n > 0)
    for (int32_t i = 0; i < n; ++i) colour_of[i] = read_number(Field::colour, i, n, 1, 3) - 1;
  if (n > 0)
    for (int32_t i = 0; i < n; ++i) {
      const auto b = static_cast<size_t>(bucket_of[i]);
      const auto c = static_cast<size_t>(colour_of[i]);
      ++start_grid[b][c];
      ++colour_total[c];
    }

  std::set<Grid> current{switch_form(start_grid)};
  std::set<Grid> next;
  for (int32_t j = 0; j < m; ++j) {
    const auto x = static_cast<size_t>(read_number(Field::operation, j, m, 1, 3) - 1);
    const auto y = static_cast<size_t>(read_number(Field::operation, j, m, 1, 3) - 1);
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
    current = next;
  }

  const Grid goal{{colour_total[0], 0, 0}, {0, colour_total[1], 0}};
  return write_answer(current.count(goal) != 0 ? "YES\n" : "NO\n");
}
