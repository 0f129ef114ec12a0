// An own tips solution that crashes on a valid input, for the cross-checker's tests: it takes the
// first sorted sum before looking at n, so the input without pairs ("0") reads through the null
// data pointer of an empty vector and ends with SIGSEGV. Standard input to standard output.
#include <algorithm>
#include <iostream>
#include <vector>

int main() {
  long long n = 0, a = 0, b = 0;
  std::cin >> n;
  std::vector<long long> sums;
  for (long long i = 0; i < n && std::cin >> a >> b; ++i) sums.push_back(a + b);
  std::sort(sums.begin(), sums.end());
  const long long* first = sums.data();
  volatile long long previous = *first;  // null when there are no pairs: the read is kept (volatile) and faults
  long long distinct = 1;
  for (std::size_t i = 1; i < sums.size(); ++i)
    if (sums[i] != previous) ++distinct, previous = sums[i];
  std::cout << distinct << "\n";
}
