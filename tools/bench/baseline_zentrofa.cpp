// baseline_zentrofa: reads the goal of "zentrofa.in" exactly as the zentrofa frame does, and does
// nothing else.
//
// The floor no zentrofa program can beat: standard input and output re-bound with freopen during
// static initialisation, one formatted extraction of a signed 64-bit integer from std::cin and a
// peek that must see white space or the end of the file. It writes the number of integers read
// (1) and a line end to "zentrofa.out". A goal the frame would refuse ends this one with status 1.
//
// Cost: constant time, no memory beyond the C++ runtime.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

const bool bound = std::freopen("zentrofa.in", "r", stdin) != nullptr && std::freopen("zentrofa.out", "w", stdout) != nullptr;

[[noreturn]] void refuse(const char* what) {
  std::cerr << "baseline_zentrofa: zentrofa.in: " << what << '\n';
  std::exit(1);
}

}  // namespace

int main() {
  if (!bound) refuse("cannot bind the task files");
  long long goal = 0;
  std::cin >> goal;
  if (std::cin.fail()) refuse("the goal is missing or is not a 64-bit decimal integer");
  const int next = std::cin.peek();
  if (next != std::char_traits<char>::eof() && !std::isspace(next)) refuse("the goal is not a decimal integer");
  std::cout << 1 << '\n';
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0) refuse("cannot write zentrofa.out");
  return 0;
}
