#pragma once
// The user's regional settings, through the calls the program makes on
// Windows. On Windows these are the system's own; elsewhere they are the small
// stand-ins below, which answer from the C library's locale data for the
// environment (LC_ALL, LC_NUMERIC, LANG) without touching the process's
// global C locale.
//
// The stand-ins keep the Windows names but live in the namespace quorvel: the
// calculation's archive, which other programs link (quorvel-dev), carries
// them, and a program of theirs may define or import the system's own under
// the same global names. Code inside the namespace calls them unqualified and
// so gets the system's on Windows and these elsewhere.

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdint>

namespace quorvel {

using LCID = std::uint32_t;
using LCTYPE = std::uint32_t;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;

// The calling thread's locale; LOCALE_USER_DEFAULT until set otherwise.
LCID GetThreadLocale();
// Only LOCALE_USER_DEFAULT can be set: the user's locale as the environment
// names it at the moment of each query. Returns non-zero on success.
int SetThreadLocale(LCID locale);
// Copies the item with its terminator into `data` and returns the count of
// characters copied, terminator included; with size 0 returns the count
// needed. Returns 0 when the buffer is too small, the locale or item is
// unknown, or the environment names a locale this system does not have.
int GetLocaleInfoA(LCID locale, LCTYPE item, char* data, int size);

}  // namespace quorvel
#endif
