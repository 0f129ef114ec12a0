// The tiny models of the buckets, tips and kettrix answers: a few lines each, written from the task
// definitions alone and sharing nothing with the programs or the reference judge. Exponential or
// quadratic on purpose; run them on a handful of items only. Each comes with the input file in its
// customary layout.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace models {

namespace buckets {

// One item: the bucket it starts in and its colour, both 1..3.
struct Item {
  int bucket;
  int colour;
};
using Operation = std::pair<int, int>;

// The input file in its customary layout.
inline std::string input_of(const std::vector<Item>& items, const std::vector<Operation>& operations) {
  std::ostringstream text;
  text << items.size() << ' ' << operations.size() << '\n';
  for (const Item& item : items) text << item.bucket << ' ';
  text << '\n';
  for (const Item& item : items) text << item.colour << ' ';
  text << '\n';
  for (const auto& [x, y] : operations) text << x << ' ' << y << '\n';
  return text.str();
}

// The model: follows the individual items and tries every choice of item for every operation.
// Exponential, written from the definition alone, and only ever run on a handful of items.
inline bool model_reaches_goal(std::vector<int>& where, const std::vector<Item>& items, const std::vector<Operation>& ops,
                               size_t next) {
  if (next == ops.size()) {
    for (size_t i = 0; i < items.size(); ++i)
      if (where[i] != items[i].colour) return false;
    return true;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (where[i] != ops[next].first) continue;
    where[i] = ops[next].second;
    const bool reached = model_reaches_goal(where, items, ops, next + 1);
    where[i] = ops[next].first;
    if (reached) return true;
  }
  return false;
}

// The answer file's bytes: "YES\n" or "NO\n".
inline std::string model_answer(const std::vector<Item>& items, const std::vector<Operation>& ops) {
  std::vector<int> where;
  for (const Item& item : items) where.push_back(item.bucket);
  return model_reaches_goal(where, items, ops, 0) ? "YES\n" : "NO\n";
}

}  // namespace buckets

namespace tips {

// The input file: n, then one pair per line.
inline std::string input_of(const std::vector<std::pair<int64_t, int64_t>>& pairs) {
  std::string text = std::to_string(pairs.size()) + "\n";
  for (const auto& [a, b] : pairs) text += std::to_string(a) + " " + std::to_string(b) + "\n";
  return text;
}

// The model: the number of distinct a + b, from the definition.
inline long long distinct_sums(const std::vector<std::pair<int64_t, int64_t>>& pairs) {
  std::set<int64_t> sums;
  for (const auto& [a, b] : pairs) sums.insert(a + b);
  return static_cast<long long>(sums.size());
}

}  // namespace tips

namespace kettrix {

struct Range {
  int64_t l;
  int64_t r;
};

// The input file in its customary layout.
inline std::string input_of(const std::vector<int64_t>& values, const std::vector<Range>& ranges) {
  std::ostringstream text;
  text << values.size() << ' ' << ranges.size() << '\n';
  for (int64_t v : values) text << v << ' ';
  text << '\n';
  for (const Range& range : ranges) text << range.l << ' ' << range.r << '\n';
  return text.str();
}

// The model, from the definition: count the ranges over each position, sort values and counts,
// pair them rank by rank. Only run on inputs whose total fits 64 bits.
inline int64_t model_total(std::vector<int64_t> values, const std::vector<Range>& ranges) {
  std::vector<int64_t> counts(values.size(), 0);
  for (size_t i = 0; i < values.size(); ++i)
    for (const Range& range : ranges)
      if (range.l <= static_cast<int64_t>(i) + 1 && static_cast<int64_t>(i) + 1 <= range.r) ++counts[i];
  std::sort(values.begin(), values.end());
  std::sort(counts.begin(), counts.end());
  int64_t total = 0;
  for (size_t i = 0; i < values.size(); ++i) total += values[i] * counts[i];
  return total;
}

}  // namespace kettrix

}  // namespace models
