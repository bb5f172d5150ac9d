// The program with a description that cannot be built (a component the
// window class has no field for): start-up must end in the "Application
// Error" box and exit code 1.

#include <windows.h>

#include "app/core/TFORM1.h"
#include "app/win32/Program.h"

namespace {

constexpr quorvel::form::TForm1Description Broken() {
  quorvel::form::TForm1Description description = quorvel::form::TFORM1;
  description.Components[3].Name = "Label99";
  return description;
}

constexpr quorvel::form::TForm1Description kBroken = Broken();

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  return quorvel::win32::RunQuorvel(instance, showCommand, kBroken);
}
