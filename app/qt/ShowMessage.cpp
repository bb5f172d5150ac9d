#include "app/qt/ShowMessage.h"

#include "app/qt/ModalBox.h"
#include "app/qt/TApplication.h"

void ShowMessage(const std::string& text) {
  // No parent, so it opens centred on the screen rather than over the window.
  const QPointer<QWidget> wasActive = QApplication::activeWindow();
  QMessageBox box(QMessageBox::NoIcon, Application != nullptr ? Application->Title() : QString(),
                  QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())), QMessageBox::Ok);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  RunModal(box, wasActive);
}
