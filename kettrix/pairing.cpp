// Input, sorting, pairing and output shared by kettrix_diff and kettrix_naive (see pairing.h).
#include "pairing.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pairing {

int32_t value[capacity];
int32_t coverage[capacity];

namespace {

const char* const input_name = "kettrix.in";
const char* const output_name = "kettrix.out";

// Ends the program with status 1 after one line "program: file: message" on standard error.
// Nothing has been written to the output file at any point where this is called.
[[noreturn]] __attribute__((format(printf, 3, 4))) void refuse(const char* program, const char* file,
                                                                const char* format, ...) {
  std::fprintf(stderr, "%s: %s: ", program, file);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
  std::exit(1);
}

// Names a token for a diagnostic: "n", "q", or what and its 1-based number ("value 3", "range 4").
void name_token(char* text, std::size_t size, const char* what, int32_t number) {
  if (number > 0)
    std::snprintf(text, size, "%s %d", what, number);
  else
    std::snprintf(text, size, "%s", what);
}

// White space as the scan skips it: blank, tab, line feed, vertical tab, form feed, return.
inline bool is_white(int c) { return c == ' ' || static_cast<unsigned>(c - '\t') < 5u; }

// Reads the rest of a bad token, up to white space or the end of the file, for the diagnostic;
// a long token is cut short and marked with "...".
void read_token_rest(char* text, std::size_t size) {
  std::size_t length = 0;
  for (int c = std::getc(stdin); c != EOF && !is_white(c); c = std::getc(stdin)) {
    if (length + 4 < size) {
      text[length++] = static_cast<char>(c);
    } else {
      std::strcpy(text + length, "...");
      return;
    }
  }
  text[length] = '\0';
}

[[noreturn]] void refuse_read_error(const char* program) {
  refuse(program, input_name, "cannot read the file: %s", std::strerror(errno));
}

// The refusal of a token that did not pass scan_int32: `got` and `read` are what the scan
// returned and stored, `next` the character read after a number. Kept out of line, so the
// reading loop carries none of its buffers.
[[noreturn]] [[gnu::cold]] [[gnu::noinline]] void refuse_token(const char* program, const char* what,
                                                               int32_t number, int got, long long read, int next) {
  if (std::ferror(stdin)) refuse_read_error(program);
  char token[32];
  name_token(token, sizeof token, what, number);
  char rest[48];
  if (got == 1 && next != EOF && !is_white(next)) {  // "12abc", "0x1F", "5-3"
    std::ungetc(next, stdin);
    read_token_rest(rest, sizeof rest);
    refuse(program, input_name, "%s: \"%lld%s\" is not a decimal integer", token, read, rest);
  }
  if (got == 1) {
    if (read == LLONG_MAX || read == LLONG_MIN)  // the scan saturated: the digits were lost
      refuse(program, input_name, "%s: a number beyond the 64-bit range does not fit 32 bits", token);
    refuse(program, input_name, "%s: %lld does not fit 32 bits", token, read);
  }
  // A matching failure: the scan stopped at the first character that cannot start a number, or
  // just after a sign that no digit follows (the sign itself is gone).
  read_token_rest(rest, sizeof rest);
  if (rest[0] == '\0') refuse(program, input_name, "%s: a sign without digits is not a decimal integer", token);
  refuse(program, input_name, "%s: \"%s\" is not a decimal integer", token, rest);
}

// Reads the next token into *out. Returns false when the file ends before the token starts (the
// caller words that refusal, since only it knows how much was read). Refuses a read error, a
// token that is not a decimal integer, and a number outside the signed 32-bit range.
// Cost: one "%lld" scan and one getc per token; the getc consumes the white space that ends the
// token, which the next scan would skip anyway. The stream is used by this thread alone, so the
// getc takes no lock.
inline bool scan_int32(const char* program, const char* what, int32_t number, int32_t* out) {
  long long read = 0;
  const int got = std::scanf("%lld", &read);
  if (got == 1) {
    const int next = getc_unlocked(stdin);
    if ((is_white(next) || (next == EOF && !std::ferror(stdin))) && read >= INT32_MIN && read <= INT32_MAX) {
      *out = static_cast<int32_t>(read);
      return true;
    }
    refuse_token(program, what, number, got, read, next);
  }
  if (got == EOF && !std::ferror(stdin)) return false;
  refuse_token(program, what, number, got, read, EOF);
}

}  // namespace

void bind_task_files(const char* program) {
  const bool input_bound = std::freopen(input_name, "r", stdin) != nullptr;
  const int input_error = errno;
  // The output file is created or emptied even when the input is missing, so a refusal never
  // leaves an earlier answer behind.
  const bool output_bound = std::freopen(output_name, "w", stdout) != nullptr;
  const int output_error = errno;
  if (!input_bound) refuse(program, input_name, "cannot open the file: %s", std::strerror(input_error));
  if (!output_bound) refuse(program, output_name, "cannot open the file: %s", std::strerror(output_error));
}

void read_counts(const char* program, int32_t most_positions, int32_t* n, int32_t* q) {
  if (!scan_int32(program, "n", 0, n)) refuse(program, input_name, "the file ends before n");
  if (*n < 0 || *n > most_positions) refuse(program, input_name, "n: %d is outside 0..%d", *n, most_positions);
  if (!scan_int32(program, "q", 0, q)) refuse(program, input_name, "the file ends after n, before q");
  if (*q < 0) refuse(program, input_name, "q: %d is outside 0..%d", *q, INT32_MAX);
}

void read_values(const char* program, int32_t n) {
  for (int32_t i = 1; i <= n; ++i)
    if (!scan_int32(program, "value", i, &value[i]))
      refuse(program, input_name, "the file ends after %d of %d values", i - 1, n);
  std::sort(value + 1, value + n + 1);
}

void read_range(const char* program, int32_t number, int32_t q, int32_t n, int32_t* l, int32_t* r) {
  if (!scan_int32(program, "range", number, l))
    refuse(program, input_name, "the file ends after %d of %d ranges", number - 1, q);
  if (*l < 1 || *l > n) refuse(program, input_name, "range %d: position %d is outside 1..%d", number, *l, n);
  if (!scan_int32(program, "range", number, r)) refuse(program, input_name, "range %d: the file ends before r", number);
  if (*r < 1 || *r > n) refuse(program, input_name, "range %d: position %d is outside 1..%d", number, *r, n);
}

void sort_coverage(int32_t n) { std::sort(coverage + 1, coverage + n + 1); }

__int128 paired_total(int32_t n) {
  __int128 total = 0;
  for (int32_t i = n; i >= 1; --i) total += static_cast<int64_t>(value[i]) * coverage[i];
  return total;
}

void write_total(const char* program, __int128 total) {
  char text[48];
  decimal_text(total, text);
  std::printf("%s\n", text);
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    refuse(program, output_name, "cannot write the answer: %s", std::strerror(errno));
  if (std::fclose(stdout) != 0) refuse(program, output_name, "cannot write the answer: %s", std::strerror(errno));
}

int decimal_text(__int128 number, char* text) {
  // Work on the magnitude in unsigned arithmetic, so the most negative number needs no case.
  unsigned __int128 magnitude = number < 0 ? -static_cast<unsigned __int128>(number) : static_cast<unsigned __int128>(number);
  char digits[40];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + static_cast<int>(magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  int length = 0;
  if (number < 0) text[length++] = '-';
  while (count > 0) text[length++] = digits[--count];
  text[length] = '\0';
  return length;
}

}  // namespace pairing
