// For the cross-checker's own tests: one command run through the shell, its status and output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace xc_test {

struct Command {
  int status = -1;     // exit status; -1 when it did not exit normally
  std::string output;  // standard output, then standard error when `merge`
};

inline Command shell(const std::string& command, bool merge = true) {
  Command c;
  FILE* pipe = popen((command + (merge ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
  if (pipe == nullptr) return c;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) c.output.append(buffer, got);
  const int raw = pclose(pipe);
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return c;
}

}  // namespace xc_test
