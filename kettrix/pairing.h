// Input, sorting, pairing and output shared by kettrix_diff and kettrix_naive, which differ only
// in how they turn the ranges into coverage counts.
//
// The answer pairs the sorted values with the sorted coverage counts rank by rank (rearrangement
// inequality) and sums the products exactly in 128 bits: n ≤ 100,499 products of at most
// 2^31 · (2^31 − 1) stay far below 2^127, so the total never wraps.
//
// Files: standard input is re-bound to "kettrix.in", standard output to "kettrix.out" (text).
// Every token is read by formatted scanning ("%lld") and checked strictly: a decimal integer with
// an optional sign, within 32 bits, followed by white space or the end of the file. Anything else,
// a short file, and a position outside 1..n end the program with status 1 and one line
// "program: file: what is wrong" on standard error, before anything is written.
#pragma once

#include <cstdint>

namespace pairing {

// Entries of each static array. Positions live at indices 1 … n; index 0 is never read.
inline constexpr int32_t capacity = 100500;

// a(1) … a(n) at indices 1 … n; ascending once read_values returns.
extern int32_t value[capacity];
// Coverage count of position i at index i, 1 … n. Each count lies in 0 … q, so it fits 32 bits;
// zero at program start, filled by the program, ascending once sort_coverage returns.
extern int32_t coverage[capacity];

// Re-binds standard input to "kettrix.in" and standard output to "kettrix.out" (created or
// emptied), so the output file exists and is empty before reading starts. Refuses when either
// cannot be opened.
void bind_task_files(const char* program);

// Reads n and q. n must lie in 0 … most_positions (the program's capacity), q must be ≥ 0.
void read_counts(const char* program, int32_t most_positions, int32_t* n, int32_t* q);

// Reads a(1) … a(n) into value[1 … n] and sorts them ascending. Cost O(n log n).
void read_values(const char* program, int32_t n);

// Reads range number `number` (1-based, of q) into *l and *r and refuses it unless both lie in
// 1 … n. A range with l > r passes: the caller treats it as covering nothing.
void read_range(const char* program, int32_t number, int32_t q, int32_t n, int32_t* l, int32_t* r);

// Sorts coverage[1 … n] ascending. Cost O(n log n).
void sort_coverage(int32_t n);

// Sum over i = n … 1 of value[i] · coverage[i], each product exact in 64 bits, the sum exact.
__int128 paired_total(int32_t n);

// Writes `total` in decimal and one line end to standard output, flushes and closes it, and
// refuses (status 1) when the write fails, e.g. on a full disk.
void write_total(const char* program, __int128 total);

// Writes `number` in decimal into `text` (at least 41 bytes: sign, 39 digits, terminating zero):
// a leading "-" when negative, no plus sign, no leading zeros. Returns the length written.
int decimal_text(__int128 number, char* text);

}  // namespace pairing
