// A contestant's tips: counts each pair sum in a hash map reserved for n keys, reading standard
// input; the answer is the number of keys.
#include <bits/stdc++.h>
using namespace std;

int main() {
  int n;
  if (scanf("%d", &n) != 1) return 0;
  unordered_map<int, int> seen;
  seen.reserve(n);
  for (int i = 0; i < n; i++) {
    int a, b;
    scanf("%d %d", &a, &b);
    seen[a + b]++;
  }
  printf("%d\n", (int)seen.size());
  return 0;
}
