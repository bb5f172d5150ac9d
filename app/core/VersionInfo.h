#pragma once
// The program's version record: the strings each platform shows where it has
// a place for them (a resource on Windows; the application object and the
// desktop metainfo elsewhere). The values are set once, in
// app/core/CMakeLists.txt, so that the build's other products (metainfo,
// resource scripts) use the same ones.

#include <string_view>

namespace quorvel::version {

inline constexpr std::string_view FileVersion = QUORVEL_VERSION;
inline constexpr std::string_view ProductVersion = QUORVEL_VERSION;
inline constexpr std::string_view FileDescription = QUORVEL_FILE_DESCRIPTION;
inline constexpr std::string_view Comments = QUORVEL_RELEASE_COMMENTS;
inline constexpr std::string_view CompanyName = QUORVEL_COMPANY_NAME;
inline constexpr std::string_view LegalCopyright = QUORVEL_LEGAL_COPYRIGHT;

}  // namespace quorvel::version
