#include "app/qt/Program.h"

#include <QFileInfo>
#include <QMessageBox>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/ErrorText.h"
#include "app/core/ProgramSequence.h"
#include "app/core/VersionInfo.h"
#include "app/core/WindowCommandLine.h"
#include "app/qt/ImageOpening.h"
#include "app/qt/ModalBox.h"
#include "app/qt/Platform.h"
#include "app/qt/ShowErrorBox.h"
#include "app/qt/TApplication.h"
#include "app/qt/Text.h"
#include "app/qt/fQuorvel.h"
#include "platform/com/Com.h"

namespace quorvel::qt {

namespace {

// The executable's file name, for messages before Qt can say it.
std::string ProgramName(const char* path) {
  const std::string_view name = path != nullptr ? path : "Quorvel";
  return std::string(name.substr(name.find_last_of('/') + 1));
}

void ShowApplicationError(const std::exception& error) {
  const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  const std::string text = ApplicationErrorText(error, ToText(module));
  QMessageBox box(QMessageBox::Critical, FromText(kApplicationErrorCaption), QString(), QMessageBox::Ok);
  PrepareBox(box, FromText(text));
  box.exec();
}

std::vector<std::string_view> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

// --help and --version, answered before there is an application object, so
// that they need no display; nothing else is done then.
std::optional<int> AnswerInformation(int argc, char** argv) {
  const std::string program = ProgramName(argv[0]);
  switch (InformationAsked(Arguments(argc, argv))) {
    case WindowCommandLine::Request::Help: std::cout << WindowHelpText(program); break;
    case WindowCommandLine::Request::Version: std::cout << version::VersionText(program); break;
    default: return std::nullopt;
  }
  std::cout.flush();
  return std::cout ? kExitNormal : kExitStartupFailed;
}

// The rest of the command line, once the application object has taken Qt's
// own options out of argv: a mistake ends the program as GNU programs end,
// with its reason and exit status 2; else the image to open, if any.
std::optional<int> ReadRestOfCommandLine(int argc, char** argv, QString& imageFile) {
  const WindowCommandLine line = ReadWindowCommandLine(Arguments(argc, argv));
  if (line.Asked == WindowCommandLine::Request::Mistake) {
    const std::string program = ProgramName(argv[0]);
    std::cerr << program << ": " << line.Mistake << "\nTry '" << program << " --help' for more information.\n";
    return kExitUsage;
  }
  imageFile = QString::fromLocal8Bit(line.ImageFile);
  return std::nullopt;
}

}  // namespace

int RunQuorvel(int& argc, char** argv, const form::TForm1Description& description) {
  if (const std::optional<int> answered = AnswerInformation(argc, argv)) return *answered;
  std::unique_ptr<TApplication> application;
  // Held from its creation to the first step of shut-down; Form1 refers to it.
  std::unique_ptr<TForm1> mainWindow;
  QString imageFile;  // named on the command line, opened once the window shows
  return RunProgram(ProgramSteps{
      .CreateApplication =
          [&] {
            // Qt scales the whole interface by whole factors only (2 on a
            // 192 pixels-per-inch screen); what is left of the screen's
            // resolution goes to the window's own rescaling rule, which grows
            // font and layout inside the designed outer size.
            QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
                Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
            const std::string program = ProgramName(argv[0]);
            const PlatformStartWatch watch(program, ChoosePlatform(program));
            application = std::make_unique<TApplication>(argc, argv);
          },
      .ReadCommandLine = [&] { return ReadRestOfCommandLine(argc, argv, imageFile); },
      .InitialiseCom = [] { return SUCCEEDED(CoInitialize(nullptr)); },
      .CreateMainWindow =
          [&] {
            mainWindow = std::make_unique<TForm1>(description);
            AcceptImages(*mainWindow);
          },
      // The window is shown, centred and focused, as the loop starts; an
      // image named on the command line opens over it, and one that cannot
      // be read is reported as any action's error is.
      .RunMessageLoop =
          [&] {
            mainWindow->show();
            if (!imageFile.isEmpty()) Guarded(*mainWindow, [&] { OpenImageWindow(imageFile, *mainWindow); });
            QApplication::exec();
          },
      .DestroyMainWindow = [&] { mainWindow.reset(); },
      .UninitialiseCom = [] { CoUninitialize(); },
      .DestroyApplication = [&] { application.reset(); },
      .ShowApplicationError = ShowApplicationError,
  });
}

}  // namespace quorvel::qt
