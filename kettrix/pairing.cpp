// The kettrix task module (see pairing.h): reading and pairing for kettrix_diff and kettrix_naive,
// refusals for all three programs.
#include "pairing.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace pairing {

int32_t value[capacity];
int32_t coverage[capacity];

namespace {

// Sum over i = n … 1 of value[i] · coverage[i], each product exact in 64 bits, the sum exact.
__int128 paired_total(int32_t n) {
  __int128 total = 0;
  for (int32_t i = n; i >= 1; --i) total += static_cast<int64_t>(value[i]) * coverage[i];
  return total;
}

// Token k of standard input as a signed 32-bit integer: one "%lld" scan, then one getc that must
// see white space or the end of the file ("12abc" and "0x1F" stop the scan early). Anything else
// goes to refuse_token, which re-reads the file to say what. The stream is used by this thread
// alone, so the getc takes no lock.
inline int32_t scan_int32(const char* program, int64_t k, int32_t n, int32_t q) {
  long long read = 0;
  if (std::scanf("%lld", &read) == 1 && read >= INT32_MIN && read <= INT32_MAX) {
    const int next = getc_unlocked(stdin);
    if (next == EOF ? !std::ferror(stdin) : is_white(next)) return static_cast<int32_t>(read);
  }
  refuse_token(program, k, n, q, std::ferror(stdin) != 0);
}

}  // namespace

void read_counts_and_values(const char* program, int32_t most_positions, int32_t* n, int32_t* q) {
  bind_task_files(program);
  read_counts(program, most_positions, n, q);
  for (int32_t i = 1; i <= *n; ++i) value[i] = scan_int32(program, value_token(i), *n, *q);
  std::sort(value + 1, value + *n + 1);
}

#ifdef TASK_STDIO
namespace {
long input_start = -1;  // where standard input stood before the first read; -1 if it cannot seek
}  // namespace

void bind_task_files(const char*) { input_start = std::ftell(stdin); }

Streams open_streams(const char*, std::ifstream&, std::ofstream&) {
  input_start = std::ftell(stdin);
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return {std::cin, std::cout};
}
#else
void bind_task_files(const char* program) {
  const bool input_bound = std::freopen(input_name, "r", stdin) != nullptr;
  const int input_error = errno;
  // The output file is created or emptied even when the input is missing, so a refusal never
  // leaves an earlier answer behind.
  const bool output_bound = std::freopen(output_name, "w", stdout) != nullptr;
  const int output_error = errno;
  if (!input_bound) refuse_unopened(program, input_name, input_error);
  if (!output_bound) refuse_unopened(program, output_name, output_error);
}

Streams open_streams(const char* program, std::ifstream& in, std::ofstream& out) {
  in.open(input_name);
  const int input_error = errno;
  // As above: the output is emptied even when the input is missing.
  out.open(output_name);
  const int output_error = errno;
  if (!in.is_open()) refuse_unopened(program, input_name, input_error);
  if (!out.is_open()) refuse_unopened(program, output_name, output_error);
  return {in, out};
}
#endif

void read_counts(const char* program, int32_t most_positions, int32_t* n, int32_t* q) {
  *n = scan_int32(program, 0, 0, 0);
  check_count(program, "n", *n, most_positions);
  *q = scan_int32(program, 1, *n, 0);
  check_count(program, "q", *q, INT32_MAX);
}

void read_range(const char* program, int32_t number, int32_t q, int32_t n, int32_t* l, int32_t* r) {
  *l = scan_int32(program, l_token(n, number), n, q);
  check_position(program, number, *l, n);
  *r = scan_int32(program, l_token(n, number) + 1, n, q);
  check_position(program, number, *r, n);
}

void write_paired_total(const char* program, int32_t n) {
  std::sort(coverage + 1, coverage + n + 1);
  char text[48];
  decimal_text(paired_total(n), text);
  std::printf("%s\n", text);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) || std::fclose(stdout) != 0) refuse_unwritten(program, errno);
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

// ---- Refusals ----

namespace {

// Bytes of a token quoted in a refusal; a longer token is cut and marked with "...".
constexpr std::size_t quote_length = 40;

// A token of the file as it stands there.
struct Token {
  std::string head;      // its first 41 bytes: enough to tell whether it is longer than it is shown
  bool integer = false;  // an optional sign and one or more digits, nothing else
  bool fits = false;     // an integer within the signed 32-bit range
};

// The first byte of token k of `file`, read from its start, or EOF when the file holds no token k.
// Tokens are runs of bytes other than white space; a NUL byte is part of a token.
int start_of_token(std::FILE* file, int64_t k) {
  int c = std::getc(file);
  for (int64_t i = 0;; ++i) {
    while (c != EOF && is_white(c)) c = std::getc(file);
    if (c == EOF || i == k) return c;
    while (c != EOF && !is_white(c)) c = std::getc(file);
  }
}

// The token of `file` that starts with byte `c`, read to its end.
Token rest_of_token(std::FILE* file, int c) {
  Token token;
  const bool has_sign = c == '+' || c == '-';
  const bool negative = c == '-';
  std::size_t length = 0;
  std::size_t digits = 0;
  uint64_t magnitude = 0;  // of the digits; stops growing past 2^32, so it stays below 2^36
  for (; c != EOF && !is_white(c); c = std::getc(file), ++length) {
    if (token.head.size() <= quote_length) token.head += static_cast<char>(c);
    if (c < '0' || c > '9') continue;
    ++digits;
    if (magnitude <= UINT32_MAX) magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
  }
  token.integer = digits > 0 && digits + (has_sign ? 1 : 0) == length;
  token.fits = token.integer && magnitude <= (negative ? 2147483648u : 2147483647u);
  return token;
}

// The token as a refusal shows it: its first 40 bytes, each outside ' ' … '~' written \xNN, and
// "..." when it is longer.
std::string shown(const std::string& head) {
  const char* const hex = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < head.size() && i < quote_length; ++i) {
    const auto byte = static_cast<unsigned char>(head[i]);
    if (byte >= 0x20 && byte <= 0x7e)
      text += head[i];
    else
      text += {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
  }
  if (head.size() > quote_length) text += "...";
  return text;
}

// Where token k lies: "n", "q", "value I:", "range J: l" or "range J: r".
std::string place_of(int64_t k, int32_t n) {
  if (k <= 1) return k == 0 ? "n" : "q";
  if (k <= value_token(n)) return "value " + std::to_string(k - 1) + ":";
  const int64_t past_first_l = k - l_token(n, 1);
  return "range " + std::to_string(past_first_l / 2 + 1) + (past_first_l % 2 == 0 ? ": l" : ": r");
}

// "the file ends after I of N things", I the whole items read (a range cut after its l is not).
std::string ends_after(int64_t read, int32_t of, const char* thing) {
  return "the file ends after " + std::to_string(read) + " of " + std::to_string(of) + " " + thing + (of == 1 ? "" : "s");
}

// What is missing when the file holds no token k.
std::string file_ends_before(int64_t k, int32_t n, int32_t q) {
  if (k <= 1) return k == 0 ? "the file ends before n" : "the file ends before q";
  if (k <= value_token(n)) return ends_after(k - value_token(1), n, "value");
  return ends_after((k - l_token(n, 1)) / 2, q, "range");
}

[[noreturn]] void refuse_unreadable(const char* program, int error) {
  refuse(program, input_name, std::string("cannot read: ") + std::strerror(error));
}

// The input from its start again, for the refusal of token k, or a refusal of its own.
#ifdef TASK_STDIO
// Standard input seeks back to where it started (a file); one that cannot (a pipe) gives no token
// to quote, and the refusal names the place alone ("value 3", "range 2: l").
std::FILE* input_again(const char* program, int64_t k, int32_t n) {
  if (input_start >= 0 && std::fseek(stdin, input_start, SEEK_SET) == 0) return stdin;
  std::string place = place_of(k, n);
  if (place.back() == ':') place.pop_back();
  refuse(program, input_name, place + " is missing or is not a decimal integer that fits 32 bits");
}
#else
std::FILE* input_again(const char* program, int64_t, int32_t) {
  std::FILE* file = std::fopen(input_name, "r");
  if (file == nullptr) refuse_unopened(program, input_name, errno);
  return file;
}
#endif

}  // namespace

void refuse(const char* program, const char* file, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", program, file, what.c_str());
  std::exit(1);
}

void refuse_token(const char* program, int64_t k, int32_t n, int32_t q, bool unreadable) {
  if (unreadable) refuse_unreadable(program, errno);
  std::FILE* file = input_again(program, k, n);
  const int start = start_of_token(file, k);
  const Token token = rest_of_token(file, start);
  if (std::ferror(file)) refuse_unreadable(program, errno);
  if (start == EOF) refuse(program, input_name, file_ends_before(k, n, q));
  if (!token.integer) refuse(program, input_name, place_of(k, n) + " \"" + shown(token.head) + "\" is not a decimal integer");
  if (!token.fits) refuse(program, input_name, place_of(k, n) + " " + shown(token.head) + " does not fit 32 bits");
  // The first read failed on a token that reads well now.
  refuse(program, input_name, "cannot read: the file changed while it was read");
}

void refuse_count(const char* program, const char* name, int32_t count, int32_t most) {
  refuse(program, input_name, std::string(name) + " " + std::to_string(count) + " is outside 0.." + std::to_string(most));
}

void refuse_position(const char* program, int32_t number, int32_t position, int32_t n) {
  refuse(program, input_name,
         "range " + std::to_string(number) + ": position " + std::to_string(position) + " is outside 1.." + std::to_string(n));
}

void refuse_unopened(const char* program, const char* file, int error) {
  refuse(program, file, std::string("cannot open: ") + std::strerror(error));
}

void refuse_unwritten(const char* program, int error) {
  refuse(program, output_name, std::string("cannot write the answer: ") + std::strerror(error));
}

}  // namespace pairing
