#pragma once
// The application's title, made once from the executable's file name; the
// caption of every error box and the text the task bar shows.

#include <string>
#include <string_view>

namespace quorvel {

// The file name without its directory (either slash counts), cut at its first
// ".", the first character as it is and the rest in lower case (ASCII letters
// only: other bytes may be parts of a multi-byte character).
//   "/usr/bin/Quorvel" -> "Quorvel"     "C:\\X\\CALC.TOOL.EXE" -> "Calc"
std::string ApplicationTitle(std::string_view executablePath);

}  // namespace quorvel
