#pragma once
// The program's version record: the strings each platform shows where it has
// a place for them (a resource on Windows; the application object and the
// desktop metainfo elsewhere). The values are set once, in
// cmake/Identity.cmake, so that the build's other products (metainfo,
// resource scripts) use the same ones; the build writes them into
// VersionRecord.h.

#include <string>
#include <string_view>

#include "app/core/VersionRecord.h"

namespace quorvel::version {

// What --version prints, in the GNU form: the program, its package and
// version, then the copyright line.
inline std::string VersionText(std::string_view program) {
  return std::string(program) + " (" + std::string(FileDescription) + ") " + std::string(ProductVersion) + "\n" +
         std::string(LegalCopyright) + "\n";
}

}  // namespace quorvel::version
