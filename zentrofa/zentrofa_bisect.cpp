// zentrofa_bisect: a string of a given score from runs of 'a' whose lengths are found by bisection.
//
// Method: a first run of 'a', then for as long as the goal is not used up, a new separator ('b', 'c',
// ...) and a further run. Each run is the longest, up to 1,999,999 letters, whose weight still fits
// in the remaining goal, found by bisection over the length. The weight of a run of k letters is
// sum_{i<k} (k - i)(i + d), with d = 0 for the first run (it scores (k-1)k(k+1)/6) and d = 1 for a
// later one (it adds k(k+1)(k+2)/6); it is summed term by term on every probe, never by the closed
// form. What is left after a run of k letters is below the weight of a later run of k + 1 letters, so
// no run is longer than the one before it and, the separators being distinct, the score of the
// answer is the goal. Letters are streamed as decided: no tables, no answer string, no rescoring.
//
// Files: reads the goal from "zentrofa.in" (one signed 64-bit decimal integer; what follows it is
// never read), writes the answer and one newline to "zentrofa.out". A missing or unreadable input, a
// goal that is not a decimal integer or does not fit 64 bits, a negative goal (no string has a
// negative score) and a failed write are refused with one line on standard error and status 1.
//
// Cost: about 21 probes per run, each up to 2 million multiply-adds; at most 18 runs for any goal up
// to 2^63 - 1 (separators 'b'..'r'). O(1) memory; the answer, up to about 14 million letters at
// 2^63 - 1, goes through the stream's buffer one letter at a time.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

const char program_name[] = "zentrofa_bisect";

// Run lengths are searched in 1 .. longest_run; within it no weight or partial sum overflows 64 bits
// (the largest weight is 1,333,333,333,333,000,000).
constexpr std::int64_t longest_run = 1999999;

[[noreturn]] void refuse(const char* file, const std::string& what) {
  std::cerr << program_name << ": " << file << ": " << what << '\n';
  std::exit(1);
}

std::string quoted(const std::string& token) {
  if (token.size() <= 40) return '"' + token + '"';
  return '"' + token.substr(0, 40) + "...\"";
}

bool is_decimal(const std::string& token) {
  std::size_t start = (token[0] == '+' || token[0] == '-') ? 1 : 0;
  if (start == token.size()) return false;
  for (std::size_t i = start; i < token.size(); ++i)
    if (token[i] < '0' || token[i] > '9') return false;
  return true;
}

// Formatted extraction of the goal, held to the strict form: a decimal integer with an optional sign
// that fits 64 bits, followed by white space or the end of the file. On a bad token the stream is
// rewound to where the extraction began, so the diagnostic quotes the token as written.
std::int64_t read_goal(std::istream& in) {
  std::istream::pos_type start = in.tellg();
  long long value = 0;
  in >> value;
  bool ok = !in.fail();
  if (ok) {
    int next = in.peek();
    if (next == std::char_traits<char>::eof() || std::isspace(next)) {
      if (in.bad()) refuse("zentrofa.in", std::string("cannot read: ") + std::strerror(errno));
      return value;
    }
  }
  if (in.bad()) refuse("zentrofa.in", std::string("cannot read: ") + std::strerror(errno));
  std::string token;
  in.clear();
  if (start != std::istream::pos_type(-1)) in.seekg(start);
  in >> token;
  if (token.empty()) refuse("zentrofa.in", "the file ends before the goal");
  if (!ok && is_decimal(token)) refuse("zentrofa.in", "the goal " + quoted(token) + " does not fit 64 bits");
  refuse("zentrofa.in", "the goal " + quoted(token) + " is not a decimal integer");
}

// The score a run of k letters adds: sum_{i<k} (k - i)(i + d), term by term (k <= longest_run).
std::int64_t weight(std::int64_t k, std::int64_t d) {
  std::int64_t total = 0;
  for (std::int64_t i = 0; i < k; ++i) total += (k - i) * (i + d);
  return total;
}

// The largest k in 1 .. longest_run with weight(k, d) <= remaining; 1 when no longer run fits
// (its weight is not tested). Invariant: weight(lo) fits (or lo = 1), weight(hi) does not (or hi is
// one past the limit).
std::int64_t longest_fitting_run(std::int64_t remaining, std::int64_t d) {
  std::int64_t lo = 1, hi = longest_run + 1;
  while (lo + 1 < hi) {
    std::int64_t mid = (lo + hi) / 2;
    if (weight(mid, d) <= remaining)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

// One letter into the output buffer. A buffer that cannot be emptied (a full disk) answers eof and
// is refused at once: writing on into a failed buffer is not safe.
inline void put_letter(std::streambuf* out, char letter) {
  if (out->sputc(letter) == std::char_traits<char>::eof())
    refuse("zentrofa.out", std::string("cannot write the answer: ") + std::strerror(errno));
}

}  // namespace

int main() {
  if (std::freopen("zentrofa.in", "r", stdin) == nullptr)
    refuse("zentrofa.in", std::string("cannot open: ") + std::strerror(errno));
  if (std::freopen("zentrofa.out", "w", stdout) == nullptr)
    refuse("zentrofa.out", std::string("cannot open: ") + std::strerror(errno));
  std::ios_base::sync_with_stdio(false);

  std::int64_t remaining = read_goal(std::cin);
  if (remaining < 0)
    refuse("zentrofa.in", "the goal " + std::to_string(remaining) + " is negative: no string has a negative score");

  // Letters go one at a time into the stream's buffer itself: the same writes as put(), without a
  // sentry per letter, which took a quarter of the run time.
  std::streambuf* out = std::cout.rdbuf();
  char separator = 'b';
  while (remaining != 0) {
    std::int64_t d = separator == 'b' ? 0 : 1;
    std::int64_t k = longest_fitting_run(remaining, d);
    remaining -= weight(k, d);
    for (std::int64_t i = 0; i < k; ++i) put_letter(out, 'a');
    if (remaining == 0) break;
    put_letter(out, separator);
    ++separator;
  }
  put_letter(out, '\n');
  std::cout.flush();
  if (!std::cout) refuse("zentrofa.out", std::string("cannot write the answer: ") + std::strerror(errno));
  return 0;
}
