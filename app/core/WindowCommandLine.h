#pragma once
// The window's own command line: `Quorvel [OPTION]... [FILE]`. FILE is an
// image to open beside the main window; --help and --version answer as GNU
// programs do, without opening any window. Qt's own options (-platform,
// -style, ...) are taken out of argv by the application object before the
// rest is read here.

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

struct WindowCommandLine {
  enum class Request { OpenWindow, Help, Version, Mistake };
  Request Asked = Request::OpenWindow;
  std::string ImageFile;  // OpenWindow: the image to open, empty for none
  std::string Mistake;    // Mistake: what is wrong, worded as getopt words it
};

// Whether the arguments ask for --help or --version anywhere before "--":
// such a request is answered before the application object exists, so that
// it needs no display. Other options are not judged here (they may be Qt's).
WindowCommandLine::Request InformationAsked(const std::vector<std::string_view>& arguments);

// Reads the arguments after the program's name, with Qt's own already taken
// out: "--help", "--version", "--" ending the options, at most one FILE.
WindowCommandLine ReadWindowCommandLine(const std::vector<std::string_view>& arguments);

// What --help and --version print for the window program named `program`.
std::string WindowHelpText(std::string_view program);

// The exit status of a wrong command line, as GNU programs give it.
inline constexpr int kExitUsage = 2;

}  // namespace quorvel
