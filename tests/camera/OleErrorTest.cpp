// How the COM error kinds are built: the trimming of texts, the fallback to
// the code, and what a failed call's error information contributes.

#include "camera/OleError.h"

#include <string>
#include <type_traits>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/camera/CountingObject.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;

// The guard of the camera link catches the general kind; creation errors must
// not be mistaken for each other.
static_assert(std::is_base_of_v<Exception, EOleError>);
static_assert(std::is_base_of_v<EOleError, EOleSysError>);
static_assert(std::is_base_of_v<EOleSysError, EOleException>);
static_assert(std::is_base_of_v<Exception, EIntfCastError>);
// The interface-cast error sits beside the OLE chain, so a handler for EOleError lets it pass.
static_assert(!std::is_base_of_v<EOleError, EIntfCastError>);

struct StripCase {
  const char* why;
  std::string text;
  std::string expected;
};

// From the end, the function strips every code from 0 to 32 and every stop, in any mix. Bytes
// above 127 stay, so the UTF-8 ending C3 A9 survives.
TEST(StripTrailingBlanksAndStopsTest, RemovesControlCharactersBlanksAndStopsFromTheEnd) {
  const StripCase cases[] = {
      {"the system's ending", "Class not registered.\r\n", "Class not registered"},
      {"mixed, repeatedly", "Busy . .\t\x01\x1F .", "Busy"},
      {"code 32 is the last to go", std::string("Busy\x20\0", 6), "Busy"},
      {"code 33 stays", "Busy!", "Busy!"},
      {"inside the text nothing changes", " a. b .c", " a. b .c"},
      {"bytes above 127 stay (a UTF-8 ending)", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"nothing but stops and blanks", " .\r\n..", ""},
      {"empty", "", ""},
  };
  for (const StripCase& row : cases) {
    EXPECT_EQ(StripTrailingBlanksAndStops(row.text), row.expected) << row.why;
  }
}

struct CodeCase {
  const char* why;
  HRESULT code;
  std::string message;
};

// The system text is trimmed like any other. Without one, the code is written in eight upper-case
// hex digits, so 0xABC gives "00000ABC". A code alone never carries a help context.
TEST(OleSysErrorFromCodeTest, UsesTheSystemTextElseTheCodeInEightUpperCaseDigits) {
  const CodeCase cases[] = {
      {"known code", REGDB_E_CLASSNOTREG, "Class not registered"},
      {"known code ending in a stop", E_ACCESSDENIED, "Access is denied"},
      {"unknown code", static_cast<HRESULT>(0x8004ABCDu), "OLE error 8004ABCD"},
      {"zero-padded when short", 0x00000ABC, "OLE error 00000ABC"},
  };
  for (const CodeCase& row : cases) {
    SCOPED_TRACE(row.why);
    const EOleSysError error = OleSysErrorFromCode(row.code);
    EXPECT_EQ(error.Message(), row.message);
    EXPECT_EQ(error.ErrorCode, row.code);
    EXPECT_EQ(error.HelpContext, 0u);
  }
}

class OleExceptionTest : public ::testing::Test {
 protected:
  // Error information set with SetErrorInfo belongs to the calling thread's COM, so each test
  // initialises COM for its own thread.
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override { CoUninitialize(); }

  std::vector<std::string> log;
  CountingErrorInfo info{"info", log};
};

TEST_F(OleExceptionTest, CarriesWhatTheErrorInformationSaysAndReleasesIt) {
  info.source = u"Camera \u00B5C";
  info.description = u"Cooler failed.\r\n";
  info.helpFile = u"camera.hlp";
  info.helpContext = 12;
  SetErrorInfo(0, &info);
  // Clearing the log leaves only the calls made while the exception is built.
  log.clear();

  const EOleException error = OleExceptionFromFailedCall(E_FAIL);

  // The description loses its "\r\n" and its stop. The UTF-16 source comes back as UTF-8, µ
  // included.
  EXPECT_EQ(error.Message(), "Cooler failed");
  EXPECT_EQ(error.ErrorCode, E_FAIL);
  EXPECT_EQ(error.Source, "Camera \u00B5C");
  EXPECT_EQ(error.HelpFile, "camera.hlp");
  EXPECT_EQ(error.HelpContext, 12u);
  EXPECT_THAT(log, ElementsAre("Release info -> 1")) << "the slot's count, released once";
}

TEST_F(OleExceptionTest, TextsThatCannotBeReadStayEmpty) {
  SetErrorInfo(0, &info);  // every read fails and hands out nothing
  const EOleException error = OleExceptionFromFailedCall(static_cast<HRESULT>(0x8004ABCDu));
  // With no readable description, the message falls back to the code's own form.
  EXPECT_EQ(error.Message(), "OLE error 8004ABCD");
  EXPECT_EQ(error.Source, "");
  EXPECT_EQ(error.HelpFile, "");
}

TEST_F(OleExceptionTest, WithoutErrorInformationOnlyTheCodeSpeaks) {
  const EOleException error = OleExceptionFromFailedCall(E_FAIL);
  // No error information is set here, so the message is the system's text for E_FAIL with its stop
  // stripped.
  EXPECT_EQ(error.Message(), "Unspecified error");
  EXPECT_EQ(error.Source, "");
  EXPECT_EQ(error.HelpFile, "");
  EXPECT_EQ(error.HelpContext, 0u);
}

// Only the sign bit decides: 0x7FFFFFFF passes, while 0x80000000 and -1 raise.
TEST(CheckCallResultTest, OnlyNegativeResultsRaise) {
  EXPECT_NO_THROW(CheckCallResult(S_OK));
  EXPECT_NO_THROW(CheckCallResult(S_FALSE));
  EXPECT_NO_THROW(CheckCallResult(0x7FFFFFFF));
  EXPECT_THROW(CheckCallResult(static_cast<HRESULT>(0x80000000u)), EOleException);
  EXPECT_THROW(CheckCallResult(-1), EOleException);
}

}  // namespace
}  // namespace quorvel
