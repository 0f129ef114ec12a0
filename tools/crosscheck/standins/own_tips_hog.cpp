// An own tips solution that takes more memory than a tight contest limit allows, for the
// cross-checker's tests: it fills 512 MiB (every page touched, so all of it is resident) on every
// input before answering 0.
#include <cstring>
#include <iostream>
#include <vector>

int main() {
  std::vector<char> table(std::size_t{512} << 20);
  std::memset(table.data(), 1, table.size());
  std::cout << (table[table.size() / 2] == 1 ? 0 : 1) << "\n";
}
