#pragma once
// The test's handle on the fake camera server: what its objects are to do and
// what they saw. Plain data only, since the server is a DLL of its own with
// its own run-time library: the test loads the same DLL that COM loads and
// finds this block through the exported FakeCameraControlBlock.

#include <windows.h>

#include <cstdint>

struct FakeCameraScript {
  bool providesCamera = true;  // whether its objects answer for ICamera
  // What they answer when they do: a positive answer other than zero still
  // hands out the reference, but is not the success the program expects.
  HRESULT cameraQueryAnswer = S_OK;
  HRESULT setupResult = S_OK;    // what SetupCamera answers
  bool leavesErrorInfo = false;  // whether a failed SetupCamera leaves error information
  wchar_t description[128] = {};
};

struct FakeCameraControl {
  FakeCameraScript script;

  // The calls on the objects in order, with the reference count each left
  // ("AddRef 1 -> 2", "destroy 1"). Objects are numbered from 1.
  static constexpr int kMaxEvents = 64;
  char events[kMaxEvents][40] = {};
  int eventCount = 0;

  int objectsMade = 0;
  int liveObjects = 0;

  // SetupCamera's arguments: the file name as bytes (the 32-bit length ahead
  // of it, its code units and the code unit after them) and the two values.
  std::uint8_t fileNameBytes[64] = {};
  int fileNameByteCount = 0;
  std::uint32_t settings[2] = {};
};

using FakeCameraControlFunction = FakeCameraControl* (*)();
inline constexpr char kFakeCameraControlSymbol[] = "FakeCameraControlBlock";
