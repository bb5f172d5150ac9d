#pragma once
// The program's version record: the strings each platform shows where it has
// a place for them (a resource on Windows, the metainfo and the application
// object elsewhere).

#include <string_view>

namespace quorvel::version {

inline constexpr std::string_view FileVersion = "1.0.0.0";
inline constexpr std::string_view ProductVersion = "1.0.0.0";
inline constexpr std::string_view FileDescription = "Quorvel";
inline constexpr std::string_view Comments = "Release";
inline constexpr std::string_view CompanyName = "The Quorvel developers";
inline constexpr std::string_view LegalCopyright = "Copyright (C) 2026 The Quorvel developers";

}  // namespace quorvel::version
