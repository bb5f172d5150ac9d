#pragma once
// What the tests' small drivers answer, so that a test can tell which one it
// reached: the intruder (a library put in a driver's place by someone else)
// and the busy driver (which only ever does a little work and fails).

#include "platform/Com.h"

inline constexpr HRESULT kIntruderAnswer = ComResult(0x8BAD0001u);
inline constexpr HRESULT kBusyAnswer = ComResult(0x8BAD0002u);
