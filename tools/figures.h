// How every tool writes a measured figure (seconds, MiB, ratios): three significant figures in plain
// notation, so that a figure never claims more precision than the measurement has and never
// disagrees with the verdict beside it (a CPU time of 1.99778 s under a 2 s limit reads "2.00").
//
//   significant(1.99778) == "2.00"    significant(0.15) == "0.150"    significant(12.34) == "12.3"
//   significant(1234.5)  == "1230"    significant(0.0004567) == "0.000457"    significant(0) == "0"
//
// Cost: one snprintf.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace tools {

inline std::string significant(double value) {
  if (value == 0 || !std::isfinite(value)) return value == 0 ? "0" : std::to_string(value);
  // Round to three significant figures first: the rounding may carry into a new digit (999.7 ->
  // 1000), which decides how many decimals remain.
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const double unit = std::pow(10.0, exponent - 2);
  const double rounded = std::round(value / unit) * unit;
  const int rounded_exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
  const int decimals = rounded_exponent >= 2 ? 0 : 2 - rounded_exponent;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  return text;
}

}  // namespace tools
