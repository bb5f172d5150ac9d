#include "app/qt/Program.h"

#include <QFileInfo>
#include <QMessageBox>

#include <memory>
#include <string>
#include <string_view>

#include "app/core/ErrorText.h"
#include "app/core/ProgramSequence.h"
#include "app/qt/ModalBox.h"
#include "app/qt/Platform.h"
#include "app/qt/TApplication.h"
#include "app/qt/Text.h"
#include "app/qt/fQuorvel.h"
#include "platform/Com.h"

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

}  // namespace

int RunQuorvel(int& argc, char** argv, const form::TForm1Description& description) {
  std::unique_ptr<TApplication> application;
  // Held from its creation to the first step of shut-down; Form1 refers to it.
  std::unique_ptr<TForm1> mainWindow;
  return RunProgram(ProgramSteps{
      .CreateApplication =
          [&] {
            // Qt scales the whole interface by whole factors only (2 on a
            // 192 pixels-per-inch screen); what is left of the screen's
            // resolution goes to the window's own rescaling rule, which grows
            // font and layout inside the designed outer size.
            QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
                Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor);
            ChoosePlatform();
            const PlatformStartWatch watch(ProgramName(argv[0]));
            application = std::make_unique<TApplication>(argc, argv);
          },
      .InitialiseCom = [] { return SUCCEEDED(CoInitialize(nullptr)); },
      .CreateMainWindow = [&] { mainWindow = std::make_unique<TForm1>(description); },
      // The window is shown, centred and focused, as the loop starts.
      .RunMessageLoop =
          [&] {
            mainWindow->show();
            QApplication::exec();
          },
      .DestroyMainWindow = [&] { mainWindow.reset(); },
      .UninitialiseCom = [] { CoUninitialize(); },
      .DestroyApplication = [&] { application.reset(); },
      .ShowApplicationError = ShowApplicationError,
  });
}

}  // namespace quorvel::qt
