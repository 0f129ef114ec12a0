// A contestant's kettrix: each range's positions counted one by one, then the sorted values paired
// with the sorted counts. Fast while the ranges are short (n log n + the total range length); a
// test of long ranges costs q n increments. Reads standard input.
#include <bits/stdc++.h>
using namespace std;

int main() {
  ios::sync_with_stdio(false);
  cin.tie(nullptr);
  int n, q;
  cin >> n >> q;
  vector<long long> a(n);
  for (auto& x : a) cin >> x;
  vector<long long> cover(n + 1, 0);
  for (int j = 0; j < q; j++) {
    int l, r;
    cin >> l >> r;
    for (int i = l; i <= r; i++) cover[i]++;
  }
  vector<long long> c(cover.begin() + 1, cover.end());
  sort(a.begin(), a.end());
  sort(c.begin(), c.end());
  long long total = 0;
  for (int i = 0; i < n; i++) total += a[i] * c[i];
  cout << total << "\n";
}
