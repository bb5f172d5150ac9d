#include "app/qt/TApplication.h"

#include <QEvent>
#include <QIcon>

#include "app/core/ApplicationTitle.h"
#include "app/core/VersionInfo.h"
#include "calc/NumberText.h"
#include "platform/RegionalSettings.h"

TApplication* Application = nullptr;

namespace {

// The desktop entry the task bar and the shell match the window with.
constexpr const char* kDesktopFileName = "org.quorvel.Quorvel";

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      title_(QString::fromLocal8Bit(quorvel::ApplicationTitle(applicationFilePath().toLocal8Bit().toStdString()))) {
  setApplicationVersion(QString::fromLatin1(quorvel::version::FileVersion));
  setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  // The icon is compiled into a static library, whose resources are
  // registered only on request.
  Q_INIT_RESOURCE(MAINICON);
  // Missing from the resources, the icon is null and the platform's default
  // application icon is shown instead.
  setWindowIcon(QIcon(QStringLiteral(":/quorvel/MAINICON.xpm")));
  Application = this;
}

TApplication::~TApplication() { Application = nullptr; }

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    SetThreadLocale(LOCALE_USER_DEFAULT);
    quorvel::LoadDecimalMark();
  }
  return QApplication::event(event);
}
