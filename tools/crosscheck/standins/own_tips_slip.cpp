// An own tips solution with a classic slip, for the cross-checker's tests: std::unique without the
// sort before it, so a sum that comes back after another one is counted again ("1 1, 2 2, 1 1"
// answers 3, not 2). Standard input to standard output, written for valid input only.
#include <algorithm>
#include <iostream>
#include <vector>

int main() {
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  long long n = 0, a = 0, b = 0;
  std::cin >> n;
  std::vector<long long> sums;
  for (long long i = 0; i < n && std::cin >> a >> b; ++i) sums.push_back(a + b);
  std::cout << std::unique(sums.begin(), sums.end()) - sums.begin() << "\n";
}
