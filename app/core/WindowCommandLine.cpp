/*
 * Reads the window program's arguments in two passes. InformationAsked only looks for --help or
 * --version before "--", so either can be answered before the application object exists.
 * ReadWindowCommandLine then reads the whole line and returns at the first request or mistake.
 * Asking and Mistake build those early results, with getopt-style wording for unknown options and
 * surplus operands.
 */
#include "app/core/WindowCommandLine.h"

#include "app/core/ErrorText.h"

namespace quorvel {
namespace {

constexpr std::string_view kEndOfOptions = "--";

WindowCommandLine Asking(WindowCommandLine::Request request) {
  WindowCommandLine line;
  line.Asked = request;
  return line;
}

WindowCommandLine Mistake(std::string what) {
  WindowCommandLine line = Asking(WindowCommandLine::Request::Mistake);
  line.Mistake = std::move(what);
  return line;
}

// "-" alone names standard input for many programs; here it is no option, so
// it is a file name like any other.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

}  // namespace

WindowCommandLine::Request InformationAsked(const std::vector<std::string_view>& arguments) {
  for (std::string_view argument : arguments) {
    // After "--", a "--help" or "--version" is a file name, not a request.
    if (argument == kEndOfOptions) break;
    if (argument == "--help") return WindowCommandLine::Request::Help;
    if (argument == "--version") return WindowCommandLine::Request::Version;
  }
  return WindowCommandLine::Request::OpenWindow;
}

WindowCommandLine ReadWindowCommandLine(const std::vector<std::string_view>& arguments) {
  WindowCommandLine line;
  bool optionsEnded = false;
  for (std::string_view argument : arguments) {
    // "--" is tested first, so every later argument, even "--help" or "-x", falls through to the
    // file branches.
    if (!optionsEnded && argument == kEndOfOptions) {
      optionsEnded = true;
    } else if (!optionsEnded && argument == "--help") {
      return Asking(WindowCommandLine::Request::Help);
    } else if (!optionsEnded && argument == "--version") {
      return Asking(WindowCommandLine::Request::Version);
    } else if (!optionsEnded && IsOption(argument)) {
      const bool longOption = argument.starts_with("--");
      // For "--size=3" this reports the unrecognized option '--size', without its value; for "-xy"
      // it reports the invalid option 'x', the first letter only.
      return Mistake(longOption ? "unrecognized option " + Quoted(argument.substr(0, argument.find('=')))
                                : "invalid option -- " + Quoted(argument.substr(1, 1)));
    } else if (line.ImageFile.empty()) {
      line.ImageFile = argument;
    } else {
      // For "a.fits b.fits", a.fits is the file and this reports the extra operand 'b.fits'.
      return Mistake("extra operand " + Quoted(argument));
    }
  }
  return line;
}

std::string WindowHelpText(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name +
         " [OPTION]... [FILE]\n"
         "Work out the equivalent focal length of a telescope with its camera, and the\n"
         "overall focal ratio, from an image of two stars whose separation is known.\n\n"
         "With FILE, an image (FITS, PNG, TIFF or JPEG) opens beside the window: click\n"
         "the two stars and their centres fill in the star coordinates; the pixel size\n"
         "comes from a FITS header that gives it.\n\n"
         "      --help     display this help and exit\n"
         "      --version  output version information and exit\n\n"
         "Qt's own options, such as -platform or -style, are taken too.\n"
         "The same calculation without a window: quorvel-optics --help.\n";
}

}  // namespace quorvel
