// Prefix function, Z-function and score (see score.h). Linear time, 8 bytes of arrays per letter.
#include "score.h"

namespace zentrofa {

void fill_prefix_function(const char* s, std::size_t n, std::int32_t* pi) {
  if (n == 0) return;
  pi[0] = 0;
  for (std::size_t i = 1; i < n; ++i) {
    // j < i throughout: pi[j - 1] is a value already computed, and pi values never exceed their position.
    std::size_t j = static_cast<std::size_t>(pi[i - 1]);
    while (j > 0 && s[i] != s[j]) j = static_cast<std::size_t>(pi[j - 1]);
    if (s[i] == s[j]) ++j;
    pi[i] = static_cast<std::int32_t>(j);
  }
}

void fill_z_function(const char* s, std::size_t n, std::int32_t* z) {
  if (n == 0) return;
  z[0] = 0;
  // [l, r]: the match s[l..r] == s[0..r-l] reaching farthest right so far (l <= r once set; the
  // start l = r = 0 never covers an i >= 1). Each step moves r right or costs O(1), hence linear.
  std::size_t l = 0, r = 0;
  for (std::size_t i = 1; i < n; ++i) {
    std::size_t k = 0;
    if (i <= r) {
      std::size_t inside = r - i + 1, mirrored = static_cast<std::size_t>(z[i - l]);
      k = inside < mirrored ? inside : mirrored;
    }
    while (i + k < n && s[k] == s[i + k]) ++k;
    z[i] = static_cast<std::int32_t>(k);
    if (i + k > r + 1) {
      l = i;
      r = i + k - 1;
    }
  }
}

std::int64_t sum_of_products(const std::int32_t* pi, const std::int32_t* z, std::size_t n) {
  std::int64_t total = 0;
  for (std::size_t i = 0; i < n; ++i) total += std::int64_t{pi[i]} * std::int64_t{z[i]};
  return total;
}

std::vector<std::int32_t> prefix_function(const std::string& s) {
  std::vector<std::int32_t> pi(s.size(), 0);
  fill_prefix_function(s.data(), s.size(), pi.data());
  return pi;
}

std::vector<std::int32_t> z_function(const std::string& s) {
  std::vector<std::int32_t> z(s.size(), 0);
  fill_z_function(s.data(), s.size(), z.data());
  return z;
}

std::int64_t score(const std::string& s) {
  std::vector<std::int32_t> pi = prefix_function(s);
  std::vector<std::int32_t> z = z_function(s);
  return sum_of_products(pi.data(), z.data(), s.size());
}

}  // namespace zentrofa
