// The whole program's start-up and shut-down on Qt, in a process of its own
// (there is one application object per process):
//   StartupTest normal  - the window is shown centred with the focus in X1e;
//                         closing it ends the program with 0.
//   StartupTest broken  - the window cannot be built: the "Application Error"
//                         box names the kind and the message, and the
//                         program ends with 1.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/core/TFORM1.h"
#include "app/qt/Program.h"
#include "app/qt/fQuorvel.h"

namespace {

struct Observed {
  int windowsShown = 0;
  bool focusWasInX1e = false;
  std::string boxCaption;
  std::string boxText;
  int boxes = 0;
} observed;

// Runs once the application object exists: from then on, looks every few
// milliseconds for the window or an error box and closes whichever is up.
void WatchTheProgram() {
  auto* timer = new QTimer(QCoreApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
      ++observed.boxes;
      observed.boxCaption = box->windowTitle().toStdString();
      observed.boxText = box->text().toStdString();
      box->button(QMessageBox::Ok)->click();
    } else if (Form1 != nullptr && Form1->isVisible() && QApplication::focusWidget() != nullptr) {
      ++observed.windowsShown;
      observed.focusWasInX1e = QApplication::focusWidget() == Form1->X1e;
      Form1->close();
    }
  });
  timer->start(10);
}
Q_COREAPP_STARTUP_FUNCTION(WatchTheProgram)

int failures = 0;

void Expect(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "FAILED: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool broken = argc > 1 && std::strcmp(argv[1], "broken") == 0;
  auto description = quorvel::form::TFORM1;
  if (broken) description.Components[0].Name = "Label99";
  const std::string module = std::strrchr(argv[0], '/') != nullptr ? std::strrchr(argv[0], '/') + 1 : argv[0];

  // The program is started as a desktop starts it, without arguments: the
  // test's own argument is no file for it to open.
  int programArgc = 1;
  const int exitCode = quorvel::qt::RunQuorvel(programArgc, argv, description);

  Expect(Form1 == nullptr, "no window is left behind");
  if (broken) {
    Expect(exitCode == 1, "exit code 1");
    Expect(observed.windowsShown == 0, "no window shown");
    Expect(observed.boxes == 1, "one error box");
    Expect(observed.boxCaption == "Application Error", "caption \"Application Error\"");
    Expect(observed.boxText ==
               "Exception EReadError in module " + module + ".\nNo field of its kind for component 'Label99'",
           "the error's kind and message");
  } else {
    Expect(exitCode == 0, "exit code 0");
    Expect(observed.windowsShown == 1, "the window was shown");
    Expect(observed.focusWasInX1e, "first focus in X1e");
    Expect(observed.boxes == 0, "no error box");
  }
  if (failures == 0) std::puts("PASS");
  return failures == 0 ? 0 : 1;
}
