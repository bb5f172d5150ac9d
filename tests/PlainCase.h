#pragma once
// The plain case, the calculation that the tests of every layer start from:
// stars at 100,100 and 400,500 (500 pixels apart), a separation of 2' 30",
// 9 um square pixels and a 200 mm aperture, which give a focal length of
// 6188 mm and a focal ratio of 30.9. Kept here once, so that the calculation,
// the window, the command and the Windows program are all checked against the
// same numbers. (The end-to-end script and scripts/test-packages, which are
// not C++, spell it out themselves.)

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::test {

// The nine inputs as typed, in the window's tab order (the command's batch
// columns): aperture, star 1 x and y, star 2 x and y, separation minutes and
// seconds, pixel width and height.
inline constexpr std::array<std::string_view, 9> kPlainInputs = {"200", "100", "100", "400", "500",
                                                                 "2",   "30",  "9",   "9"};

// The results as both windows and the command write them.
inline constexpr std::string_view kPlainFocalLength = "6188";
inline constexpr std::string_view kPlainRatio = "30.9";
inline constexpr std::string_view kPlainRatioWithComma = "30,9";  // under a decimal comma

// The command's options for the nine inputs, in the same order.
// clang-format off
inline constexpr std::array<std::string_view, 9> kPlainOptionNames = {
    "--aperture", "--x1", "--y1", "--x2", "--y2", "--sep-min", "--sep-sec", "--pixel-x", "--pixel-y"};
// clang-format on

// The plain case as the command's options, "--aperture=200" and so on.
inline std::vector<std::string> PlainOptions() {
  std::vector<std::string> options;
  for (std::size_t i = 0; i < kPlainInputs.size(); ++i) {
    options.push_back(std::string(kPlainOptionNames[i]) + "=" + std::string(kPlainInputs[i]));
  }
  return options;
}

// The plain case as one line of a batch, its nine inputs between tabs and a
// line end after them.
inline std::string PlainBatchLine() {
  std::string line;
  for (std::string_view input : kPlainInputs) (line += input) += '\t';
  line.back() = '\n';
  return line;
}

// The batch's answer to PlainBatchLine with a decimal point: "6188\t30.9\n".
inline std::string PlainBatchAnswer() {
  return std::string(kPlainFocalLength) + "\t" + std::string(kPlainRatio) + "\n";
}

}  // namespace quorvel::test
