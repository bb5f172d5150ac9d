// The Windows program's entry point. It takes no command-line arguments; the
// show command is the one the program was started with.

#include <windows.h>

#include "app/win32/Program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int showCommand) {
  return quorvel::win32::RunQuorvel(instance, showCommand);
}
