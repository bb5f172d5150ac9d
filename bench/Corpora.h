#pragma once
// The inputs every benchmark and its peers share.

#include <string>
#include <vector>

namespace quorvel::bench {

// What users type into the boxes.
inline const std::vector<std::string> kShortTexts = {"100", "512.5", "6.8", " 254 ", "-30", "1e-3"};

// Long mantissas and exponent forms: past 19 digits and across the tables.
// clang-format off
inline const std::vector<std::string> kMixedTexts = {
    "12345678901234567890123",       "3.14159265358979323846264338",  "6.02214076e23",
    "1.602176634e-19",               "-9.99999999999999999999e300",   "0.000000000000000000001234567",
    "123456789012345678901234567890e-10", "2.2250738585072014e-308", "1e-3", "512.5"};
// clang-format on

// Results as the calculation produces them (focal lengths and ratios).
inline const std::vector<double> kResults = {6187.95, 30.93975, 3085.1043, 12.146, 7322.4075, 36.6120375,
                                             0.0,     4420.0,   22.1,      150.0,  1e18,      -6187.95};

// Batch lines as users measure them: the nine texts in the window's tab
// order, whole and fractional, square and oblong pixels, with spaces.
// clang-format off
inline const std::vector<std::string> kBatchRows = {
    "200\t100\t100\t400\t500\t2\t30\t9\t9",
    "254\t512.5\t300\t80.25\t610\t4\t12.5\t6.8\t7.4",
    "200\t0\t0\t300\t0\t1\t0\t6.8\t7.4",
    "305\t1024\t768\t1180.5\t402.25\t3\t45\t5.4\t5.4",
    "80\t12\t1530\t2044\t18\t15\t7.5\t3.76\t3.76",
    "  200  \t 100\t100\t400\t500\t2.5\t0\t9\t9"};
// clang-format on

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
