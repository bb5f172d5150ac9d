// What the error displays say: the full-stop rule, the silent kind, the
// application error text.

#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <stdexcept>

#include "app/core/ErrorText.h"
#include "errors/Exception.h"

namespace quorvel {
namespace {

struct FullStopCase {
  const char* message;
  const char* shown;
  const char* why;
};

// Names each case in the test list by its reason, not by its pointers' bytes.
void PrintTo(const FullStopCase& rule, std::ostream* out) { *out << rule.why; }

class FullStop : public testing::TestWithParam<FullStopCase> {};

TEST_P(FullStop, AppendedOnlyAfterBytesThatSortAfterFullStop) {
  EXPECT_EQ(WithFullStop(GetParam().message), GetParam().shown) << GetParam().why;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rule, FullStop,
    testing::Values(
        FullStopCase{"Invalid floating point operation", "Invalid floating point operation.", "letter"},
        FullStopCase{"Value 42", "Value 42.", "digit"},
        FullStopCase{"Drive C:", "Drive C:.", "colon sorts after '.'"},
        FullStopCase{"Why?", "Why?.", "question mark sorts after '.'"},
        FullStopCase{"a/", "a/.", "slash is the byte right after '.'"},
        FullStopCase{"Done.", "Done.", "already a full stop"},
        FullStopCase{"Stop!", "Stop!", "'!' sorts before '.'"},
        FullStopCase{"(see above)", "(see above)", "')' sorts before '.'"},
        FullStopCase{"'x'", "'x'", "quote mark sorts before '.'"},
        FullStopCase{"say \"x\"", "say \"x\"", "double quote sorts before '.'"},
        FullStopCase{"a,", "a,", "comma"},
        FullStopCase{"a-", "a-", "hyphen, the byte right before '.'"},
        FullStopCase{"trailing ", "trailing ", "blank"},
        FullStopCase{"", "", "an empty message stays empty"},
        FullStopCase{"caf\xE9", "caf\xE9.", "an 8-bit letter compares unsigned, so it sorts after '.'"},
        FullStopCase{"caf\xC3\xA9", "caf\xC3\xA9.", "so does the last byte of a UTF-8 letter"}));
// clang-format on

TEST(ErrorBoxText, DropsTheSilentKindAndEverythingDerivedFromIt) {
  struct EUserCancelled : EAbort {
    EUserCancelled() : EAbort("cancelled by the user") {}
  };
  EXPECT_EQ(ErrorBoxText(EAbort()), std::nullopt);
  EXPECT_EQ(ErrorBoxText(EUserCancelled()), std::nullopt);
}

TEST(ErrorBoxText, ShowsTheMessageOfEveryOtherKindUnderTheFullStopRule) {
  EXPECT_EQ(ErrorBoxText(EConvertError("'x' is not a valid floating point value")),
            "'x' is not a valid floating point value.");
  EXPECT_EQ(ErrorBoxText(EZeroDivide()), "Floating point division by zero.");
  EXPECT_EQ(ErrorBoxText(Exception("Already said.")), "Already said.");
  // Errors from outside the program's own tree still reach the user.
  EXPECT_EQ(ErrorBoxText(std::runtime_error("disk on fire")), "disk on fire.");
  EXPECT_EQ(ErrorBoxText(std::bad_alloc()), "Out of memory.");
}

TEST(ErrorKindName, IsTheClassNameWithoutItsNamespace) {
  EXPECT_EQ(ErrorKindName(EConvertError("x")), "EConvertError");
  EXPECT_EQ(ErrorKindName(EOverflow()), "EOverflow");
  EXPECT_EQ(ErrorKindName(EReadError("x")), "EReadError");
  EXPECT_EQ(ErrorKindName(std::runtime_error("x")), "runtime_error");
}

// The name the user reads is data of each kind: a kind that inherited its
// parent's name, or a copied line left unchanged, would show the wrong one.
TEST(ErrorKindName, EveryKindOfTheTreeStatesItsOwnName) {
  struct Row {
    const Exception& error;
    const char* name;
  };
  const Row rows[] = {
      {Exception("x"), "Exception"},
      {EAbort(), "EAbort"},
      {EReadError("x"), "EReadError"},
      {EConvertError("x"), "EConvertError"},
      {EMathError("x"), "EMathError"},
      {EInvalidOp(), "EInvalidOp"},
      {EZeroDivide(), "EZeroDivide"},
      {EOverflow(), "EOverflow"},
      {EOleError("x"), "EOleError"},
      {EOleSysError("x", 0, 0), "EOleSysError"},
      {EOleException("x", 0, "", "", 0), "EOleException"},
      {EIntfCastError("x"), "EIntfCastError"},
  };
  for (const Row& row : rows) EXPECT_EQ(ErrorKindName(row.error), row.name);
}

TEST(ApplicationErrorText, NamesKindAndModuleAndEndsWithTheMessage) {
  EXPECT_EQ(ApplicationErrorText(EReadError("Unknown component"), "Quorvel"),
            "Exception EReadError in module Quorvel.\nUnknown component.");
  // The message ends in a quote mark, which sorts before ".".
  EXPECT_EQ(ApplicationErrorText(EReadError("No field for 'Label99'"), "Quorvel"),
            "Exception EReadError in module Quorvel.\nNo field for 'Label99'");
  EXPECT_EQ(kApplicationErrorCaption, "Application Error");
}

}  // namespace
}  // namespace quorvel
