#pragma once

// The sky's level and noise the way both the display and the star measurement
// take them: the median and the median absolute deviation, which a few stars
// or hot pixels among many sky pixels hardly move.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quorvel::measure {

// The MAD of normally distributed values times this is their standard
// deviation (their MAD is 0.6745 sigma).
inline constexpr double kMadToSigma = 1.4826;

// The median of `values`, which it reorders: the middle value, or the mean of
// the two middle ones.
inline double MedianOf(std::vector<float>& values) {
  const std::size_t half = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
  const double upper = values[half];
  if (values.size() % 2 == 1) return upper;
  return (upper + *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half))) / 2;
}

// The standard deviation of `values` around their `median`, from their median
// absolute deviation. Leaves `values` as their absolute deviations from the
// median, from which a caller takes its own stand-in where more than half of
// them are equal and the MAD is 0.
inline double SigmaFromMad(std::vector<float>& values, double median) {
  for (float& value : values) value = static_cast<float>(std::fabs(value - median));
  return kMadToSigma * MedianOf(values);
}

}  // namespace quorvel::measure
