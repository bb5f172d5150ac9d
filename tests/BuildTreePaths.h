#pragma once
// Where this build tree put the programs and libraries that tests start or
// load. Each test program gets the ones it uses from a small file that CMake
// writes for it (quorvel_build_tree_paths in tests/CMakeLists.txt). As -D
// flags they would make every file of the program compile differently in
// each build tree and clone, so the compiler cache could reuse none of them.

// The camera drivers the COM stand-in loads (tests/camera).
extern const char kFakeDriverPath[];
extern const char kNotADriverPath[];
extern const char kIntruderDriverPath[];
extern const char kBusyDriverPath[];
// A library some drivers need, and drivers that look for it in different places.
extern const char kDriverDependencyPath[];
extern const char kAbsoluteRunpathDriverPath[];
extern const char kOriginRunpathDriverPath[];
extern const char kOriginRpathDriverPath[];
extern const char kRelativeRunpathDriverPath[];

// The command, run as a child process (tests/cli).
extern const char kOpticsProgramPath[];

// The Windows programs and the in-process camera server, as wine names them
// (tests/win32).
extern const char kExecutablePath[];  // the program under test
extern const char kBrokenStartupPath[];
extern const char kFakeCameraServerPath[];
