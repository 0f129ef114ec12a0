// A planted fault for the cross-checker's own tests: a wrapper that plays the program whose name it
// is started under (through a symlink "kettrix_diff" -> this file), running the real program from
// PROGRAM_DIR, but misbehaves under one condition, chosen by FAULT when it is built:
//   1 shared     a module both kettrix_diff and kettrix_naive use takes a reversed range (l > r)
//                as the range r..l (the input is rewritten so before the real program reads it)
//   2 lenient    the reader takes "12abc" as 12: a token that starts with a number loses the rest
//   3 line_added a line end added after the answer
//   4 line_lost  the answer's final line end dropped
//   5 wrong_file a refusal names the output file in place of the input file
//   6 capacity   the answer is one too large when n is the program's capacity (kettrix 131,075)
//   7 count16    a 16-bit operation count: the answer is flipped (YES/NO) when m > 65,536
//   8 past63     a 64-bit total: an answer beyond +-(2^63 - 1) is written wrapped to 64 bits
//   9 crash      a segmentation fault when the goal is at least 10^15
//  10 endless    an endless loop when n > 32,767
//  11 plus_sign  the reader refuses a token with a plus sign ("+5")
//  12 octal      the reader takes a leading zero as octal: "010" is 8, "09" is 0 and then 9
//  13 final_line_end  a file whose last byte is not a line end (LF or CR) is refused
//  14 ascending  a sort that runs out of CPU time on input already in order: an endless loop when
//                tips n >= 50,000 and the sums are already ascending
//  15 power_of_two  a structure sized wrong at a power of two: the answer is one too large when n
//                is an exact power of two of 1,024 or more
//  16 glued_middle the reader takes "12abc" as 12, but not at the file's first or last token, where
//                a check by hand would look (the input is rewritten before the real program reads it)
//  17 range_past_n the range check lets a position n + 1 through, taken as n (kettrix: the input is
//                rewritten before the real program reads it)
//  18 hog        holds 640 MiB (touched; 2 GiB in a sanitized build) before it runs the real program
//  19 flaky      a wrong answer in about one run of six (the chance drawn from /dev/urandom)
//  20 sleeper    waits without using CPU (a sleep) before it runs the real program
//  21 missing    a missing input file reported as the output file: "NAME: TASK.out: cannot open: ..."
//  22 words      a refusal in its own words: "is out of range" in place of "is outside"
//  23 unchecked_write  the answer's write is never checked: where no byte can be written (a
//                file-size limit of zero), it ends with status 0 and an empty output file
//  24 float_total the total kept as a double and printed as a stream prints one (six significant
//                digits): a total of 10^6 or more, or -10^6 or less, comes out as "1e+06"
//  25 slow_down  right, but tens of times slower than its method on the zentrofa goals 100,000 and
//                100,001 (an answer of 84 letters): it spends 16 s of its own CPU time there (40 s in
//                a sanitized build, whose limits are five times longer) before it runs the real
//                program, as a check left in that tries every answer would; within its limit of
//                20 s. It measures its own CPU time, as the limit counts it, so the slow-down is the
//                same whatever the machine's load.
// Built only for the tests; never a deliverable. Cost: the real program's, plus one read of the input.
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef FAULT
#define FAULT 0
#endif

namespace {

std::string name, task, real;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }

std::vector<std::string> tokens_of(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

bool is_number(const std::string& t) {
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  return i < t.size() && t.find_first_not_of("0123456789", i) == std::string::npos;
}

long double value_of(const std::string& t) { return is_number(t) ? std::strtold(t.c_str(), nullptr) : 0; }

// Refuses the input as a program does: one line on standard error, an empty answer, status 1.
[[noreturn]] void refuse(const std::string& what) {
  write_file(task + ".out", "");
  std::fprintf(stderr, "%s: %s.in: %s\n", name.c_str(), task.c_str(), what.c_str());
  std::exit(1);
}

[[noreturn]] void become_real() {
  char* argv[] = {real.data(), nullptr};
  execv(real.c_str(), argv);
  std::perror(real.c_str());
  std::_Exit(126);
}

// Runs the real program as a child, its standard error into `err` when given; returns its wait status.
int run_real(std::string* err) {
  const std::string err_file = ".standin.err";
  const pid_t pid = fork();
  if (pid == 0) {
    if (err) std::freopen(err_file.c_str(), "w", stderr);
    become_real();
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (err) *err = read_file(err_file), unlink(err_file.c_str());
  return status;
}

[[noreturn]] void end_as(int status) {
  if (WIFSIGNALED(status)) std::signal(WTERMSIG(status), SIG_DFL), std::raise(WTERMSIG(status));
  std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

// Runs the real program and rewrites its answer with `change` when it answered.
template <class Change>
[[noreturn]] void change_answer(Change change) {
  const int status = run_real(nullptr);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) write_file(task + ".out", change(read_file(task + ".out")));
  end_as(status);
}

std::string rewrite_reversed_ranges(const std::vector<std::string>& t) {
  std::string out = t[0] + " " + t[1] + "\n";
  const auto n = static_cast<std::size_t>(value_of(t[0]));
  for (std::size_t i = 2; i < t.size(); ++i) {
    const bool range_l = i >= 2 + n && (i - 2 - n) % 2 == 0 && i + 1 < t.size();
    if (range_l && value_of(t[i]) > value_of(t[i + 1])) {
      out += t[i + 1] + " " + t[i] + "\n";
      ++i;
    } else {
      out += t[i] + "\n";
    }
  }
  return out;
}

std::string leniently(const std::vector<std::string>& t) {
  std::string out;
  for (const std::string& token : t) {
    const std::size_t digits = token.find_first_not_of("0123456789", (token[0] == '-' || token[0] == '+') ? 1 : 0);
    const bool glued = digits != std::string::npos && digits > 0 && std::isdigit(static_cast<unsigned char>(token[digits - 1]));
    out += (glued ? token.substr(0, digits) : token) + "\n";
  }
  return out;
}

// The tokens one a line, letters glued to a number cut off everywhere but at the first and the last.
std::string leniently_inside(const std::vector<std::string>& t) {
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) out += (i == 0 || i + 1 == t.size() ? t[i] + "\n" : leniently({t[i]}));
  return out;
}

// The kettrix tokens with every range position n + 1 written as n; nothing when the counts are not
// numbers or the positions do not follow the values.
std::string ranges_clamped(const std::vector<std::string>& t) {
  if (t.size() < 2 || !is_number(t[0]) || !is_number(t[1]) || value_of(t[0]) < 0 || value_of(t[0]) > 1e6L) return "";
  const auto n = static_cast<std::size_t>(value_of(t[0]));
  const std::string past = std::to_string(n + 1);
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) out += (i >= 2 + n && t[i] == past ? std::to_string(n) : t[i]) + "\n";
  return out;
}

// The answer's number one larger, its line end kept (a total may be 2^63 - 1 already).
std::string plus_one(const std::string& answer) {
  const std::string number = answer.substr(0, answer.find('\n'));
  __int128 v = 0;
  for (char c : number)
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
  if (!number.empty() && number[0] == '-') v = -v;
  v += 1;
  std::string digits;
  for (unsigned __int128 m = v < 0 ? static_cast<unsigned __int128>(-v) : static_cast<unsigned __int128>(v); m > 0 || digits.empty(); m /= 10)
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
  return (v < 0 ? "-" : "") + digits + answer.substr(number.size());
}

// The answer's number as printf's %g writes it (what a stream writes for a double), its line end
// kept: exact up to six digits, "1e+06" and "-2.14748e+09" past them.
std::string as_double(const std::string& answer) {
  const std::string number = answer.substr(0, answer.find('\n'));
  if (!is_number(number)) return answer;
  char text[64];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(std::strtold(number.c_str(), nullptr)));
  return text + answer.substr(number.size());
}

std::string wrapped(const std::string& answer) {
  const std::string number = answer.substr(0, answer.find('\n'));
  if (!is_number(number)) return answer;
  const __int128 v = [&] {
    __int128 x = 0;
    for (char c : number) if (c >= '0' && c <= '9') x = x * 10 + (c - '0');
    return number[0] == '-' ? -x : x;
  }();
  if (v <= INT64_MAX && v >= INT64_MIN) return answer;
  return std::to_string(static_cast<long long>(static_cast<unsigned long long>(v))) + answer.substr(number.size());
}

// Every token as a reader that takes a leading zero as octal (and "0x" as hexadecimal) reads it;
// what it leaves of a token ("9" of "09") becomes the next token.
std::string octal(const std::vector<std::string>& t) {
  std::string out;
  for (const std::string& token : t) {
    char* end = nullptr;
    const long long v = std::strtoll(token.c_str(), &end, 0);
    out += end == token.c_str() ? token : std::to_string(v) + (*end != '\0' ? " " + std::string(end) : "");
    out += "\n";
  }
  return out;
}

// tips: n >= 50,000 pairs all present, their sums in ascending order.
bool ascending_sums(const std::vector<std::string>& t) {
  if (t.empty() || value_of(t[0]) < 50000 || static_cast<long double>(t.size()) < 1 + 2 * value_of(t[0])) return false;
  const auto n = static_cast<std::size_t>(value_of(t[0]));
  for (std::size_t j = 1; j < n; ++j)
    if (value_of(t[2 * j + 1]) + value_of(t[2 * j + 2]) < value_of(t[2 * j - 1]) + value_of(t[2 * j])) return false;
  return true;
}

// The CPU time this process has used, user and system.
double own_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool power_of_two_from_1024(long double v) {
  if (v < 1024 || v > 4e18L) return false;
  const auto n = static_cast<unsigned long long>(v);
  return static_cast<long double>(n) == v && (n & (n - 1)) == 0;
}

}  // namespace

int main(int, char** argv) {
  const char* slash = std::strrchr(argv[0], '/');
  name = slash != nullptr ? slash + 1 : argv[0];
  task = name.substr(0, name.find('_'));
  real = std::string(PROGRAM_DIR) + "/" + name;
  const std::string input = read_file(task + ".in");
  const std::vector<std::string> t = tokens_of(input);
  switch (FAULT) {
    case 1: if (t.size() >= 2) write_file(task + ".in", rewrite_reversed_ranges(t)); break;
    case 2: write_file(task + ".in", leniently(t)); break;
    case 3: change_answer([](std::string a) { return a + "\n"; });
    case 4: change_answer([](std::string a) { return !a.empty() && a.back() == '\n' ? a.substr(0, a.size() - 1) : a; });
    case 5: {
      std::string err;
      const int status = run_real(&err);
      const std::string from = ": " + task + ".in: ", to = ": " + task + ".out: ";
      if (const auto at = err.find(from); at != std::string::npos) err.replace(at, from.size(), to);
      std::fputs(err.c_str(), stderr);
      end_as(status);
    }
    case 6:
      if (!t.empty() && t[0] == "131075")
        change_answer(plus_one);
      break;
    case 7:
      if (t.size() >= 2 && value_of(t[1]) > 65536) change_answer([](std::string a) { return a.rfind("YES", 0) == 0 ? "NO\n" : "YES\n"; });
      break;
    case 8: change_answer(wrapped);
    case 9: if (!t.empty() && value_of(t[0]) >= 1e15L) std::raise(SIGSEGV); break;
    case 10:
      if (!t.empty() && value_of(t[0]) > 32767)
        for (volatile unsigned long spins = 0;;) spins = spins + 1;
      break;
    case 11:
      for (const std::string& token : t)
        if (token[0] == '+') refuse("\"" + token + "\" is not a decimal integer");
      break;
    case 12: write_file(task + ".in", octal(t)); break;
    case 13:
      if (!input.empty() && input.back() != '\n' && input.back() != '\r') refuse("the file does not end with a line end");
      break;
    case 14:
      if (ascending_sums(t))
        for (volatile unsigned long spins = 0;;) spins = spins + 1;
      break;
    case 15:
      if (!t.empty() && power_of_two_from_1024(value_of(t[0])))
        change_answer(plus_one);
      break;
    case 16: write_file(task + ".in", leniently_inside(t)); break;
    case 17:
      if (const std::string clamped = ranges_clamped(t); !clamped.empty()) write_file(task + ".in", clamped);
      break;
    case 18: {
      // Every page written through a volatile pointer, so that no compiler drops the allocation. A
      // sanitized build allows a program four times its memory and 512 MiB more: there it holds 2 GiB.
#if defined(__SANITIZE_ADDRESS__)
      const std::size_t bytes = std::size_t{2048} << 20;
#else
      const std::size_t bytes = std::size_t{640} << 20;
#endif
      volatile char* hog = static_cast<char*>(std::malloc(bytes));
      for (std::size_t at = 0; hog != nullptr && at < bytes; at += 4096) hog[at] = 1;
      end_as(run_real(nullptr));
    }
    case 19: {
      unsigned char byte = 0;
      std::FILE* random = std::fopen("/dev/urandom", "rb");
      if (random != nullptr && std::fread(&byte, 1, 1, random) == 1 && byte < 43)
        change_answer([](std::string a) { return "1" + a; });
      if (random != nullptr) std::fclose(random);
      break;
    }
    case 20: sleep(3600); break;
    case 23: {
      rlimit file_size{};
      if (getrlimit(RLIMIT_FSIZE, &file_size) == 0 && file_size.rlim_cur == 0) {
        write_file(task + ".out", "");  // created and emptied; the answer's bytes are lost unseen
        return 0;
      }
      break;
    }
    case 22: {
      std::string err;
      const int status = run_real(&err);
      if (const auto at = err.find(" is outside "); at != std::string::npos) err.replace(at, 12, " is out of range ");
      std::fputs(err.c_str(), stderr);
      end_as(status);
    }
    case 24: change_answer(as_double);
    case 25:
      if (!t.empty() && (t[0] == "100000" || t[0] == "100001")) {
#if defined(__SANITIZE_ADDRESS__)
        const double seconds = 40;
#else
        const double seconds = 16;
#endif
        for (volatile unsigned long spins = 0; own_cpu_seconds() < seconds;)
          for (int k = 0; k < 1000000; ++k) spins = spins + 1;
      }
      break;
    case 21: {
      struct stat info {};
      if (stat((task + ".in").c_str(), &info) != 0) {
        std::fprintf(stderr, "%s: %s.out: cannot open: No such file or directory\n", name.c_str(), task.c_str());
        return 1;
      }
      break;
    }
  }
  become_real();
}
