#pragma once
// The program on Qt: the start-up and shut-down steps filled in with the
// application object, COM and the main window built from `description`.

#include "app/core/TFORM1.h"

namespace quorvel::qt {

// Returns the exit code: 0 after the window was closed, 1 when it could not be
// built (after the "Application Error" box).
int RunQuorvel(int& argc, char** argv, const form::TForm1Description& description);

}  // namespace quorvel::qt
