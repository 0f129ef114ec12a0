// The sum reader and the answer writer of the tips task, shared by tips_sorted and tips_quadratic.
//
// The reader opens "tips.in" and then "tips.out" (created or emptied) before it reads anything,
// reads the pair count n and the n pairs by formatted stream extraction, and stores the sum of
// each pair, in input order, in one array of exactly n signed 32-bit elements. The writer puts one
// count into "tips.out" as decimal text with nothing after it.
//
// Both check everything they read or write. A refusal is one line on standard error,
// "program: file: what is wrong", and leaves "tips.out" empty: nothing is written before the last
// pair has been read. Refused: a missing or unreadable "tips.in", a file that ends before n pairs,
// a token that is not a decimal integer or does not fit 32 bits, n outside 0..kMaxSums, an array
// that cannot be allocated, and a pair whose sum lies outside the signed 32-bit range (it would
// wrap and merge with another sum). Text after the n-th pair is not read.
//
// Cost: one pass over the input; 4·n bytes for the array, allocated once when n is known.
#pragma once

#include <cstdint>
#include <fstream>

// The largest n: the sum array holds at most 2^30 - 1 elements.
inline constexpr int32_t kMaxSums = 1073741823;

// The pair sums of "tips.in". `sum` points to exactly n elements in input order (nullptr when
// n is 0), obtained from std::calloc: the caller owns it and releases it with std::free.
struct SumArray {
  int32_t* sum = nullptr;
  int32_t n = 0;  // 0 <= n <= kMaxSums
};

// Opens both task files and reads every pair sum into `sums`. Returns false after writing the
// refusal line for `program`; then `sums` owns nothing and "tips.out" holds nothing.
bool read_sums(const char* program, std::ifstream& in, std::ofstream& out, SumArray& sums);

// Writes `count` in decimal with no line end, then flushes and closes `out`. Returns false after
// writing the refusal line for `program` when any of that fails (a full disk, say).
bool write_count(const char* program, std::ofstream& out, int32_t count);
