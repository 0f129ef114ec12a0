// An own tips solution that takes more memory than a tight contest limit allows, for the
// cross-checker's tests: it fills 512 MiB (every page written through a volatile pointer, so that
// no compiler drops the allocation and all of it is resident) on every input before answering 0.
#include <cstddef>
#include <iostream>
#include <vector>

int main() {
  std::vector<char> table(std::size_t{512} << 20);
  volatile char* const page = table.data();
  for (std::size_t i = 0; i < table.size(); i += 4096) page[i] = 1;
  std::cout << (table[table.size() / 2] == 1 ? 0 : 1) << "\n";
}
