#include "app/qt/ShowMessage.h"

#include <QMessageBox>
#include <QPointer>

#include "app/qt/TApplication.h"

void ShowMessage(const std::string& text) {
  // No parent, so it opens centred on the screen rather than over the window;
  // the window that was active gets the focus back afterwards, as with the
  // error box.
  const QPointer<QWidget> wasActive = QApplication::activeWindow();
  QMessageBox box(QMessageBox::NoIcon, Application != nullptr ? Application->Title() : QString(),
                  QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (wasActive != nullptr && wasActive->isVisible()) wasActive->activateWindow();
}
