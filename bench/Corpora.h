#pragma once
// The inputs every benchmark and its peers share.

#include <string>
#include <vector>

namespace quorvel::bench {

// What users type into the boxes.
inline const std::vector<std::string> kShortTexts = {"100", "512.5", "6.8", " 254 ", "-30", "1e-3"};

// Long mantissas and exponent forms: past 19 digits and across the tables.
inline const std::vector<std::string> kMixedTexts = {
    "12345678901234567890123",       "3.14159265358979323846264338",  "6.02214076e23",
    "1.602176634e-19",               "-9.99999999999999999999e300",   "0.000000000000000000001234567",
    "123456789012345678901234567890e-10", "2.2250738585072014e-308", "1e-3", "512.5"};

// Results as the calculation produces them (focal lengths and ratios).
inline const std::vector<double> kResults = {6187.95, 30.93975, 3085.1043, 12.146, 7322.4075, 36.6120375, 0.0,
                                             4420.0, 22.1, 150.0, 1e18, -6187.95};

// The same texts without the spaces, for peers that do not skip them.
inline std::vector<std::string> Trimmed(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& text : texts) {
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    out.push_back(text.substr(first, last - first + 1));
  }
  return out;
}

}  // namespace quorvel::bench
