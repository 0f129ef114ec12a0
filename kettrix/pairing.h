// The kettrix task module: the reading, sorting, pairing and output shared by kettrix_diff and
// kettrix_naive, which differ only in how they turn the ranges into coverage counts, and the
// refusals of all three programs (kettrix_segtree reads and writes through its own file streams).
//
// The answer pairs the sorted values with the sorted coverage counts rank by rank (rearrangement
// inequality) and sums the products exactly in 128 bits: n ≤ 100,499 products of at most
// 2^31 · (2^31 − 1) stay far below 2^127, so the total never wraps.
//
// Reading: one "%lld" scan and one look at the next character per token, with nothing built. When
// a token fails, refuse_token opens "kettrix.in" again, finds the token by its index and says what
// is wrong with it, quoting the file's own text. A refusal is one line "program: file: what is
// wrong" on standard error and status 1; the output file, emptied before reading, stays empty.
//
// The task's input and output are chosen here, once for the three programs: the task files, or,
// when every source of a program is compiled with TASK_STDIO defined (for a judge), standard input
// and output as they are, with nothing opened. A refusal then names "standard input" and quotes a
// token by reading standard input again from where it started; one that cannot seek (a pipe) is
// not read again, and the refusal names the place alone.
#pragma once

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <string>

namespace pairing {

// The names a refusal gives the input and the output.
#ifdef TASK_STDIO
inline constexpr char input_name[] = "standard input";
inline constexpr char output_name[] = "standard output";
#else
inline constexpr char input_name[] = "kettrix.in";
inline constexpr char output_name[] = "kettrix.out";
#endif

// Entries of each static array. Positions live at indices 1 … n; index 0 is never read.
inline constexpr int32_t capacity = 100500;

// a(1) … a(n) at indices 1 … n; ascending once read_counts_and_values returns.
extern int32_t value[capacity];
// Coverage count of position i at index i, 1 … n. Each count lies in 0 … q, so it fits 32 bits;
// zero at program start and filled by the program.
extern int32_t coverage[capacity];

// Binds the task files, reads n (0 … most_positions) and q (≥ 0), then the n values into
// value[1 … n], and sorts them ascending. Cost O(n log n).
void read_counts_and_values(const char* program, int32_t most_positions, int32_t* n, int32_t* q);

// Re-binds standard input to "kettrix.in" and standard output to "kettrix.out" (created or
// emptied), so the output file exists and is empty before reading starts.
void bind_task_files(const char* program);

// kettrix_segtree's own streams: opens `in` on "kettrix.in" and `out` on "kettrix.out" (created or
// emptied, even when the input is missing), refusing either that cannot be opened, and returns
// them. In the standard-input build it opens nothing and returns standard input and output,
// detached from stdio so that they buffer on their own as file streams do.
struct Streams {
  std::istream& in;
  std::ostream& out;
};
Streams open_streams(const char* program, std::ifstream& in, std::ofstream& out);

// Reads n (0 … most_positions) and q (≥ 0).
void read_counts(const char* program, int32_t most_positions, int32_t* n, int32_t* q);

// Reads range `number` (1-based, of q) into *l and *r and refuses it unless both lie in 1 … n.
// A range with l > r passes: the caller treats it as covering nothing.
void read_range(const char* program, int32_t number, int32_t q, int32_t n, int32_t* l, int32_t* r);

// Sorts coverage[1 … n], pairs it with value[1 … n] rank by rank, and writes the exact total and a
// line end to standard output, which is then closed. Cost O(n log n).
void write_paired_total(const char* program, int32_t n);

// Writes `number` in decimal into `text` (at least 41 bytes: sign, 39 digits, terminating zero):
// a leading "-" when negative, no plus sign, no leading zeros. Returns the length written.
int decimal_text(__int128 number, char* text);

// ---- The refusals, shared by the three programs ----

// Index of each token in "kettrix.in", from 0: n, q, the n values, then l and r of each range.
inline int64_t value_token(int32_t i) { return 1 + int64_t{i}; }
inline int64_t l_token(int32_t n, int32_t number) { return int64_t{n} + 2 * int64_t{number}; }

// White space as "%lld" and stream extraction skip it: blank, \t, \n, \v, \f, \r.
inline bool is_white(int c) { return c == ' ' || static_cast<unsigned>(c - '\t') < 5u; }

// Ends the program with status 1 after one line "program: file: what" on standard error.
[[noreturn, gnu::cold]] void refuse(const char* program, const char* file, const std::string& what);

// The refusal of token k after the program's own read of it failed (`unreadable` when the read
// reported an error): reads "kettrix.in" again from the start and says where the file ends, or
// that token k is not a decimal integer or does not fit 32 bits. n and q as read so far; q is
// consulted for range tokens only. Costs one pass over the file up to the token.
[[noreturn, gnu::cold]] void refuse_token(const char* program, int64_t k, int32_t n, int32_t q, bool unreadable);

[[noreturn, gnu::cold]] void refuse_count(const char* program, const char* name, int32_t count, int32_t most);
[[noreturn, gnu::cold]] void refuse_position(const char* program, int32_t number, int32_t position, int32_t n);
[[noreturn, gnu::cold]] void refuse_unopened(const char* program, const char* file, int error);
[[noreturn, gnu::cold]] void refuse_unwritten(const char* program, int error);

// n or q: refused unless in 0 … most.
inline void check_count(const char* program, const char* name, int32_t count, int32_t most) {
  if (count < 0 || count > most) refuse_count(program, name, count, most);
}

// l or r of range `number`: refused unless in 1 … n.
inline void check_position(const char* program, int32_t number, int32_t position, int32_t n) {
  if (position < 1 || position > n) refuse_position(program, number, position, n);
}

}  // namespace pairing
