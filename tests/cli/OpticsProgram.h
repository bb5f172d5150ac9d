#pragma once
// The real quorvel-optics as the child-process tests start it, and their table
// rows: a command line, a locale and an input, with what the program must
// write and how it must end.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "tests/BuildTreePaths.h"

namespace quorvel::test {

// The program under test with `arguments`, behind the build's emulator if it
// has one.
inline std::vector<std::string> OpticsCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  std::istringstream emulator(QUORVEL_TEST_EMULATOR);
  for (std::string word; emulator >> word;) command.push_back(word);
  command.emplace_back(kOpticsProgramPath);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

inline const std::string kGerman = "de_DE.UTF-8";  // the decimal comma, from the tests' own locales
inline const std::string kTryHelp = "Try 'quorvel-optics --help' for more information.\n";

struct Case {
  const char* why;
  std::vector<std::string> arguments;
  std::string locale;
  std::string input;
  testing::Matcher<const std::string&> out;
  testing::Matcher<const std::string&> err;
  int exitCode;
};

inline void Check(const Case& c) {
  SCOPED_TRACE(c.why);
  const Finished finished = RunChild(OpticsCommand(c.arguments), c.locale, c.input);
  EXPECT_THAT(finished.Out, c.out);
  EXPECT_THAT(finished.Err, c.err);
  EXPECT_EQ(finished.ExitCode, c.exitCode);
}

}  // namespace quorvel::test
