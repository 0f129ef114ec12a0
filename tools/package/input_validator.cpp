// A package's input validator: the contest's strict check (contest.cpp, copied beside this file
// into the package) behind the judge's interface. Reads a test from standard input; exit status 42
// when it is exactly the statement's canonical layout within the statement's bounds, 43 otherwise,
// with the first thing wrong on standard error ("line 2: pair 1: a \"007\" has a leading zero").
// Any arguments a judge passes are ignored. The task is package_task.h's, written by the packager.
// Time and memory: linear in the input's size.
#include <cstdio>
#include <string>

#include "contest.h"
#include "package_task.h"

int main() {
  std::string text;
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;) text.append(block, got);
  if (std::ferror(stdin)) {
    std::fputs("input validator: cannot read standard input\n", stderr);
    return 1;  // neither verdict: the judge's own trouble
  }
  if (const std::optional<std::string> fault = contest::contest_fault(package_task::kTask, text)) {
    std::fprintf(stderr, "%s\n", fault->c_str());
    return 43;
  }
  return 42;
}
