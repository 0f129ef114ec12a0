// A contestant's tips: the distinct pair sums in a hash set, reading standard input.
#include <bits/stdc++.h>
using namespace std;

int main() {
  ios::sync_with_stdio(false);
  cin.tie(nullptr);
  int n;
  cin >> n;
  unordered_set<long long> sums;
  for (int i = 0; i < n; i++) {
    long long a, b;
    cin >> a >> b;
    sums.insert(a + b);
  }
  cout << sums.size() << "\n";
}
