// The window's own command line: an image to open, --help and --version, and
// the mistakes that end the program with status 2.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "app/core/WindowCommandLine.h"

namespace quorvel {
namespace {

using Request = WindowCommandLine::Request;

struct Case {
  const char* why;
  std::vector<std::string_view> arguments;  // after the program's name, Qt's own already taken out
  Request asked;
  const char* detail;  // the image for OpenWindow, the message for Mistake
};

TEST(WindowCommandLine, ReadsTheRestOfTheCommandLine) {
  // clang-format off
  const Case cases[] = {
      {"no arguments: the window alone", {}, Request::OpenWindow, ""},
      {"one image", {"m57.fits"}, Request::OpenWindow, "m57.fits"},
      {"a file whose name starts with '-', after '--'", {"--", "-dark.fits"}, Request::OpenWindow, "-dark.fits"},
      {"'-' alone is a file name, not an option", {"-"}, Request::OpenWindow, "-"},
      {"--help answers where it stands, before a mistake behind it", {"--help", "--bogus"}, Request::Help, ""},
      {"--version likewise", {"a.fits", "--version"}, Request::Version, ""},
      {"after '--', --help is a file", {"--", "--help"}, Request::OpenWindow, "--help"},
      {"an unknown long option, named without its value", {"--zoom=2"}, Request::Mistake,
       "unrecognized option '--zoom'"},
      {"an unknown short option, named by its letter", {"-z"}, Request::Mistake, "invalid option -- 'z'"},
      {"two images", {"a.fits", "b.fits"}, Request::Mistake, "extra operand 'b.fits'"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const WindowCommandLine line = ReadWindowCommandLine(c.arguments);
    EXPECT_EQ(line.Asked, c.asked);
    EXPECT_EQ(c.asked == Request::Mistake ? line.Mistake : line.ImageFile,
              c.asked == Request::Help || c.asked == Request::Version ? "" : c.detail);
  }
}

// Before the application object exists only --help and --version count:
// whatever else is there may be Qt's.
TEST(WindowCommandLine, InformationIsFoundAmongQtsOwnOptions) {
  EXPECT_EQ(InformationAsked({"-platform", "offscreen", "--help"}), Request::Help);
  EXPECT_EQ(InformationAsked({"-style", "fusion", "--version"}), Request::Version);
  EXPECT_EQ(InformationAsked({"-platform", "offscreen", "m57.fits"}), Request::OpenWindow);
  EXPECT_EQ(InformationAsked({"--", "--help"}), Request::OpenWindow);
}

TEST(WindowCommandLine, HelpNamesTheProgramTheFileAndBothOptions) {
  const std::string help = WindowHelpText("Quorvel");
  EXPECT_EQ(help.rfind("Usage: Quorvel [OPTION]... [FILE]\n", 0), 0u) << help;
  EXPECT_NE(help.find("--help"), std::string::npos);
  EXPECT_NE(help.find("--version"), std::string::npos);
  EXPECT_NE(help.find("FITS, PNG, TIFF or JPEG"), std::string::npos);
}

}  // namespace
}  // namespace quorvel
