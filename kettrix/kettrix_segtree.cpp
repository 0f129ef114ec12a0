// kettrix_segtree: the largest total of q range sums over all orderings of an array of n values.
//
// Method: every range (l, r) marks the few segment-tree nodes that exactly tile positions l … r
// (at most two per level; none when l > r); the coverage count of a position is the sum of the
// marks on its root-to-leaf path. Values and counts are sorted and paired rank by rank.
// Files: "kettrix.in" → "kettrix.out" (the total, no line end), by file streams (opened by module
// pairing). n ≤ 131,075.
// Built with TASK_STDIO defined: reads standard input, writes standard output, opens no file.
// Cost: O((n + q) log n) time; a static tree of 400,500 32-bit entries (1.6 MB), values and
// counts 8n bytes more in growable arrays.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "pairing.h"

namespace {

const char* const program = "kettrix_segtree";

// Node v covers tree positions lo … hi; for lo < hi its children are 2v (lo … mid) and 2v + 1
// (mid + 1 … hi), mid = (lo + hi) / 2; node 1 covers 0 … n − 1 (tree position i − 1 is position
// i). tree[v] counts the ranges for which v was a tiling node; marks are never pushed down. A tree
// of up to 131,075 positions uses indices up to 393,217 (the deepest leaves of the rightmost
// subtree), so capping n there keeps every index inside the array; 131,076 would need 458,753.
constexpr int32_t tree_entries = 400500;
constexpr int32_t most_positions = 131075;
int32_t tree[tree_entries];

// Reading and writing, at the end of the file; every refusal goes through module pairing.
void read_counts(std::istream& in, int32_t* n, int32_t* q);
std::vector<int32_t> read_values(std::istream& in, int32_t n, int32_t q);
int32_t read_position(std::istream& in, int64_t k, int32_t number, int32_t n, int32_t q);
void write_total(std::ostream& out, __int128 total);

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

// Reads the q ranges one at a time and marks each; a range with l > r marks nothing.
void mark_every_range(std::istream& in, int32_t n, int32_t q) {
  for (int32_t j = 1; j <= q; ++j) {
    const int32_t l = read_position(in, pairing::l_token(n, j), j, n, q);
    const int32_t r = read_position(in, pairing::l_token(n, j) + 1, j, n, q);
    mark_range(1, 0, n - 1, l - 1, r - 1);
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

// The coverage counts of positions 1 … n (at indices 0 … n − 1), sorted ascending.
std::vector<int32_t> sorted_coverage(int32_t n) {
  std::vector<int32_t> coverage(static_cast<std::size_t>(n));
  for (int32_t j = 0; j < n; ++j) coverage[static_cast<std::size_t>(j)] = point_sum(n, j);
  std::sort(coverage.begin(), coverage.end());
  return coverage;
}

// Sum of value[i] · coverage[i] over both ascending lists, each product exact in 64 bits, the sum
// exact in 128 bits (131,075 products below 2^62 each).
__int128 paired_total(const std::vector<int32_t>& value, const std::vector<int32_t>& coverage) {
  __int128 total = 0;
  for (std::size_t i = 0; i < coverage.size(); ++i) total += static_cast<int64_t>(coverage[i]) * value[i];
  return total;
}

}  // namespace

int main() {
  std::ifstream in_file;
  std::ofstream out_file;
  const pairing::Streams streams = pairing::open_streams(program, in_file, out_file);
  std::istream& in = streams.in;
  std::ostream& out = streams.out;
  int32_t n = 0, q = 0;
  read_counts(in, &n, &q);
  const std::vector<int32_t> value = read_values(in, n, q);  // ascending
  mark_every_range(in, n, q);
  write_total(out, paired_total(value, sorted_coverage(n)));
  return 0;
}

namespace {

// Token k as a signed 32-bit integer: one extraction, then one look at the next character, which
// must be white space or the end of the file. Anything else goes to the module's refusal, which
// re-reads the file to say what is wrong. The look needs no read: the extraction stopped at that
// character, which is in the buffer, unless it reached the end.
int32_t read_int32(std::istream& in, int64_t k, int32_t n, int32_t q) {
  long long read = 0;
  if (in >> read && read >= INT32_MIN && read <= INT32_MAX && (in.eof() || pairing::is_white(in.rdbuf()->sgetc())))
    return static_cast<int32_t>(read);
  pairing::refuse_token(program, k, n, q, in.bad());
}

void read_counts(std::istream& in, int32_t* n, int32_t* q) {
  *n = read_int32(in, 0, 0, 0);
  pairing::check_count(program, "n", *n, most_positions);
  *q = read_int32(in, 1, *n, 0);
  pairing::check_count(program, "q", *q, INT32_MAX);
}

// a(1) … a(n) at indices 0 … n − 1, sorted ascending.
std::vector<int32_t> read_values(std::istream& in, int32_t n, int32_t q) {
  std::vector<int32_t> value(static_cast<std::size_t>(n));
  for (int32_t i = 1; i <= n; ++i) value[static_cast<std::size_t>(i - 1)] = read_int32(in, pairing::value_token(i), n, q);
  std::sort(value.begin(), value.end());
  return value;
}

// l or r of range `number` (token k), refused unless within 1 … n.
int32_t read_position(std::istream& in, int64_t k, int32_t number, int32_t n, int32_t q) {
  const int32_t position = read_int32(in, k, n, q);
  pairing::check_position(program, number, position, n);
  return position;
}

// `number` in decimal: a leading "-" when negative, no leading zeros. Works on the magnitude in
// unsigned arithmetic, so the most negative number needs no case of its own.
std::string decimal_text(__int128 number) {
  unsigned __int128 magnitude = number < 0 ? -static_cast<unsigned __int128>(number) : static_cast<unsigned __int128>(number);
  std::string digits;
  do {
    digits += static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) digits += '-';
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// Writes the total with no line end, flushes and closes a file stream; a failed write is refused.
void write_total(std::ostream& out, __int128 total) {
  out << decimal_text(total);
  out.flush();
  if (auto* file = dynamic_cast<std::ofstream*>(&out); file != nullptr && out) file->close();
  if (!out) pairing::refuse_unwritten(program, errno);
}

}  // namespace
