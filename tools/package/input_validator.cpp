// A package's input validator: the project's validator (validate.cpp, copied beside this file into
// the package) behind the judge's interface. Reads a test from standard input; exit status 42 when
// it is inside the task's bounds, 43 when it is not, with the first thing wrong on standard error
// in the words the programs' refusals use ("item 3: bucket 7 is outside 1..3"). Any arguments a
// judge passes are ignored. The task is package_task.h's, written by the packager.
// Time and memory: linear in the input's size.
#include <cstdio>
#include <string>

#include "package_task.h"
#include "validate.h"

int main() {
  std::string text;
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;) text.append(block, got);
  if (std::ferror(stdin)) {
    std::fputs("input validator: cannot read standard input\n", stderr);
    return 1;  // neither verdict: the judge's own trouble
  }
  const check::Contract contract = check::validate(package_task::kTask, text);
  if (contract.fault) {
    std::fprintf(stderr, "%s\n", contract.fault->c_str());
    return 43;
  }
  return 42;
}
