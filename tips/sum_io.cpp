// The sum reader and the answer writer of the tips task; see sum_io.h.
//
// Reading keeps to formatted extraction of one 64-bit integer per token. The fast path checks the
// stream state, the 32-bit range and that the next character ends the token (white space or the
// end of the file), with one look at the stream buffer and no copy of the text. Only a refusal
// reads the file again from the start to quote the offending token exactly.
#include "sum_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kInput[] = "tips.in";
constexpr char kOutput[] = "tips.out";

// Longest token text quoted in a refusal; a longer token is cut and marked with "...".
constexpr std::size_t kQuoteLength = 40;

bool refuse(const char* program, const char* file, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", program, file, what.c_str());
  return false;
}

// White space as formatted extraction skips it in the classic locale.
bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads the next token as a signed 32-bit decimal integer: false when the file ends or cannot be
// read, when the token is not a decimal integer (trailing characters included: "12abc", "0x1F"),
// or when it lies outside the 32-bit range.
inline bool read_int32(std::ifstream& in, int32_t& value) {
  long long v = 0;
  if (!(in >> v) || v < INT32_MIN || v > INT32_MAX) return false;
  const int next = in.rdbuf()->sgetc();
  if (next != EOF && !is_space(next)) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// Token k of the file (0 is n, 2j + 1 and 2j + 2 are the numbers of pair j), read from the
// current position, which is the start of the file; cut to kQuoteLength characters.
// `whole_integer` tells whether the whole token is a sign and digits. Empty when the file holds no
// token k. Costs one pass over the file up to the token.
std::string token_at(std::ifstream& in, int64_t k, bool& whole_integer) {
  std::string skipped;
  for (int64_t i = 0; i < k; ++i)
    if (!(in >> skipped)) return "";
  in >> std::ws;
  std::string text;
  std::size_t length = 0, digits = 0;
  bool sign = false;
  std::streambuf& buffer = *in.rdbuf();
  for (int c = buffer.sgetc(); c != EOF && !is_space(c); c = buffer.snextc(), ++length) {
    if (c >= '0' && c <= '9') ++digits;
    if (length == 0 && (c == '+' || c == '-')) sign = true;
    if (length < kQuoteLength) text += static_cast<char>(c);
  }
  if (length > kQuoteLength) text += "...";
  whole_integer = digits > 0 && digits + (sign ? 1 : 0) == length;
  return text;
}

// The refusal for token k, after read_int32 failed on it: says which token, and why.
bool refuse_token(const char* program, std::ifstream& in, int64_t k, int32_t n) {
  const int read_error = errno;
  if (in.bad()) return refuse(program, kInput, std::string("cannot read: ") + std::strerror(read_error));
  const std::string where = k == 0 ? "the pair count n" : "pair " + std::to_string((k - 1) / 2 + 1);
  in.clear();
  in.seekg(0);
  if (in.fail()) return refuse(program, kInput, where + ": cannot read a decimal integer of 32 bits");
  bool whole_integer = false;
  const std::string text = token_at(in, k, whole_integer);
  if (text.empty()) {
    if (k == 0) return refuse(program, kInput, "the file ends before the pair count n");
    return refuse(program, kInput,
                  "the file ends after " + std::to_string((k - 1) / 2) + " of " + std::to_string(n) + (n == 1 ? " pair" : " pairs"));
  }
  if (whole_integer) return refuse(program, kInput, where + ": " + text + " does not fit 32 bits");
  return refuse(program, kInput, where + ": \"" + text + "\" is not a decimal integer");
}

}  // namespace

bool read_sums(const char* program, std::ifstream& in, std::ofstream& out, SumArray& sums) {
  sums = SumArray{};
  // Both files are opened before anything is read, so "tips.out" exists (empty) on a refusal.
  in.open(kInput);
  const int in_error = errno;
  out.open(kOutput, std::ios::out | std::ios::trunc);
  const int out_error = errno;
  if (!in.is_open()) return refuse(program, kInput, std::string("cannot open: ") + std::strerror(in_error));
  if (!out.is_open())
    return refuse(program, kOutput, std::string("cannot open for writing: ") + std::strerror(out_error));

  int32_t n = 0;
  if (!read_int32(in, n)) return refuse_token(program, in, 0, 0);
  if (n < 0 || n > kMaxSums)
    return refuse(program, kInput,
                  "the pair count n = " + std::to_string(n) + " is outside 0.." + std::to_string(kMaxSums));
  if (n == 0) return true;

  // calloc gives the zero-filled array without touching it: a large n with a short file costs
  // address space, not memory, until the sums are stored.
  int32_t* sum = static_cast<int32_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(int32_t)));
  if (sum == nullptr)
    return refuse(program, kInput,
                  "cannot allocate the array of " + std::to_string(n) + " sums (" +
                      std::to_string(static_cast<std::size_t>(n) * sizeof(int32_t)) + " bytes)");

  for (int32_t j = 0; j < n; ++j) {
    int32_t a = 0, b = 0;
    if (!read_int32(in, a)) {
      std::free(sum);
      return refuse_token(program, in, 2 * int64_t{j} + 1, n);
    }
    if (!read_int32(in, b)) {
      std::free(sum);
      return refuse_token(program, in, 2 * int64_t{j} + 2, n);
    }
    // Formed in 64 bits: a sum outside the 32-bit range is refused, never wrapped.
    const int64_t s = int64_t{b} + a;
    if (s < INT32_MIN || s > INT32_MAX) {
      std::free(sum);
      return refuse(program, kInput,
                    "pair " + std::to_string(j + 1) + ": the sum " + std::to_string(a) + " + " + std::to_string(b) +
                        " = " + std::to_string(s) + " is outside -2147483648..2147483647");
    }
    sum[j] = static_cast<int32_t>(s);
  }
  sums.sum = sum;
  sums.n = n;
  return true;
}

bool write_count(const char* program, std::ofstream& out, int32_t count) {
  errno = 0;
  out << count;
  out.flush();
  if (out) out.close();
  if (!out) {
    const int write_error = errno;
    return refuse(program, kOutput,
                  std::string("cannot write the answer: ") +
                      (write_error != 0 ? std::strerror(write_error) : "the write failed"));
  }
  return true;
}
