#include "app/qt/ShowErrorBox.h"

#include <QMessageBox>
#include <QPointer>

#include "app/core/ErrorText.h"
#include "app/qt/TApplication.h"

void ShowErrorBox(const std::exception& error) {
  const std::optional<std::string> text = quorvel::ErrorBoxText(error);
  if (!text) return;
  // Application-modal: while it is up no other window of the program takes
  // input. When it closes, the window that was active is made active again
  // (with the focus where it was) rather than left to the window manager,
  // which may have none to give it back to.
  const QPointer<QWidget> wasActive = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, Application != nullptr ? Application->Title() : QString(),
                  QString::fromLocal8Bit(*text), QMessageBox::Ok, wasActive);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (wasActive != nullptr && wasActive->isVisible()) wasActive->activateWindow();
}
