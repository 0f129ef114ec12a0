// The statistics of the benchmark: median and spread of repeated runs, and the growth exponent of
// a series (least-squares slope of log time against log size).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace bench {

// Median of a non-empty sample (the mean of the middle two for an even count).
inline double median(std::vector<double> sample) {
  std::sort(sample.begin(), sample.end());
  const std::size_t n = sample.size();
  return n % 2 == 1 ? sample[n / 2] : (sample[n / 2 - 1] + sample[n / 2]) / 2;
}

// Spread of a sample around its median: (largest − smallest) / median, 0 for a single run.
inline double spread(const std::vector<double>& sample) {
  if (sample.size() < 2) return 0;
  const auto [lo, hi] = std::minmax_element(sample.begin(), sample.end());
  const double m = median(sample);
  return m > 0 ? (*hi - *lo) / m : 0;
}

// Least-squares slope of log y against log x over the pairs (x[i], y[i]); every value must be
// positive and the x values not all equal. With y = c·x^k exactly the slope is k.
inline double log_log_slope(const std::vector<double>& x, const std::vector<double>& y) {
  const std::size_t n = x.size();
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < n; ++i) {
    mx += std::log(x[i]);
    my += std::log(y[i]);
  }
  mx /= static_cast<double>(n);
  my /= static_cast<double>(n);
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = std::log(x[i]) - mx;
    sxy += dx * (std::log(y[i]) - my);
    sxx += dx * dx;
  }
  return sxx > 0 ? sxy / sxx : 0;
}

}  // namespace bench
