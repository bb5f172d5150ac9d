#pragma once
// What the tests' small drivers answer, so that a test can tell which one it
// reached: the intruder (a library put in a driver's place by someone else),
// the busy driver (which only ever does a little work and fails) and the
// library the dependent drivers need, which they pass on.

#include "platform/com/Com.h"

inline constexpr HRESULT kIntruderAnswer = ComResult(0x8BAD0001u);
inline constexpr HRESULT kBusyAnswer = ComResult(0x8BAD0002u);
inline constexpr HRESULT kDependencyAnswer = ComResult(0x8BAD0003u);
