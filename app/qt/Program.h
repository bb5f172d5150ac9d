#pragma once
// The program on Qt: the start-up and shut-down steps filled in with the
// application object, COM and the main window built from `description`.

#include "app/core/FormDescription.h"

namespace quorvel::qt {

// Returns the exit code: 0 after the window was closed, 1 when it could not be
// built (after the "Application Error" box).
int RunQuorvel(int& argc, char** argv, const form::Description<28>& description);

}  // namespace quorvel::qt
