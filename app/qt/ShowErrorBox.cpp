#include "app/qt/ShowErrorBox.h"

#include "app/core/ErrorText.h"
#include "app/qt/ModalBox.h"
#include "app/qt/TApplication.h"
#include "app/qt/Text.h"

void ShowErrorBox(const std::exception& error) {
  const std::optional<std::string> text = quorvel::ErrorBoxText(error);
  if (!text) return;
  // Over the window that was active: while it is up no other window of the
  // program takes input.
  const QPointer<QWidget> wasActive = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, TitleOfApplication(), QString(), QMessageBox::Ok, wasActive);
  quorvel::qt::PrepareBox(box, quorvel::qt::FromText(*text));
  quorvel::qt::RunModal(box, wasActive);
}
