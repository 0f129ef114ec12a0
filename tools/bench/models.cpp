// The parameters the cost and memory models need beyond the generator's arguments.
//
// zentrofa: answer lengths and bisection steps follow from the goal alone, computed here exactly in
// 128-bit arithmetic. buckets: the work of the reachable-set method depends on how the set grows,
// so the set is followed here on the generated input (packed keys, sorted and deduplicated after
// each operation), once per workload. A set that has come back to what it was six operations
// earlier, under operations that repeat with period six, repeats from then on; the rest of the
// counts are then taken from the period instead of being computed (the largest-set cycle reaches
// that after about a hundred operations).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench.h"

namespace bench {
namespace {

using i128 = __int128;

i128 first_weight(i128 c) { return (c - 1) * c * (c + 1) / 6; }  // a first run of c letters
i128 later_weight(i128 c) { return c * (c + 1) * (c + 2) / 6; }  // a later run of c letters

// The largest c in lo..hi with weight(c) <= r, given weight(lo) <= r and weight increasing.
template <class Weight>
int64_t longest_within(Weight weight, i128 r, int64_t lo, int64_t hi) {
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo + 1) / 2;
    if (weight(mid) <= r)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

constexpr int64_t kLongestRun = 5000000;          // above any run a 64-bit goal needs
constexpr int64_t kBisectLimit = 1999999;         // the bisection method's longest run

// The bisection method's weight of a run of k letters, flag d (0 first run, 1 later run).
i128 bisect_weight(int64_t k, int d) { return d == 0 ? first_weight(k) : later_weight(k); }

// ---- buckets: following the reachable set ----

int64_t pack(const int grid[3][3]) {
  int64_t key = 0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) key = key * 64 + grid[r][c];
  return key;
}

void unpack(int64_t key, int grid[3][3]) {
  for (int r = 2; r >= 0; --r) {
    for (int c = 2; c >= 0; --c) {
      grid[r][c] = static_cast<int>(key & 63);
      key >>= 6;
    }
  }
}

uint64_t hash_of(const std::vector<int64_t>& keys) {
  uint64_t h = 1469598103934665603ULL;
  for (int64_t k : keys) h = (h ^ static_cast<uint64_t>(k)) * 1099511628211ULL;
  return h ^ keys.size();
}

double step_work(double k) { return 1 + k * std::log2(k + 2); }

bool derive_buckets(Workload& w) {
  std::FILE* f = std::fopen(w.path.c_str(), "r");
  if (f == nullptr) return false;
  long long n = 0, m = 0;
  bool ok = std::fscanf(f, "%lld %lld", &n, &m) == 2 && n >= 0 && n <= 57 && m >= 0;
  std::vector<int> bucket(static_cast<size_t>(ok ? n : 0)), colour(bucket.size());
  for (auto& b : bucket) ok = ok && std::fscanf(f, "%d", &b) == 1;
  for (auto& c : colour) ok = ok && std::fscanf(f, "%d", &c) == 1;
  std::vector<unsigned char> op(static_cast<size_t>(ok ? m : 0));  // 3 (x − 1) + (y − 1)
  for (auto& o : op) {
    int x = 0, y = 0;
    ok = ok && std::fscanf(f, "%d %d", &x, &y) == 2 && x >= 1 && x <= 3 && y >= 1 && y <= 3;
    o = static_cast<unsigned char>(3 * (x - 1) + (y - 1));
  }
  std::fclose(f);
  if (!ok) return false;

  // The operations repeat with period six from index `periodic_from` on.
  size_t periodic_from = op.size();
  while (periodic_from >= 7 && op[periodic_from - 1] == op[periodic_from - 7]) --periodic_from;

  int grid[3][3] = {};
  for (size_t i = 0; i < bucket.size(); ++i) ++grid[bucket[i] - 1][colour[i] - 1];
  std::vector<int64_t> current{pack(grid)}, next;
  double work = 0, most_candidates = 1, most_members = 1, largest_set = 1;
  uint64_t hashes[6] = {};
  double k_of[6] = {}, s_of[6] = {};  // counts of the last six operations, by j mod 6
  for (size_t j = 0; j < op.size(); ++j) {
    const int x = op[j] / 3, y = op[j] % 3;
    next.clear();
    for (int64_t key : current) {
      unpack(key, grid);
      for (int c = 0; c < 3; ++c) {
        if (grid[x][c] == 0) continue;
        --grid[x][c];
        ++grid[y][c];
        next.push_back(pack(grid));
        ++grid[x][c];
        --grid[y][c];
      }
    }
    const double before = static_cast<double>(current.size()), k = static_cast<double>(next.size());
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    current.swap(next);
    const double after = static_cast<double>(current.size());
    work += step_work(k);
    most_candidates = std::max(most_candidates, before + k);
    most_members = std::max(most_members, before + 2 * after);
    largest_set = std::max(largest_set, after);

    const uint64_t h = hash_of(current);
    if (j >= 6 && j + 1 >= periodic_from && hashes[j % 6] == h && s_of[j % 6] == after) {
      // The set after j equals the set after j − 6 and every later operation equals the one six
      // before it: from here on the counts repeat those of the last six operations.
      k_of[j % 6] = k;
      for (size_t i = j + 1; i < op.size(); ++i) work += step_work(k_of[i % 6]);
      break;
    }
    hashes[j % 6] = h;
    k_of[j % 6] = k;
    s_of[j % 6] = after;
  }
  w.set_work = work;
  w.most_candidates = most_candidates;
  w.most_members = most_members;
  w.largest_set = largest_set;
  return true;
}

}  // namespace

std::vector<int64_t> block_runs(int64_t g) {
  std::vector<int64_t> runs;
  if (g <= 0) return runs;
  i128 r = g;
  const int64_t c = longest_within(first_weight, r, 2, kLongestRun);
  runs.push_back(c);
  r -= first_weight(c);
  while (r > 0) {
    const int64_t k = longest_within(later_weight, r, 1, kLongestRun);
    runs.push_back(k);
    r -= later_weight(k);
  }
  return runs;
}

std::vector<int64_t> bisect_runs(int64_t g, double* summation_steps) {
  std::vector<int64_t> runs;
  double steps = 0;
  i128 r = g;
  while (r > 0) {
    const int d = runs.empty() ? 0 : 1;
    int64_t lo = 1, hi = kBisectLimit + 1;
    while (lo + 1 < hi) {
      const int64_t mid = (lo + hi) / 2;
      steps += static_cast<double>(mid);
      if (bisect_weight(mid, d) <= r)
        lo = mid;
      else
        hi = mid;
    }
    steps += static_cast<double>(lo);  // the weight of the run taken, summed once more
    runs.push_back(lo);
    r -= bisect_weight(lo, d);
  }
  if (summation_steps != nullptr) *summation_steps = steps;
  return runs;
}

double blocks_letters(int64_t g) {
  double letters = 0;
  for (int64_t r : block_runs(g)) letters += static_cast<double>(r) + 1;  // each run and its separator
  return letters;
}

int64_t goal_for_letters(int64_t letters) {
  if (letters <= kBisectLimit) return static_cast<int64_t>(first_weight(letters));
  const int64_t full = letters / kBisectLimit, rest = letters % kBisectLimit;
  i128 g = first_weight(kBisectLimit) + (full - 1) * later_weight(kBisectLimit) + later_weight(rest);
  if (g > INT64_MAX) return 0;
  return static_cast<int64_t>(g);
}

bool derive_parameters(Workload& w) {
  if (w.task == "buckets") return derive_buckets(w);
  return true;
}

}  // namespace bench
