// kettrix_segtree: the largest total of q range sums over all orderings of an array of n values,
// with the coverage counts taken from a segment tree of range marks.
//
// Method: every range (l, r) marks the few tree nodes that exactly tile tree positions
// l − 1 … r − 1 (at most two per level; a range with l > r marks nothing). The coverage count of
// a position is the sum of the marks on the path from the root to its leaf, found by one walk.
// Values and counts are sorted and paired rank by rank, which by the rearrangement inequality
// gives the largest total; the products are summed exactly in 128 bits.
//
// Files: reads "kettrix.in" (n, q, a(1) … a(n), then q pairs l r) through an input file stream
// with formatted extraction; writes the exact total, with no line end, to "kettrix.out" through
// an output file stream. Input outside the task (short file, bad token, n outside 0..131,075,
// q < 0, a position outside 1..n) is refused with status 1 and no answer.
//
// Cost: O((n + q) log n) time; the tree is a static array of 400,500 32-bit entries (about
// 1.6 MB), values and counts take 8n bytes more in growable arrays.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char* const program = "kettrix_segtree";
const char* const input_name = "kettrix.in";
const char* const output_name = "kettrix.out";

// Node v covers tree positions lo … hi; for lo < hi its children are 2v (lo … mid) and 2v + 1
// (mid + 1 … hi), mid = (lo + hi) / 2; node 1 covers 0 … n − 1. tree[v] counts the ranges for
// which v was a tiling node; marks are never pushed down. A tree of up to 131,075 positions uses
// indices up to 393,217 (the deepest leaves of the rightmost subtree), so capping n there keeps
// every index inside the array; 131,076 positions would need index 458,753.
constexpr int32_t tree_entries = 400500;
constexpr int32_t most_positions = 131075;
int32_t tree[tree_entries];

// Ends the program with status 1 after one line "program: file: message" on standard error.
// Nothing has been written to the output file at any point where this is called.
[[noreturn]] void refuse(const char* file, const std::string& message) {
  std::fprintf(stderr, "%s: %s: %s\n", program, file, message.c_str());
  std::exit(1);
}

// "n", "q", or what and its 1-based number ("value 3", "range 4").
std::string token_name(const char* what, int32_t number) {
  return number > 0 ? std::string(what) + " " + std::to_string(number) : std::string(what);
}

// Reads the rest of a bad token, up to white space or the end of the file, for the diagnostic;
// a long token is cut short and marked with "...".
std::string token_rest(std::ifstream& in) {
  std::string rest;
  for (int c = in.peek(); c != EOF && !std::isspace(c); c = in.peek()) {
    if (rest.size() == 40) return rest + "...";
    rest += static_cast<char>(in.get());
  }
  return rest;
}

// Reads the next token into *out. Returns false when the file ends before the token starts (the
// caller words that refusal). Refuses a read error, a token that is not a decimal integer, and a
// number outside the signed 32-bit range. Cost: one extraction and one peek per token.
bool extract_int32(std::ifstream& in, const char* what, int32_t number, int32_t* out) {
  long long read = 0;
  in >> read;
  if (in.bad()) refuse(input_name, std::string("cannot read the file: ") + std::strerror(errno));
  if (in.fail()) {
    if (read == LLONG_MAX || read == LLONG_MIN)  // saturated: the digits were lost
      refuse(input_name, token_name(what, number) + ": a number beyond the 64-bit range does not fit 32 bits");
    if (in.eof()) return false;
    // The extraction stopped at a character that cannot start a number, or just after a sign
    // that no digit follows (the sign itself is gone).
    in.clear();
    const std::string rest = token_rest(in);
    if (rest.empty()) refuse(input_name, token_name(what, number) + ": a sign without digits is not a decimal integer");
    refuse(input_name, token_name(what, number) + ": \"" + rest + "\" is not a decimal integer");
  }
  if (!in.eof()) {
    const int next = in.peek();
    if (next != EOF && !std::isspace(next))  // "12abc", "0x1F", "5-3"
      refuse(input_name, token_name(what, number) + ": \"" + std::to_string(read) + token_rest(in) +
                             "\" is not a decimal integer");
    if (in.bad()) refuse(input_name, std::string("cannot read the file: ") + std::strerror(errno));
  }
  if (read < INT32_MIN || read > INT32_MAX)
    refuse(input_name, token_name(what, number) + ": " + std::to_string(read) + " does not fit 32 bits");
  *out = static_cast<int32_t>(read);
  return true;
}

// Marks the nodes that tile ql … qr inside node v (covering lo … hi). The left child is handled
// by a nested call, the right child by the loop, so the nesting depth is at most the tree height.
void mark_range(int32_t v, int32_t lo, int32_t hi, int32_t ql, int32_t qr) {
  while (ql <= qr) {
    if (ql == lo && qr == hi) {
      tree[v] += 1;
      return;
    }
    const int32_t mid = (lo + hi) / 2;
    mark_range(2 * v, lo, mid, ql, std::min(qr, mid));
    v = 2 * v + 1;
    lo = mid + 1;
    ql = std::max(ql, mid + 1);
  }
}

// Coverage count of tree position j: the marks on the path from the root to j's leaf.
int32_t point_sum(int32_t n, int32_t j) {
  int32_t v = 1;
  int32_t lo = 0;
  int32_t hi = n - 1;
  int32_t sum = 0;  // at most q: the tiling nodes of one range are disjoint
  while (lo != hi) {
    sum += tree[v];
    const int32_t mid = (lo + hi) / 2;
    if (mid >= j) {
      v = 2 * v;
      hi = mid;
    } else {
      v = 2 * v + 1;
      lo = mid + 1;
    }
  }
  return sum + tree[v];
}

// `number` in decimal: a leading "-" when negative, no leading zeros. Works on the magnitude in
// unsigned arithmetic, so the most negative number needs no case of its own.
std::string decimal_text(__int128 number) {
  unsigned __int128 magnitude =
      number < 0 ? -static_cast<unsigned __int128>(number) : static_cast<unsigned __int128>(number);
  std::string digits;
  do {
    digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) digits += '-';
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace

int main() {
  std::ifstream in(input_name);
  const int input_error = errno;
  // The output file is created or emptied even when the input is missing, so a refusal never
  // leaves an earlier answer behind.
  std::ofstream out(output_name);
  const int output_error = errno;
  if (!in.is_open()) refuse(input_name, std::string("cannot open the file: ") + std::strerror(input_error));
  if (!out.is_open()) refuse(output_name, std::string("cannot open the file: ") + std::strerror(output_error));

  int32_t n = 0;
  int32_t q = 0;
  if (!extract_int32(in, "n", 0, &n)) refuse(input_name, "the file ends before n");
  if (n < 0 || n > most_positions)
    refuse(input_name, "n: " + std::to_string(n) + " is outside 0.." + std::to_string(most_positions));
  if (!extract_int32(in, "q", 0, &q)) refuse(input_name, "the file ends after n, before q");
  if (q < 0) refuse(input_name, "q: " + std::to_string(q) + " is outside 0.." + std::to_string(INT32_MAX));

  std::vector<int32_t> value(static_cast<std::size_t>(n));  // a(i + 1) at index i
  for (int32_t i = 0; i < n; ++i)
    if (!extract_int32(in, "value", i + 1, &value[static_cast<std::size_t>(i)]))
      refuse(input_name, "the file ends after " + std::to_string(i) + " of " + std::to_string(n) + " values");
  std::sort(value.begin(), value.end());

  for (int32_t j = 1; j <= q; ++j) {
    int32_t l = 0;
    int32_t r = 0;
    if (!extract_int32(in, "range", j, &l))
      refuse(input_name, "the file ends after " + std::to_string(j - 1) + " of " + std::to_string(q) + " ranges");
    if (l < 1 || l > n)
      refuse(input_name, "range " + std::to_string(j) + ": position " + std::to_string(l) + " is outside 1.." +
                             std::to_string(n));
    if (!extract_int32(in, "range", j, &r)) refuse(input_name, "range " + std::to_string(j) + ": the file ends before r");
    if (r < 1 || r > n)
      refuse(input_name, "range " + std::to_string(j) + ": position " + std::to_string(r) + " is outside 1.." +
                             std::to_string(n));
    mark_range(1, 0, n - 1, l - 1, r - 1);  // stops at once when l > r
  }

  std::vector<int32_t> coverage(static_cast<std::size_t>(n));  // count of position i + 1 at index i
  for (int32_t j = 0; j < n; ++j) coverage[static_cast<std::size_t>(j)] = point_sum(n, j);
  std::sort(coverage.begin(), coverage.end());

  __int128 total = 0;
  for (std::size_t i = 0; i < coverage.size(); ++i) total += static_cast<int64_t>(coverage[i]) * value[i];

  out << decimal_text(total);
  out.flush();
  if (!out) refuse(output_name, std::string("cannot write the answer: ") + std::strerror(errno));
  out.close();
  if (!out) refuse(output_name, std::string("cannot write the answer: ") + std::strerror(errno));
  return 0;
}
