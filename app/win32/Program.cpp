#include "app/win32/Program.h"

#include <memory>
#include <string>

#include "app/core/ErrorText.h"
#include "app/core/ProgramSequence.h"
#include "app/win32/SystemResources.h"
#include "app/win32/TApplication.h"
#include "app/win32/fQuorvel.h"
#include "platform/com/Com.h"

namespace quorvel::win32 {
namespace {

// The executable's file name without its folder.
std::string ModuleName() {
  const std::string full = ModuleFileName(nullptr);
  return full.substr(full.find_last_of("\\/") + 1);
}

// The run-time library's own box for an error before the message loop runs.
void ShowApplicationError(const std::exception& error) {
  const std::string text = ApplicationErrorText(error, ModuleName());
  const std::string caption(kApplicationErrorCaption);
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR | MB_OK | MB_TASKMODAL);
}

}  // namespace

int RunQuorvel(HINSTANCE instance, int showCommand, const form::TForm1Description& description) {
  std::unique_ptr<TApplication> application;
  // Held here from its creation to the first step of shut-down; Form1 refers
  // to it. As a window it is owned by the application window, the owner its
  // host names.
  std::unique_ptr<TForm1> mainWindow;
  return RunProgram(ProgramSteps{
      .CreateApplication = [&] { application = std::make_unique<TApplication>(instance); },
      .ReadCommandLine = nullptr,  // the Windows program takes no command line
      .InitialiseCom = [] { return SUCCEEDED(CoInitialize(nullptr)); },
      .CreateMainWindow = [&] { mainWindow = std::make_unique<TForm1>(application->Host(), description); },
      .RunMessageLoop =
          [&] {
            application->Run({.Show = [&](int show) { mainWindow->Show(show); },
                              .IsDialogKey = [&](const MSG& message) { return mainWindow->IsDialogKey(message); }},
                             showCommand);
          },
      .DestroyMainWindow = [&] { mainWindow.reset(); },
      .UninitialiseCom = [] { CoUninitialize(); },
      .DestroyApplication = [&] { application.reset(); },
      .ShowApplicationError = ShowApplicationError,
  });
}

}  // namespace quorvel::win32
