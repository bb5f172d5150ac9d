#pragma once
// The identifier each control of the main window gets: its place in the
// description plus a base clear of the identifiers the system gives a
// meaning to (IDOK, IDCANCEL...). Tests outside the process find the
// controls by it.

#include <cstddef>

namespace quorvel::win32 {

inline constexpr int kFirstControlId = 100;

constexpr int ControlId(std::size_t indexInDescription) {
  return kFirstControlId + static_cast<int>(indexInDescription);
}

}  // namespace quorvel::win32
