#include "app/qt/TApplication.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>

#include "app/core/ApplicationTitle.h"
#include "app/core/VersionInfo.h"
#include "app/qt/Accessibility.h"
#include "app/qt/Text.h"
#include "calc/NumberText.h"
#include "platform/regional/RegionalSettings.h"

TApplication* Application = nullptr;

namespace {

// The icon's picture, compiled in: an XPM is C source, and Qt reads it
// without loading any image-format plugin.
#include "app/resources/MAINICON.xpm"

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      title_(quorvel::qt::FromText(quorvel::ApplicationTitle(quorvel::qt::ToText(applicationFilePath())))) {
  setApplicationVersion(QString::fromLatin1(quorvel::version::FileVersion));
  // The desktop entry the task bar and the shell match the window with.
  setDesktopFileName(QStringLiteral(QUORVEL_APP_ID));
  // Were the picture unreadable, the icon would be null and the platform's
  // default application icon shown instead.
  setWindowIcon(QIcon(QPixmap(MAINICON)));
  quorvel::qt::InstallAccessibility();
  Application = this;
}

TApplication::~TApplication() { Application = nullptr; }

QString TitleOfApplication() { return Application != nullptr ? Application->Title() : QString(); }

bool TApplication::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    quorvel::SetThreadLocale(quorvel::LOCALE_USER_DEFAULT);
    quorvel::LoadDecimalMark();
  }
  return QApplication::event(event);
}
