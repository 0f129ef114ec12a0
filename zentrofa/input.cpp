// Reading "zentrofa.in" and refusing; see input.h. The failure path costs one pass over the file up
// to the end of the token it quotes, and keeps 40 of its bytes.
#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace zentrofa {

namespace {

// Longest part of a token quoted in a refusal; a longer token is cut and marked with "...".
constexpr std::size_t quote_length = 40;

// Token k of a file as a refusal shows it.
struct Token {
  std::string shown;    // the first quote_length bytes, each outside ' '..'~' as \xNN, "..." if cut
  std::size_t length;   // its length in bytes; 0 when the file holds no token k
  bool whole_integer;   // an optional sign and one or more digits, nothing else
};

void append_shown(std::string& shown, int c) {
  if (c >= ' ' && c <= '~') {
    shown += static_cast<char>(c);
    return;
  }
  const char hex[] = "0123456789abcdef";
  shown += "\\x";
  shown += hex[(c >> 4) & 15];
  shown += hex[c & 15];
}

// Reads `file` from its start to the end of token k (0 is the first).
Token token_at(std::FILE* file, int k) {
  Token token{"", 0, false};
  int c = std::getc(file);
  for (int i = 0; i <= k; ++i) {
    while (c != EOF && is_space(c)) c = std::getc(file);
    if (c == EOF) return Token{"", 0, false};
    token = Token{"", 0, false};
    std::size_t digits = 0;
    bool sign = false;
    for (; c != EOF && !is_space(c); c = std::getc(file), ++token.length) {
      if (c >= '0' && c <= '9') ++digits;
      if (token.length == 0 && (c == '+' || c == '-')) sign = true;
      if (token.length < quote_length) append_shown(token.shown, c);
    }
    if (token.length > quote_length) token.shown += "...";
    token.whole_integer = digits > 0 && digits + (sign ? 1 : 0) == token.length;
  }
  return token;
}

}  // namespace

#ifdef TASK_STDIO
namespace {
long input_start = -1;  // where standard input stood before the first read; -1 if it cannot seek

// Standard input from where it started, for a refusal that reads the input again; one that cannot
// seek is refused here, naming the field alone.
std::FILE* input_again(const std::string& place, const char* width) {
  if (input_start < 0 || std::fseek(stdin, input_start, SEEK_SET) != 0)
    refuse(input_file, place + " is missing or is not a decimal integer that fits " + width);
  return stdin;
}
}  // namespace

int bind_input() {
  input_start = std::ftell(stdin);
  return 0;
}

int bind_output() { return 0; }
#else
namespace {
int freopen_error() { return errno != 0 ? errno : EIO; }

// "zentrofa.in" opened again by name; a refusal when it cannot be.
std::FILE* input_again(const std::string&, const char*) {
  std::FILE* file = std::fopen(input_file, "r");
  if (file == nullptr) refuse_with_error(input_file, "cannot read", errno);
  return file;
}
}  // namespace

int bind_input() { return std::freopen(input_file, "r", stdin) != nullptr ? 0 : freopen_error(); }

int bind_output() { return std::freopen(output_file, "w", stdout) != nullptr ? 0 : freopen_error(); }
#endif

void refuse(const char* file, const std::string& what) {
  std::fprintf(stderr, "%s: %s: %s\n", program_name, file, what.c_str());
  std::exit(1);
}

void refuse_with_error(const char* file, const char* what, int error) {
  refuse(file, std::string(what) + ": " + std::strerror(error));
}

void refuse_negative_goal(std::int64_t goal) {
  refuse(input_file, "the goal " + std::to_string(goal) + " is negative: no string has a negative score");
}

void refuse_field(int k) {
  const std::string place = k == goal_field ? "the goal" : "the length bound";
  const char* width = k == goal_field ? "64 bits" : "32 bits";
  std::FILE* file = input_again(place, width);
  const Token token = token_at(file, k);
  const bool read_failed = std::ferror(file) != 0;
  const int read_error = errno;
  if (file != stdin) std::fclose(file);
  if (read_failed) refuse_with_error(input_file, "cannot read", read_error);
  if (token.length == 0) {
    if (k == length_bound_field) return;
    refuse(input_file, "the file ends before " + place);
  }
  if (token.whole_integer) refuse(input_file, place + " " + token.shown + " does not fit " + width);
  refuse(input_file, place + " \"" + token.shown + "\" is not a decimal integer");
}

std::int64_t read_goal() {
  long long value = 0;
  std::cin >> value;
  // A stream synchronised with stdio reports a failed read through the FILE, an unsynchronised
  // one through badbit; either is refused before the buffer is looked at again.
  if (std::cin.bad() || std::ferror(stdin)) refuse_with_error(input_file, "cannot read", errno);
  if (std::cin.fail()) refuse_field(goal_field);
  const int next = std::cin.rdbuf()->sgetc();
  if (next != EOF && !is_space(next)) refuse_field(goal_field);
  return value;
}

}  // namespace zentrofa
