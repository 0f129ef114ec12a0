// An own tips solution as contest entrants leave it, for the cross-checker's tests: right, but its
// answer ends in a space before the line end, and it still prints a debug line on standard error.
// A contest judge accepts it (the same tokens; standard error read nowhere); under --strict it is
// held to the exact bytes and a silent standard error. Standard input to standard output. O(n log n).
#include <algorithm>
#include <iostream>
#include <vector>

int main() {
  long long n = 0, a = 0, b = 0;
  std::cin >> n;
  std::cerr << "debug: n = " << n << "\n";
  std::vector<long long> sums;
  for (long long i = 0; i < n && std::cin >> a >> b; ++i) sums.push_back(a + b);
  std::sort(sums.begin(), sums.end());
  std::cout << std::unique(sums.begin(), sums.end()) - sums.begin() << " \n";
}
