#pragma once
// Where a driver would have the dynamic loader look for the libraries it
// needs, read from its dynamic section as the loader reads it: through the
// program headers, at the addresses the loaded file would have, so that no
// section table can show something else.
//
// A driver is loaded under the name /proc/self/fd/N, so $ORIGIN would name
// /proc/self/fd, not the driver's folder; a relative folder, an empty one
// (which the loader takes for the current folder) or a library named by a
// relative path would be looked up from the current folder, which anyone may
// have chosen. So a driver may depend only on libraries found in the
// system's folders or at absolute paths.

#include <cstddef>
#include <span>
#include <string_view>

namespace quorvel::com {

enum class DependencyLookup {
  kSystemOrAbsolute,  // may be loaded
  kOwnOrRelative,     // $ORIGIN, a relative or empty folder, a relative path
  kUnreadable,        // no shared library of this process's kind, malformed or unreadable
};

// The rules for the texts in the dynamic section: a search path (DT_RUNPATH,
// DT_RPATH), folders separated by ':', and a library's name (DT_NEEDED, and
// the filters' DT_AUXILIARY and DT_FILTER).
bool IsSafeSearchPath(std::string_view folders);
bool IsSafeLibraryName(std::string_view name);

// `file` is the whole file.
DependencyLookup ReadDependencyLookup(std::span<const unsigned char> file);

// The same for the `size` bytes of the regular file open on `fd`.
DependencyLookup ReadDependencyLookup(int fd, std::size_t size);

}  // namespace quorvel::com
