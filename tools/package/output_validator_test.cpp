// zentrofa's output validator (output_validator.cpp, as a package holds it) judged through the
// judge's interface: the output on a pipe, the verdict in the exit status and judgemessage.txt.
// A table of answers pins its verdicts at the edges (white space around the token, a second
// token, the input's length bound N, exactly the longest answer it accepts and one letter more);
// then a submission that
// writes 300 MB of letters must be refused with 43 having read little past the bound, in memory
// near the bound (its peak resident size, as the kernel measures it). No run is timed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "judge_output.h"
#include "runner.h"

namespace {

namespace fs = std::filesystem;
using package::kMostAnswerLetters;

struct Judged {
  int status = -1;            // the exit status, -1 when it did not exit
  std::string message;        // judgemessage.txt
  long long bytes_taken = 0;  // bytes the validator took from the pipe before it ended
  long peak_kib = 0;          // its peak resident size (ru_maxrss)
};

// Scratch files of one test: the input file, the answer file (unused by the validator) and the
// feedback folder; removed at the end.
struct Scratch {
  fs::path dir;
  explicit Scratch(const std::string& input) {
    std::string pattern = (fs::path(runner::scratch_root()) / "output-validator-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error(pattern + ": cannot make a scratch folder");
    dir = pattern;
    std::ofstream(dir / "test.in") << input;
    std::ofstream(dir / "test.ans") << "\n";
    fs::create_directory(dir / "feedback");
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// Runs the validator on `input`, feeding it the output that `write` produces: `write` is called
// with a function that writes bytes to the pipe and returns false once the validator stopped
// reading (EPIPE). The validator's peak counts what the child held at the fork (the kernel keeps
// the larger of the two), this test's few MB, so the output is made after it.
Judged validate(const std::string& input, const std::function<void(const std::function<bool(const std::string&)>&)>& write) {
  const Scratch scratch(input);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const std::string program = std::string(TOOL_DIR) + "/zentrofa_output_validator";
  const std::string in = (scratch.dir / "test.in").string(), ans = (scratch.dir / "test.ans").string(),
                    feedback = (scratch.dir / "feedback").string();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[0], 0);
    execl(program.c_str(), program.c_str(), in.c_str(), ans.c_str(), feedback.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_fds[0]);
  signal(SIGPIPE, SIG_IGN);
  Judged judged;
  bool open = true;
  write([&](const std::string& bytes) {
    for (std::size_t at = 0; open && at < bytes.size();) {
      const ssize_t n = ::write(pipe_fds[1], bytes.data() + at, bytes.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) open = false;
      else at += static_cast<std::size_t>(n), judged.bytes_taken += n;
    }
    return open;
  });
  close(pipe_fds[1]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) throw std::runtime_error("wait4");
  judged.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  judged.peak_kib = usage.ru_maxrss;
  std::ifstream message(scratch.dir / "feedback" / "judgemessage.txt");
  std::getline(message, judged.message);
  return judged;
}

Judged validate(const std::string& input, const std::string& output) {
  return validate(input, [&](const auto& put) { put(output); });
}

TEST(OutputValidator, JudgesTheOneTokenOfTheOutput) {
  const std::string longest(kMostAnswerLetters, 'a');
  struct Case {
    const char* what;
    std::string input, output;
    int status;
    std::string message;  // a part of judgemessage.txt
  };
  const std::string most = std::to_string(kMostAnswerLetters);
  const Case cases[] = {
      {"the goal met", "4 4\n", "aaab\n", 42, "the score is the goal"},
      {"white space around the token is free", "1 3\n", " \t\r\naab \n\n", 42, "the score is the goal"},
      {"the goal 0, no token", "0 0\n", "", 42, "the score is the goal"},
      {"a wrong score", "4 4\n", "aab\n", 43, "the score is 1, the goal 4"},
      {"a second token", "1 6\n", "aab aab\n", 43, "more than one token"},
      {"not a lowercase letter", "1 3\n", "aaB\n", 43, "not a lowercase letter"},
      {"the goal met past N", "4 3\n", "aaab\n", 43, "more than N = 3 letters"},
      {"a letter past N = 0", "0 0\n", "a\n", 43, "more than N = 0 letters"},
      // The longest answer is scored (its score passes the 64-bit range), one letter more is not.
      {"the longest answer accepted", "1 " + most + "\n", longest + "\n", 43, "exceeds the signed 64-bit range"},
      {"one letter past it", "1 " + most + "\n", longest + "a\n", 43, "more than N = " + most + " letters"},
      {"no length bound: the validator's own trouble", "1\n", "aab\n", 2, ""},
  };
  for (const Case& c : cases) {
    const Judged judged = validate(c.input, c.output);
    EXPECT_EQ(judged.status, c.status) << c.what;
    EXPECT_NE(judged.message.find(c.message), std::string::npos) << c.what << ": " << judged.message;
  }
}

TEST(OutputValidator, RefusesAFloodOfLettersReadingLittlePastTheBound) {
  const long long flood = 300'000'000;
  const Judged judged = validate("1 " + std::to_string(kMostAnswerLetters) + "\n", [&](const auto& put) {
    const std::string block(1 << 20, 'a');  // made after the fork: not in the validator's peak
    const auto size = static_cast<long long>(block.size());
    for (long long sent = 0; sent < flood; sent += size)
      if (!put(sent + size <= flood ? block : block.substr(0, static_cast<std::size_t>(flood - sent)))) break;
  });
  EXPECT_EQ(judged.status, 43);
  EXPECT_NE(judged.message.find("more than N = "), std::string::npos) << judged.message;
  // It stopped reading a chunk or two past the bound (a pipe holds 64 KiB, a write 1 MiB)...
  EXPECT_LT(judged.bytes_taken, static_cast<long long>(kMostAnswerLetters) + (4 << 20)) << judged.bytes_taken << " bytes taken";
  // ...and held little more than the bound's letters: not the 300 MB.
  // (AddressSanitizer's shadow memory and quarantine add some tens of MiB, still far from 300 MB.)
#ifdef __SANITIZE_ADDRESS__
  constexpr long kSlackKib = 64 * 1024;
#else
  constexpr long kSlackKib = 16 * 1024;
#endif
  EXPECT_LT(judged.peak_kib, static_cast<long>(kMostAnswerLetters / 1024) + kSlackKib) << judged.peak_kib << " KiB peak";
  std::printf("output validator: 43 after %lld of %lld bytes, peak %ld KiB\n", judged.bytes_taken, flood, judged.peak_kib);
}

}  // namespace
