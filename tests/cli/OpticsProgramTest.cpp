// The real quorvel-optics, run as a child process: its output, its messages
// and its exit code for each kind of command line, in both locales the
// window's tests use, one and many calculations.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "OpticsProgram.h"
#include "tests/PlainCase.h"

namespace quorvel::test {
namespace {

using testing::AllOf;
using testing::Eq;
using testing::HasSubstr;
using testing::Matcher;
using testing::StartsWith;

// The window's plain case (tests/PlainCase.h) as options, with any of them
// replaced or left out.
std::vector<std::string> Plain(const std::vector<std::string>& changes = {}, const std::string& without = "") {
  // The name before '=' is compared; an option without '=' is compared whole. Only the option that
  // exactly matches `without` is dropped.
  std::vector<std::string> arguments;
  for (const std::string& option : test::PlainOptions()) {
    if (option.substr(0, option.find('=')) != without) arguments.push_back(option);
  }
  arguments.insert(arguments.end(), changes.begin(), changes.end());  // the last one counts
  return arguments;
}

// Both result lines end in '\n', so Eq checks the complete output with nothing before or after it.
std::string Results(const std::string& focalLength, const std::string& ratio) {
  return "Equivalent Focal Length (mm): " + focalLength + "\nOverall Focal Ratio: " + ratio + "\n";
}

class OpticsProgram : public testing::Test {
 protected:
  // The kGerman cases run the child under locales generated for the tests; without LOCPATH they
  // could not be found.
  void SetUp() override { ASSERT_NE(std::getenv("LOCPATH"), nullptr) << "the test needs its generated locales"; }
};

// Rows are name, arguments, locale, standard input, stdout matcher, stderr matcher and exit code.
// Successful rows expect an empty stderr and exit code 0.
TEST_F(OpticsProgram, OneCalculation) {
  // clang-format off
  const Case cases[] = {
      {"the window's plain case, with the window's labels", Plain(), "", "",
       Eq(Results(std::string(test::kPlainFocalLength), std::string(test::kPlainRatio))), Eq(""), 0},
      {"no two inputs can be swapped unseen: every value differs, and each is given as the next argument",
       {"--aperture", "254", "--x1", "512.5", "--y1", "300", "--x2", "80.25", "--y2", "610", "--sep-min", "4",
        "--sep-sec", "12.5", "--pixel-x", "6.8", "--pixel-y", "7.4"},
       "", "", Eq(Results("3085", "12.1")), Eq(""), 0},
      {"unique abbreviations, and a value that starts with '-' is still a value",
       Plain({"--sep-m", "-2", "--sep-s=-30"}), "", "", Eq(Results("-6188", "-30.9")), Eq(""), 0},
      {"the window pads results to three characters (\"  0\"); the lines do not",
       Plain({"--x2=100", "--y2=100"}), "", "", Eq(Results("0", "0.0")), Eq(""), 0},
      {"the user's decimal comma, read and written", Plain({"--sep-min=2,5", "--sep-sec=0"}), kGerman, "",
       Eq(Results("6188", "30,9")), Eq(""), 0},
      {"under the decimal comma a point is no number, as in the window", Plain({"--sep-min=2.5"}), kGerman, "",
       Eq(""), Eq("quorvel-optics: '2.5' is not a valid floating point value.\n"), 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// The calculation's faults, each with the window's error box text.
TEST_F(OpticsProgram, FailedCalculation) {
  // clang-format off
  const Case cases[] = {
      {"a text that is not a number, quoted as typed", Plain({"--x2=4OO"}), "", "", Eq(""),
       Eq("quorvel-optics: '4OO' is not a valid floating point value.\n"), 1},
      {"an empty value is a text too", Plain({"--aperture="}), "", "", Eq(""),
       Eq("quorvel-optics: '' is not a valid floating point value.\n"), 1},
      {"no separation", Plain({"--sep-min=0", "--sep-sec=0"}), "", "", Eq(""),
       Eq("quorvel-optics: Floating point division by zero.\n"), 1},
      {"no separation and no distance: zero by zero", Plain({"--sep-min=0", "--sep-sec=0", "--x2=100", "--y2=100"}),
       "", "", Eq(""), Eq("quorvel-optics: Invalid floating point operation.\n"), 1},
      {"a separation beyond the double range", Plain({"--sep-min=1e307"}), "", "", Eq(""),
       Eq("quorvel-optics: Floating point overflow.\n"), 1},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// Each mistake exits with 2 and ends with kTryHelp. Missing inputs are collected and reported in a
// single message rather than stopping at the first one.
TEST_F(OpticsProgram, CommandLineMistakes) {
  // clang-format off
  const Case cases[] = {
      {"an input left out", Plain({}, "--pixel-y"), "", "", Eq(""),
       Eq("quorvel-optics: missing option '--pixel-y'\n" + kTryHelp), 2},
      {"several left out are named together", {"--x1=1", "--y1=1"}, "", "", Eq(""),
       Eq("quorvel-optics: missing options '--aperture', '--x2', '--y2', '--sep-min', '--sep-sec', '--pixel-x', "
          "'--pixel-y'\n" + kTryHelp),
       2},
      {"an option nobody knows", Plain({"--focal=3"}), "", "", Eq(""),
       Eq("quorvel-optics: unrecognized option '--focal=3'\n" + kTryHelp), 2},
      {"an abbreviation of two options", Plain({"--sep=2"}), "", "", Eq(""),
       Eq("quorvel-optics: option '--sep' is ambiguous; possibilities: '--sep-min' '--sep-sec'\n" + kTryHelp), 2},
      {"a short option, of which there are none", Plain({"-x"}), "", "", Eq(""),
       Eq("quorvel-optics: invalid option -- 'x'\n" + kTryHelp), 2},
      {"an input without its value", Plain({"--pixel-y"}), "", "", Eq(""),
       Eq("quorvel-optics: option '--pixel-y' requires an argument\n" + kTryHelp), 2},
      {"a value for an option that takes none", {"--batch=yes"}, "", "", Eq(""),
       Eq("quorvel-optics: option '--batch' doesn't allow an argument\n" + kTryHelp), 2},
      {"a stray argument", Plain({"200"}), "", "", Eq(""), Eq("quorvel-optics: extra operand '200'\n" + kTryHelp), 2},
      {"a batch takes its inputs from its lines only", {"--batch", "--x1=100"}, "", "", Eq(""),
       Eq("quorvel-optics: option '--batch' takes no input options, but '--x1' was given\n" + kTryHelp), 2},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// The version is pasted into the regex as a string literal, so QUORVEL_TEST_VERSION must expand to
// one. Its points match any character there. The middle case shows that "--help" answers as soon
// as it is reached, so the unknown "--focal" after it is never reported.
TEST_F(OpticsProgram, HelpAndVersion) {
  // clang-format off
  const Case cases[] = {
      {"help names every input and the batch fields' order",
       {"--help"}, "", "",
       AllOf(StartsWith("Usage: quorvel-optics --aperture=MM --x1=PX"), HasSubstr("  --pixel-y=UM "),
             HasSubstr("tabs, in this order:\n  aperture, x1, y1, x2, y2, sep-min, sep-sec, pixel-x, pixel-y\n")),
       Eq(""), 0},
      {"help answers where it stands, before a mistake behind it", {"--x1=1", "--help", "--focal"}, "", "",
       StartsWith("Usage: "), Eq(""), 0},
      {"the project's version, then one short line", {"--version"}, "", "",
       testing::MatchesRegex("quorvel-optics \\(Quorvel\\) " QUORVEL_TEST_VERSION "\nCopyright \\(C\\) [^\n]+\n"),
       Eq(""), 0},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// In a batch, errors are written in place of the answer on stdout, with no program prefix, and
// stderr stays empty. Any failed line makes the exit code 1. The trailing tab in the first case's
// fourth data line makes an empty tenth field, hence "found 10".
TEST_F(OpticsProgram, Batch) {
  // clang-format off
  const Case cases[] = {
      {"good and bad lines: each answered in order, the bad ones saying why; blank lines and comments are not",
       {"--batch"}, "",
       test::PlainBatchLine() +
       "\n"
       "# aperture\tx1\n"
       "200\t100\t100\t400\t500\n"
       "200\t100\t100\t400\t500\t0\t0\t9\t9\n"
       "254\t512.5\t300\t80.25\t610\t4\t12.5\t6.8\t7.4\t\n"
       "254\t512.5\t300\t80.25\t610\t4\t12.5\t6.8\t7.4\n",
       Eq(test::PlainBatchAnswer() +
          "Expected 9 tab-separated fields, found 5.\n"
          "Floating point division by zero.\n"
          "Expected 9 tab-separated fields, found 10.\n"
          "3085\t12.1\n"),
       Eq(""), 1},
      {"lines from Windows, the last without its line end; all compute", {"--batch"}, "",
       "200\t100\t100\t400\t500\t2\t30\t9\t9\r\n"
       "200\t100\t100\t100\t100\t2\t30\t9\t9\r\n"
       "254\t512.5\t300\t80.25\t610\t4\t12.5\t6.8\t7.4",
       Eq("6188\t30.9\n0\t0.0\n3085\t12.1\n"), Eq(""), 0},
      {"a line from Windows with nothing on it is blank", {"--batch"}, "", "\r\n", Eq(""), Eq(""), 0},
      {"a line of tabs or spaces only is blank too, but not one with a value at its end", {"--batch"}, "",
       "\t\t\t\t\t\t\t\t\n \n\t\t\t\t\t\t\t\tx\n",
       Eq("'' is not a valid floating point value.\n"), Eq(""), 1},
      {"the fields in the window's tab order, with the user's decimal comma", {"--batch"}, kGerman,
       "200\t100\t100\t400\t500\t2,5\t0\t9\t9\n254\t512,5\t300\t80,25\t610\t4\t12,5\t6,8\t7,4\n",
       Eq("6188\t30,9\n3085\t12,1\n"), Eq(""), 0},
      {"no lines, nothing failed", {"--batch"}, "", "", Eq(""), Eq(""), 0},
  };
  // clang-format on
  for (const Case& c : cases) Check(c);
}

// More answers than a pipe holds: the child blocks on the pipe until the
// reader catches up, and whatever it still holds in its buffer reaches the
// reader when it exits.
TEST_F(OpticsProgram, APipeGetsEveryBatchLine) {
  // Each answer "3085\t12.1\n" is 10 bytes, so 20000 lines make 200000 bytes.
  const std::string line = "254\t512.5\t300\t80.25\t610\t4\t12.5\t6.8\t7.4\n";
  const int lines = 20000;  // 200 kB out, beyond the pipe's 64 kB
  std::string input;
  for (int i = 0; i < lines; ++i) input += line;
  // RunChild has to read stdout while the child is still writing; otherwise both would wait on
  // each other once the pipe is full.
  const Finished finished = RunChild(OpticsCommand({"--batch"}), "", input);
  std::string expected;
  for (int i = 0; i < lines; ++i) expected += "3085\t12.1\n";
  // Compared with == rather than EXPECT_EQ, so that a failure prints two sizes instead of 200 kB
  // of text.
  EXPECT_TRUE(finished.Out == expected) << finished.Out.size() << " bytes instead of " << expected.size();
  EXPECT_EQ(finished.ExitCode, 0);
}

}  // namespace
}  // namespace quorvel::test
