#include "app/qt/ShowMessage.h"

#include "app/qt/ModalBox.h"
#include "app/qt/TApplication.h"
#include "app/qt/Text.h"

void ShowMessage(const std::string& text) {
  // No parent, so it opens centred on the screen rather than over the window.
  const QPointer<QWidget> wasActive = QApplication::activeWindow();
  QMessageBox box(QMessageBox::NoIcon, TitleOfApplication(), QString(), QMessageBox::Ok);
  quorvel::qt::PrepareBox(box, quorvel::qt::FromText(text));
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  quorvel::qt::RunModal(box, wasActive);
}
