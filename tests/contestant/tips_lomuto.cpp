// A contestant's tips: the sums sorted by a quicksort with a random pivot and Lomuto's partition
// (smaller to the left, the rest to the right), then counted past each change. A random pivot
// makes sorted input harmless, but equal sums all go right of the pivot: when every sum is the
// same, every split is 1 against the rest, n^2 / 2 comparisons. Reads standard input.
#include <bits/stdc++.h>
using namespace std;

mt19937 rng(12345);

void quick(vector<long long>& a, long lo, long hi) {
  while (lo < hi) {
    swap(a[lo + (long)(rng() % (unsigned long)(hi - lo + 1))], a[hi]);
    long long pivot = a[hi];
    long store = lo;
    for (long i = lo; i < hi; i++)
      if (a[i] < pivot) swap(a[i], a[store++]);
    swap(a[store], a[hi]);
    if (store - lo < hi - store) quick(a, lo, store - 1), lo = store + 1;
    else quick(a, store + 1, hi), hi = store - 1;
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
