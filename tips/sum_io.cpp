// The sum reader, the answer writer and the refusals of the tips task; see sum_io.h.
//
// Reading keeps to formatted extraction of one 64-bit integer per token, then one look at the
// stream buffer for the character after it: no copy of the text on the normal path. Only a
// refusal reads the file again, by name, to find the offending token and quote it exactly.
#include "sum_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Reads the next token as a signed 32-bit decimal integer: false when the file ends or cannot be
// read, when the token is not a decimal integer, or when it lies outside the 32-bit range.
inline bool read_int32(std::istream& in, int32_t& value) {
  long long v = 0;
  if (!(in >> v) || !is_int32_token(v, in.rdbuf()->sgetc())) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// The refusal after the read of token k failed on `in`: a failed read names its cause; otherwise
// the token itself is looked at.
bool refuse_token_of(const char* program, const std::istream& in, int64_t k, int32_t n) {
  return refuse_token(program, k, n, in.bad() ? errno : 0);
}

#ifdef TASK_STDIO
long input_start = -1;  // where standard input stood before the first read; -1 if it cannot seek

// Nothing to open: read_sums reads standard input, detached from stdio so that it buffers on its
// own as a file stream does, and write_count writes standard output.
bool open_files(const char*, std::ifstream&, std::ofstream&) {
  input_start = std::ftell(stdin);
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return true;
}

std::istream& input_of(std::ifstream&) { return std::cin; }
std::ostream& output_of(std::ofstream&) { return std::cout; }
#else
// Opens both task files, "tips.in" first; false after the refusal when either cannot be opened.
// Both are opened before anything is read, so "tips.out" exists (empty) on any later refusal.
bool open_files(const char* program, std::ifstream& in, std::ofstream& out) {
  in.open(kTipsIn);
  const int in_error = errno;
  out.open(kTipsOut, std::ios::out | std::ios::trunc);
  const int out_error = errno;
  if (!in.is_open()) return refuse_open(program, kTipsIn, in_error);
  if (!out.is_open()) return refuse_open(program, kTipsOut, out_error);
  return true;
}

std::istream& input_of(std::ifstream& in) { return in; }
std::ostream& output_of(std::ofstream& out) { return out; }
#endif

// Reads n pairs into sum[0..n), each stored as b + a; false after the refusal.
bool read_pairs(const char* program, std::istream& in, int32_t* sum, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    int32_t a = 0, b = 0;
    if (!read_int32(in, a)) return refuse_token_of(program, in, 2 * int64_t{j} + 1, n);
    if (!read_int32(in, b)) return refuse_token_of(program, in, 2 * int64_t{j} + 2, n);
    // Formed in 64 bits: a sum outside the 32-bit range is refused, never wrapped.
    const int64_t s = int64_t{b} + a;
    if (s < INT32_MIN || s > INT32_MAX) return refuse_sum(program, j + 1, a, b);
    sum[j] = static_cast<int32_t>(s);
  }
  return true;
}

}  // namespace

bool read_sums(const char* program, std::ifstream& in_file, std::ofstream& out, SumArray& sums) {
  sums = SumArray{};
  if (!open_files(program, in_file, out)) return false;
  std::istream& in = input_of(in_file);
  int32_t n = 0;
  if (!read_int32(in, n)) return refuse_token_of(program, in, 0, 0);
  if (n < 0 || n > kMaxSums) return refuse_count(program, n, kMaxSums);
  if (n == 0) return true;

  // calloc gives the zero-filled array without touching it: a large n with a short file costs
  // address space, not memory, until the sums are stored.
  int32_t* sum = static_cast<int32_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(int32_t)));
  if (sum == nullptr)
    return refuse(program, kTipsIn,
                  "cannot allocate the array of " + std::to_string(n) + " sums (" +
                      std::to_string(static_cast<std::size_t>(n) * sizeof(int32_t)) + " bytes)");
  if (!read_pairs(program, in, sum, n)) {
    std::free(sum);
    return false;
  }
  sums.sum = sum;
  sums.n = n;
  return true;
}

bool write_count(const char* program, std::ofstream& out_file, int32_t count) {
  errno = 0;
  std::ostream& out = output_of(out_file);
  out << count;
  out.flush();
  if (out && out_file.is_open()) out_file.close();  // a failed close fails `out` in the file build
  return out ? true : refuse_write(program, errno);
}

#ifdef TASK_STDIO
bool bind_standard_streams(const char*) {
  input_start = std::ftell(stdin);
  return true;
}
#else
bool bind_standard_streams(const char* program) {
  const bool in_bound = std::freopen(kTipsIn, "r", stdin) != nullptr;
  const int in_error = errno;
  const bool out_bound = std::freopen(kTipsOut, "w", stdout) != nullptr;
  const int out_error = errno;
  if (!in_bound) return refuse_open(program, kTipsIn, in_error);
  if (!out_bound) return refuse_open(program, kTipsOut, out_error);
  return true;
}
#endif

// ---- Refusals ----

namespace {

// Bytes of a token quoted in a refusal; a longer token is cut and marked with "...".
constexpr std::size_t kShownBytes = 40;

// A token as a refusal shows it: the file's own bytes, never rebuilt from a parsed value.
struct Token {
  std::string shown;     // its first kShownBytes bytes, each outside ' '..'~' as \xNN, then "..." if cut
  bool decimal = false;  // an optional sign and one or more digits, nothing else
};

void append_shown(std::string& shown, int c) {
  if (c >= 0x20 && c <= 0x7e) {
    shown += static_cast<char>(c);
    return;
  }
  static const char kHex[] = "0123456789abcdef";
  shown += "\\x";
  shown += kHex[(c >> 4) & 0xf];
  shown += kHex[c & 0xf];
}

// Reads the token that starts at the next byte of `file` that is not white space into `token`.
// False when the file ends, or a read fails, before such a byte.
bool read_token(std::FILE* file, Token& token) {
  int c = std::getc(file);
  while (c != EOF && is_space(c)) c = std::getc(file);
  if (c == EOF) return false;
  token.shown.clear();
  std::size_t length = 0, digits = 0, signs = 0;
  for (; c != EOF && !is_space(c); c = std::getc(file), ++length) {
    if (c >= '0' && c <= '9') ++digits;
    if (length == 0 && (c == '+' || c == '-')) signs = 1;
    if (length < kShownBytes) append_shown(token.shown, c);
  }
  if (length > kShownBytes) token.shown += "...";
  token.decimal = digits > 0 && digits + signs == length;
  return true;
}

// Where token k stands, from k alone: "n", "pair 3: a", "pair 3: b".
std::string place_of(int64_t k) {
  if (k == 0) return "n";
  return "pair " + std::to_string((k + 1) / 2) + (k % 2 == 1 ? ": a" : ": b");
}

// The file holds fewer than k + 1 tokens: it ends before n, or after the whole pairs it holds.
std::string ends_before(int64_t k, int32_t n) {
  if (k == 0) return "the file ends before n";
  return "the file ends after " + std::to_string((k - 1) / 2) + " of " + std::to_string(n) + (n == 1 ? " pair" : " pairs");
}

bool refuse_read(const char* program, int error) {
  return refuse(program, kTipsIn, std::string("cannot read: ") + std::strerror(error));
}

// The input from its start again, for the refusal of token k; nullptr after a refusal of its own.
#ifdef TASK_STDIO
// Standard input seeks back to where it started (a file); one that cannot (a pipe) gives no token
// to quote, and the refusal names the place alone.
std::FILE* input_again(const char* program, int64_t k) {
  if (input_start >= 0 && std::fseek(stdin, input_start, SEEK_SET) == 0) return stdin;
  refuse(program, kTipsIn, place_of(k) + " is missing or is not a decimal integer that fits 32 bits");
  return nullptr;
}
#else
std::FILE* input_again(const char* program, int64_t) {
  std::FILE* file = std::fopen(kTipsIn, "r");
  if (file == nullptr) refuse_open(program, kTipsIn, errno);
  return file;
}
#endif

}  // namespace

bool refuse(const char* program, const char* file, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", program, file, what.c_str());
  return false;
}

bool refuse_open(const char* program, const char* file, int error) {
  return refuse(program, file, std::string("cannot open: ") + std::strerror(error));
}

bool refuse_write(const char* program, int error) {
  return refuse(program, kTipsOut,
                std::string("cannot write the answer: ") + (error != 0 ? std::strerror(error) : "the write failed"));
}

bool refuse_count(const char* program, int32_t n, int32_t most) {
  return refuse(program, kTipsIn, "n " + std::to_string(n) + " is outside 0.." + std::to_string(most));
}

bool refuse_sum(const char* program, int64_t pair, int32_t a, int32_t b) {
  return refuse(program, kTipsIn,
                "pair " + std::to_string(pair) + ": the sum " + std::to_string(a) + " + " + std::to_string(b) + " = " +
                    std::to_string(int64_t{a} + b) + " is outside -2147483648..2147483647");
}

bool refuse_token(const char* program, int64_t k, int32_t n, int read_error) {
  if (read_error != 0) return refuse_read(program, read_error);
  std::FILE* file = input_again(program, k);
  if (file == nullptr) return false;
  Token token;
  bool found = true;
  for (int64_t i = 0; i <= k && found; ++i) found = read_token(file, token);
  const int error = !std::ferror(file) ? 0 : errno != 0 ? errno : EIO;
  if (file != stdin) std::fclose(file);
  if (error != 0) return refuse_read(program, error);
  if (!found) return refuse(program, kTipsIn, ends_before(k, n));
  // The formatted read failed on this very token: a whole decimal integer fails only by its width.
  if (token.decimal) return refuse(program, kTipsIn, place_of(k) + " " + token.shown + " does not fit 32 bits");
  return refuse(program, kTipsIn, place_of(k) + " \"" + token.shown + "\" is not a decimal integer");
}
