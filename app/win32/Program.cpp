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
  // The application object owns the main window; Form1 refers to it.
  std::unique_ptr<TForm1> mainWindow;
  return RunProgram(ProgramSteps{
      .CreateApplication = [&] { application = std::make_unique<TApplication>(instance); },
      .ReadCommandLine = nullptr,  // the Windows program takes no command line
      .InitialiseCom = [] { return SUCCEEDED(CoInitialize(nullptr)); },
      .CreateMainWindow = [&] { mainWindow = std::make_unique<TForm1>(description); },
      .RunMessageLoop = [&] { application->Run(*mainWindow, showCommand); },
      .DestroyMainWindow = [&] { mainWindow.reset(); },
      .UninitialiseCom = [] { CoUninitialize(); },
      .DestroyApplication = [&] { application.reset(); },
      .ShowApplicationError = ShowApplicationError,
  });
}

}  // namespace quorvel::win32
