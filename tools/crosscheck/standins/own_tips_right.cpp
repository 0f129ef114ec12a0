// An own tips solution as a contest entrant writes it, for the cross-checker's tests: standard input
// to standard output, written for valid input only (it checks nothing, and stops reading where the
// input ends). Right: the number of distinct sums a + b, by sorting them. O(n log n).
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
  std::sort(sums.begin(), sums.end());
  std::cout << std::unique(sums.begin(), sums.end()) - sums.begin() << "\n";
}
