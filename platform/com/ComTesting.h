#pragma once
// For tests only: the program itself always looks for drivers in the one
// folder fixed when it was built.

#include <string>

#include "platform/com/Com.h"

namespace quorvel::com {

// Makes the COM stand-in look for driver libraries in `absoluteDirectory`
// instead. The same trust rules apply to it as to the built-in folder.
void SetDriverDirectoryForTesting(std::string absoluteDirectory);

// The folder drivers are looked for in, and the file name a class's driver
// has there.
std::string DriverDirectory();
std::string DriverFileName(const GUID& clsid);

}  // namespace quorvel::com
