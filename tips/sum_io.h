// The sum reader, the answer writer and the refusals of the tips task.
//
// The reader (tips_sorted, tips_quadratic) opens "tips.in" and then "tips.out" (created or
// emptied) before it reads anything, reads the pair count n and the n pairs by formatted stream
// extraction, and stores the sum of each pair, in input order, in one array of exactly n signed
// 32-bit elements. The writer puts one count into "tips.out" as decimal text with nothing after it.
//
// The refusals and the binding of the standard streams serve tips_set too, which scans them itself.
// A refusal is one line on standard error, "program: file: what is wrong"; "tips.out" stays empty,
// since nothing is written before the last pair has been read. Refused: a "tips.in" or "tips.out"
// that cannot be opened, a read that fails, a file that ends before n pairs, a token that is not a
// decimal integer or does not fit 32 bits, n outside the range the program holds, an array that
// cannot be allocated, and a pair whose sum lies outside the signed 32-bit range (it would wrap
// and merge with another sum). Text after the n-th pair is not read.
//
// Cost: one pass over the input; 4·n bytes for the array, allocated once when n is known. A refusal
// of a token reads the file once more, up to that token; the normal path builds nothing per token.
//
// The task's input and output are chosen here, once for the three programs: the task files, or,
// when every source of a program is compiled with TASK_STDIO defined (for a judge), standard input
// and output as they are, with nothing opened; the file streams that read_sums and write_count take
// are then left unopened. A refusal names "standard input" and quotes a token by reading standard
// input again from where it started; one that cannot seek (a pipe) is not read again, and the
// refusal names the place alone.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

// The names a refusal gives the input and the output.
#ifdef TASK_STDIO
inline constexpr char kTipsIn[] = "standard input";
inline constexpr char kTipsOut[] = "standard output";
#else
inline constexpr char kTipsIn[] = "tips.in";
inline constexpr char kTipsOut[] = "tips.out";
#endif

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

// tips_set's binding: standard input to "tips.in", then standard output to "tips.out" (created or
// emptied), before anything is read. Returns false after the refusal when either cannot be opened.
bool bind_standard_streams(const char* program);

// White space between tokens: ' ', '\t', '\n', '\v', '\f', '\r' (a NUL byte is part of a token).
inline bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whether a formatted read that gave `value`, followed by the character `next` (EOF at the end of
// the file), read a whole token that fits 32 bits: "12abc" stops before 'a', "0x1F" before 'x'.
inline bool is_int32_token(long long value, int next) {
  return value >= INT32_MIN && value <= INT32_MAX && (next == EOF || is_space(next));
}

// The refusals. Each writes the one line "program: file: what is wrong" and returns false.

// Any other fact, in the caller's words: the refusal line with `what` after "program: file: ".
bool refuse(const char* program, const char* file, const std::string& what);

// `file` could not be opened; `error` is the errno value the open left.
bool refuse_open(const char* program, const char* file, int error);

// The answer could not be written to "tips.out"; `error` is the errno value the write left (0 when
// the stream gave none).
bool refuse_write(const char* program, int error);

// n lies outside 0..most: "n -1 is outside 0..1073741823".
bool refuse_count(const char* program, int32_t n, int32_t most);

// Pair `pair` (from 1) whose sum a + b leaves the signed 32-bit range.
bool refuse_sum(const char* program, int64_t pair, int32_t a, int32_t b);

// The formatted read of token k failed: k = 0 is n, k = 2i - 1 and 2i are a and b of pair i of the
// n pairs (n is 0 while n itself is read). `read_error` is the errno value of a failed read, 0 when
// the stream ended or met a bad token. Re-opens "tips.in" by name and finds token k to say why: the
// file ends before it, it is not a decimal integer, or it does not fit 32 bits. The token is shown
// as the file holds it: its first 40 bytes, each outside ' '..'~' as \xNN, and "..." when cut.
bool refuse_token(const char* program, int64_t k, int32_t n, int read_error);
