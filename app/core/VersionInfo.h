#pragma once
// The program's version record: the strings each platform shows where it has
// a place for them (a resource on Windows; the application object and the
// desktop metainfo elsewhere). The values are set once, in
// app/core/CMakeLists.txt, so that the build's other products (metainfo,
// resource scripts) use the same ones.

#include <string>
#include <string_view>

namespace quorvel::version {

inline constexpr std::string_view FileVersion = QUORVEL_VERSION;
inline constexpr std::string_view ProductVersion = QUORVEL_VERSION;
inline constexpr std::string_view FileDescription = QUORVEL_FILE_DESCRIPTION;
inline constexpr std::string_view Comments = QUORVEL_RELEASE_COMMENTS;
inline constexpr std::string_view CompanyName = QUORVEL_COMPANY_NAME;
inline constexpr std::string_view LegalCopyright = QUORVEL_LEGAL_COPYRIGHT;

// What --version prints, in the GNU form: the program, its package and
// version, then the copyright line.
inline std::string VersionText(std::string_view program) {
  return std::string(program) + " (" + std::string(FileDescription) + ") " + std::string(ProductVersion) + "\n" +
         std::string(LegalCopyright) + "\n";
}

}  // namespace quorvel::version
