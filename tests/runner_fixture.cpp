// Test-only program for the runner's own tests. It reads one word from the file "mode" in its
// folder and acts on it: "write" copies "in" to "out" and says "hi" on both standard streams,
// "abort" aborts, "spin" loops until killed, "exit3" exits with status 3, "eat" touches 64 MiB,
// "stack" recurses 50 MiB deep (needs the runner's stack reserve).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

static int deep(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return depth == 0 ? frame[0] : deep(depth - 1) + frame[0];
}

int main() {
  std::string mode;
  std::ifstream("mode") >> mode;
  if (mode == "write") {
    std::ifstream in("in");
    std::ofstream("out") << in.rdbuf();
    std::cout << "hi\n";
    std::cerr << "hi\n";
  } else if (mode == "abort") {
    std::abort();
  } else if (mode == "spin") {
    volatile unsigned long spins = 0;
    for (;;) spins = spins + 1;
  } else if (mode == "exit3") {
    return 3;
  } else if (mode == "eat") {
    std::vector<char> block(64u << 20);
    std::memset(block.data(), 1, block.size());
    return block[12345] == 1 ? 0 : 2;
  } else if (mode == "stack") {
    return deep(50 * 1024) == 0 ? 0 : 0;
  }
  return 0;
}
