#pragma once
// The test's handle on the fake camera driver: what the driver is to do, and
// what it saw. The driver exports FakeDriverControlBlock(); a test that has
// the driver's file open looks it up by name.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/Com.h"

struct FakeDriverScript {
  bool providesCamera = true;  // whether its objects answer for ICamera
  // What they answer when they do: a positive answer other than zero still
  // hands out the reference, but is not the success the program expects.
  HRESULT cameraQueryAnswer = S_OK;
  // A faulty driver: creation answers success but gives no object.
  bool createsNothing = false;
  HRESULT setupResult = S_OK;
  bool leavesErrorInfo = false;
  std::u16string source;
  std::u16string description;
  std::u16string helpFile;
  DWORD helpContext = 0;
};

struct FakeDriverControl {
  FakeDriverScript script;

  // Every call the program made on the driver's objects, in order, with the
  // reference count each left ("AddRef 1 -> 2"). Objects are numbered from 1
  // in creation order. The test may add lines of its own to see where the
  // driver's calls fall between the program's steps.
  std::vector<std::string> events;
  // SetupCamera's first argument as bytes: the 32-bit length ahead of the
  // string, the code units, and the code unit after them.
  std::vector<std::uint8_t> fileNameBytes;
  // SetupCamera's second and third arguments as bit patterns.
  std::vector<std::uint32_t> settings;

  int objectsMade = 0;
  int liveObjects = 0;
  int factoryReferences = 0;
};

extern "C" FakeDriverControl* FakeDriverControlBlock();
inline constexpr const char* kFakeDriverControlSymbol = "FakeDriverControlBlock";
