#include "app/qt/ShowErrorBox.h"

#include "app/core/ErrorText.h"
#include "app/qt/ModalBox.h"
#include "app/qt/TApplication.h"
#include "app/qt/Text.h"

void ShowErrorBox(const std::exception& error, QWidget& window) {
  const std::optional<std::string> text = quorvel::ErrorBoxText(error);
  if (!text) return;
  // A dialog of the window whose action failed, so that the window manager
  // or compositor keeps it over that window and offers it no minimising:
  // not of the active window, as there may be none (a compositor that has
  // given the program no keyboard focus, a click the window manager did not
  // activate its window for). While it is up no other window of the program
  // takes input.
  const QPointer<QWidget> wasActive = QApplication::activeWindow();
  QMessageBox box(QMessageBox::Critical, TitleOfApplication(), QString(), QMessageBox::Ok, window.window());
  quorvel::qt::PrepareBox(box, quorvel::qt::FromText(*text));
  quorvel::qt::RunModal(box, wasActive);
}
