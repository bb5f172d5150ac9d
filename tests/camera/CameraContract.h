#pragma once
// What the camera link must report for what a driver does, once for both
// test programs: tests/camera drives the COM stand-in and a driver library it
// loads, tests/win32 the system's COM and a server regsvr32 registered. Each
// tells its own fake driver what to do for a row and checks what the link
// reports. A case that only one platform can produce stays in that
// platform's test, which says why.

#include <cstdint>

#include "platform/com/Com.h"

namespace quorvel::contract {

// Set-up answers that are not negative, however large: success, so nothing is
// shown and the camera is kept.
inline constexpr HRESULT kSuccessfulSetupResults[] = {S_OK, S_FALSE, 0x7FFFFFFF};

// What the driver's set-up receives: the settings file's name as an
// automation string (32-bit length 22 in bytes, little-endian, then 11 UTF-16
// code units and the zero unit after them) and two values with all bits set.
inline constexpr std::uint8_t kSetupFileNameBytes[] = {22,  0, 0,   0, 'a', 0, 'p', 0, '4', 0, '_', 0, 'p', 0,
                                                       'c', 0, 'i', 0, '.', 0, 'i', 0, 'n', 0, 'i', 0, 0,   0};
inline constexpr std::uint32_t kSetupSetting = 0xFFFFFFFFu;

// A set-up call that fails: the one message the plain dialog shows. The
// driver's description wins over the code's text, without the blanks, control
// characters and stops at its end; where it gives none, or nothing but those,
// the code's text is shown, and for a code no system knows, the code itself.
struct FailedSetupCase {
  const char* why;
  HRESULT result;
  const char16_t* description;  // null: the driver leaves no error information
  const char* shown;
};

// clang-format off
inline constexpr FailedSetupCase kFailedSetupCases[] = {
    {"description ending in full stop and line break, over a code with a text of its own",
     E_FAIL, u"Camera not found.\r\n", "Camera not found"},
    {"every trailing blank, control character and stop goes", E_FAIL,
     u"No power .. \t.\r\n", "No power"},
    {"a stop inside the text stays", E_FAIL, u"Version 2.1 needed", "Version 2.1 needed"},
    {"no error information, unknown code", static_cast<HRESULT>(0x8004ABCDu), nullptr, "OLE error 8004ABCD"},
    {"empty description, unknown code", static_cast<HRESULT>(0x80040A01u), u"", "OLE error 80040A01"},
    {"no error information, a customer's code", static_cast<HRESULT>(0xA0041234u), nullptr, "OLE error A0041234"},
    {"description of stops and blanks only counts as none", static_cast<HRESULT>(0xA0041234u), u" . \r\n",
     "OLE error A0041234"},
};
// clang-format on

// An object that does not give the camera's interface: the link releases it
// and raises this, before the dialog and with the camera held before kept.
inline constexpr char kNoCameraMessage[] = "Interface not supported";

struct NoCameraCase {
  const char* why;
  bool providesCamera;  // whether the object answers the query for the camera's interface at all
  HRESULT queryAnswer;  // what it answers when it does
};

inline constexpr NoCameraCase kNoCameraCases[] = {
    {"the query fails", false, S_OK},
    {"the query answers S_FALSE: not zero, so not supported; the reference it gave is released", true, S_FALSE},
};

}  // namespace quorvel::contract
