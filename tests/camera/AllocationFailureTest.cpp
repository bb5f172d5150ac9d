// When an allocation of the COM stand-in fails, the call answers with a
// result code: nothing thrown may reach its caller, which may be a driver's
// code, and no library may be left loaded by a step that failed after it was
// opened. A program of its own, since it replaces operator new: every
// allocation in turn is made to fail once.

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "camera/APOGEELib_TLB.h"
#include "tests/BuildTreePaths.h"
#include "tests/camera/DriverFolder.h"
#include "tests/camera/TestDrivers.h"

namespace {
// How many allocations may still succeed before one fails; below zero, all do.
std::atomic<long> allocationsBeforeFailure{-1};
std::atomic<bool> failed{false};
}  // namespace

void* operator new(std::size_t size) {
  long left = allocationsBeforeFailure.load();
  while (left >= 0 && !allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) {
  }
  if (left == 0) {
    failed = true;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using quorvel::CLSID_Camera;

// Makes the allocation after `allowed` more fail, once.
void FailAfter(long allowed) {
  failed = false;
  allocationsBeforeFailure = allowed;
}

// Stops failing; whether an allocation did fail.
bool StopFailing() {
  allocationsBeforeFailure = -1;
  return failed;
}

HRESULT Create() {
  IUnknown* object = nullptr;
  const HRESULT result =
      CoCreateInstance(CLSID_Camera, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&object));
  if (object != nullptr) object->Release();
  return result;
}

// Each allocation on the way to a driver's class object fails in turn: the
// call answers E_OUTOFMEMORY, and once COM is shut down no library is left.
// (The busy driver allocates nothing itself, so every failure is the layer's.)
TEST(AllocationFailureTest, CreatingAnObjectAnswersAndLeavesNoLibraryLoaded) {
  DriverFolder folder;
  const std::string file = folder.Install(kBusyDriverPath, CLSID_Camera);
  for (long allowed = 0;; ++allowed) {
    SCOPED_TRACE("allocation " + std::to_string(allowed) + " fails");
    HRESULT result = S_OK;
    bool didFail = false;
    {
      ComForTest com;
      FailAfter(allowed);
      EXPECT_NO_THROW(result = Create());
      didFail = StopFailing();
    }
    EXPECT_FALSE(IsLoaded(file));
    if (!didFail) {
      EXPECT_EQ(result, kBusyAnswer) << "every allocation succeeded";
      EXPECT_GT(allowed, 3) << "the path allocates";
      break;
    }
    EXPECT_EQ(result, E_OUTOFMEMORY);
  }
}

TEST(AllocationFailureTest, ErrorInformationAndTextConversionAnswer) {
  ICreateErrorInfo* created = nullptr;
  FailAfter(0);
  EXPECT_EQ(CreateErrorInfo(&created), E_OUTOFMEMORY);
  EXPECT_TRUE(StopFailing());
  EXPECT_EQ(created, nullptr);

  ASSERT_EQ(CreateErrorInfo(&created), S_OK);
  std::u16string description = u"Shutter jammed: the camera must be restarted";  // longer than kept inline
  FailAfter(0);
  EXPECT_EQ(created->SetDescription(description.data()), E_OUTOFMEMORY);
  EXPECT_TRUE(StopFailing());
  created->Release();

  char narrow[128];
  FailAfter(0);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, description.c_str(), -1, narrow, sizeof narrow, nullptr, nullptr), 0);
  EXPECT_TRUE(StopFailing());
}

}  // namespace
