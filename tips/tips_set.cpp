// tips_set: the number of distinct values among the pair sums a_i + b_i of "tips.in".
//
// Method: insert each sum into an ordered set (a red-black tree keyed by signed comparison) as
// soon as its pair is read; a sum already present changes nothing. The set's size at the end is
// the count. The pairs themselves are not kept.
// Files: re-binds standard input to "tips.in" and standard output to "tips.out" (created or
// emptied) before reading; reads by formatted scanning and writes the count with "%d\n".
// Cost: O(n log d) time for n pairs with d distinct sums (one search and at most one insertion per
// pair); one tree node per distinct sum.
//
// Refused with one line on standard error and an empty "tips.out": a missing or unreadable
// "tips.in", a file that ends before n pairs, a token that is not a decimal integer or does not
// fit 32 bits, a negative n, a pair whose sum lies outside the signed 32-bit range (it would wrap
// and merge with another sum), and running out of memory for the set. Text after the n-th pair is
// not read.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>
#include <string>

namespace {

constexpr char kProgram[] = "tips_set";
constexpr char kInput[] = "tips.in";
constexpr char kOutput[] = "tips.out";

// Longest token text quoted in a refusal; a longer token is cut and marked with "...".
constexpr std::size_t kQuoteLength = 40;

int refuse(const char* file, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, file, what.c_str());
  return 1;
}

// White space as "%lld" skips it in the C locale.
bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Scans the next token of standard input as a signed 32-bit decimal integer: false when the file
// ends or cannot be read, when the token is not a decimal integer (trailing characters included:
// "12abc", "0x1F"), or when it lies outside the 32-bit range. The character after the token is
// consumed; it is white space.
inline bool scan_int32(int32_t& value) {
  long long v = 0;
  if (std::scanf("%lld", &v) != 1 || v < INT32_MIN || v > INT32_MAX) return false;
  const int next = std::getchar();
  if (next != EOF && !is_space(next)) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// Token k of standard input (0 is n, 2j + 1 and 2j + 2 are the numbers of pair j), read from the
// current position, which is the start of the file; cut to kQuoteLength characters.
// `whole_integer` tells whether the whole token is a sign and digits. Empty when the file holds no
// token k. Costs one pass over the file up to the token.
std::string token_at(int64_t k, bool& whole_integer) {
  for (int64_t i = 0; i < k; ++i)
    if (std::scanf("%*s") == EOF) return "";
  std::scanf(" ");
  std::string text;
  std::size_t length = 0, digits = 0;
  bool sign = false;
  for (int c = std::getchar(); c != EOF && !is_space(c); c = std::getchar(), ++length) {
    if (c >= '0' && c <= '9') ++digits;
    if (length == 0 && (c == '+' || c == '-')) sign = true;
    if (length < kQuoteLength) text += static_cast<char>(c);
  }
  if (length > kQuoteLength) text += "...";
  whole_integer = digits > 0 && digits + (sign ? 1 : 0) == length;
  return text;
}

// The refusal for token k, after scan_int32 failed on it: reads the file again from the start to
// say which token, and why.
int refuse_token(int64_t k, int32_t n) {
  const int read_error = errno;
  if (std::ferror(stdin)) return refuse(kInput, std::string("cannot read: ") + std::strerror(read_error));
  const std::string where = k == 0 ? "the pair count n" : "pair " + std::to_string((k - 1) / 2 + 1);
  std::clearerr(stdin);
  if (std::fseek(stdin, 0, SEEK_SET) != 0) return refuse(kInput, where + ": cannot read a decimal integer of 32 bits");
  bool whole_integer = false;
  const std::string text = token_at(k, whole_integer);
  if (text.empty()) {
    if (k == 0) return refuse(kInput, "the file ends before the pair count n");
    return refuse(kInput, "the file ends after " + std::to_string((k - 1) / 2) + " of " + std::to_string(n) + (n == 1 ? " pair" : " pairs"));
  }
  if (whole_integer) return refuse(kInput, where + ": " + text + " does not fit 32 bits");
  return refuse(kInput, where + ": \"" + text + "\" is not a decimal integer");
}

}  // namespace

int main() {
  // Both files are bound before anything is read, so "tips.out" exists (empty) on a refusal.
  const bool in_bound = std::freopen(kInput, "r", stdin) != nullptr;
  const int in_error = errno;
  const bool out_bound = std::freopen(kOutput, "w", stdout) != nullptr;
  const int out_error = errno;
  if (!in_bound) return refuse(kInput, std::string("cannot open: ") + std::strerror(in_error));
  if (!out_bound) return refuse(kOutput, std::string("cannot open for writing: ") + std::strerror(out_error));

  int32_t n = 0;  // pairs still to read
  if (!scan_int32(n)) return refuse_token(0, 0);
  if (n < 0) return refuse(kInput, "the pair count n = " + std::to_string(n) + " is outside 0..2147483647");

  std::set<int32_t> sums;  // one node per distinct sum seen so far
  const int32_t pairs = n;
  try {
    while (n-- != 0) {
      const int64_t pair = int64_t{pairs} - n;  // 1-based number of the pair being read
      int32_t a = 0, b = 0;
      if (!scan_int32(a)) return refuse_token(2 * pair - 1, pairs);
      if (!scan_int32(b)) return refuse_token(2 * pair, pairs);
      // Formed in 64 bits: a sum outside the 32-bit range is refused, never wrapped.
      const int64_t s = int64_t{b} + a;
      if (s < INT32_MIN || s > INT32_MAX)
        return refuse(kInput, "pair " + std::to_string(pair) + ": the sum " + std::to_string(a) + " + " +
                                  std::to_string(b) + " = " + std::to_string(s) + " is outside -2147483648..2147483647");
      sums.insert(static_cast<int32_t>(s));
    }
  } catch (const std::bad_alloc&) {
    return refuse(kInput, "out of memory for the set of sums after " + std::to_string(sums.size()) + " distinct sums");
  }

  std::printf("%d\n", static_cast<int>(sums.size()));
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0)
    return refuse(kOutput, std::string("cannot write the answer: ") + std::strerror(errno));
  return 0;
}
