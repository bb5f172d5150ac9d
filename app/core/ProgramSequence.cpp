#include "app/core/ProgramSequence.h"

#include "calc/NumberText.h"
#include "extended/FloatingPoint.h"

namespace quorvel {

void PrepareCalculation() {
  SetCalculationFloatingPoint();
  LoadDecimalMark();
}

int RunProgram(const ProgramSteps& steps) {
  PrepareCalculation();  // before the application object, which may look at the decimal mark
  steps.CreateApplication();
  if (steps.ReadCommandLine) {
    if (const std::optional<int> exitCode = steps.ReadCommandLine()) {
      steps.DestroyApplication();
      return *exitCode;
    }
  }
  const bool comStarted = steps.InitialiseCom();
  int exitCode = kExitNormal;
  try {
    steps.CreateMainWindow();
    steps.RunMessageLoop();
  } catch (const std::exception& error) {
    steps.ShowApplicationError(error);
    exitCode = kExitStartupFailed;
  }
  // The window goes first: whatever COM objects it holds are released while
  // COM is still there.
  steps.DestroyMainWindow();
  if (comStarted) steps.UninitialiseCom();
  steps.DestroyApplication();
  return exitCode;
}

}  // namespace quorvel
