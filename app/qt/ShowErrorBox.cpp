#include "app/qt/ShowErrorBox.h"

#include <QMessageBox>

#include "app/core/ErrorText.h"
#include "app/qt/TApplication.h"

void ShowErrorBox(const std::exception& error) {
  const std::optional<std::string> text = quorvel::ErrorBoxText(error);
  if (!text) return;
  // Application-modal: while it is up no other window of the program takes
  // input, and when it closes the window that was active gets its focus back.
  QMessageBox box(QMessageBox::Critical, Application != nullptr ? Application->Title() : QString(),
                  QString::fromLocal8Bit(*text), QMessageBox::Ok, QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
