#pragma once
// The system's own cursor and icon the program uses, and the program's file
// name. The resource ids are spelled for the ...A functions whatever UNICODE
// says (windows.h's IDC_ARROW and IDI_APPLICATION follow it).

#include <windows.h>

#include <string>

namespace quorvel::win32 {

inline const LPCSTR kArrowCursor = MAKEINTRESOURCEA(32512);      // IDC_ARROW
inline const LPCSTR kApplicationIcon = MAKEINTRESOURCEA(32512);  // IDI_APPLICATION

// The full path of the executable or library `module` (the executable for
// nullptr).
inline std::string ModuleFileName(HMODULE module) {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
  return std::string(path, length);
}

}  // namespace quorvel::win32
