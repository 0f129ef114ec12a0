// An own tips solution that does not compile (a string where a number goes), for the
// cross-checker's tests: nothing may run, and the compiler's own messages must be shown.
#include <iostream>

int main() {
  long long n = "n";
  std::cout << n << "\n";
}
