// A contestant's tips: the sums sorted by a hand-written quicksort that takes the first element as
// its pivot, then counted past each change. Hoare's partition splits runs of equal sums evenly, and
// the loop recurses into the smaller part only (its depth stays logarithmic), but on sums already
// in order every split is 1 against the rest: n^2 / 2 comparisons. Reads standard input.
#include <bits/stdc++.h>
using namespace std;

void quick(vector<long long>& a, long lo, long hi) {
  while (lo < hi) {
    long long pivot = a[lo];
    long i = lo - 1, j = hi + 1;
    while (true) {
      do i++; while (a[i] < pivot);
      do j--; while (a[j] > pivot);
      if (i >= j) break;
      swap(a[i], a[j]);
    }
    if (j - lo < hi - j) quick(a, lo, j), lo = j + 1;
    else quick(a, j + 1, hi), hi = j;
  }
}

int main() {
  ios::sync_with_stdio(false);
  cin.tie(nullptr);
  int n;
  cin >> n;
  vector<long long> s(n);
  for (auto& x : s) {
    long long a, b;
    cin >> a >> b;
    x = a + b;
  }
  quick(s, 0, (long)n - 1);
  int distinct = 0;
  for (int i = 0; i < n; i++)
    if (i == 0 || s[i] != s[i - 1]) distinct++;
  cout << distinct << "\n";
}
