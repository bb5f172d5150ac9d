// A library that a test driver needs (DependentDriver.cpp): where the loader
// finds it depends on where the driver says to look.

#include "tests/camera/TestDrivers.h"

extern "C" HRESULT DriverDependencyAnswer() { return kDependencyAnswer; }
