#pragma once
// Runs a message box the way both of the program's boxes run: modal to the
// whole application, and afterwards the window that was active before is made
// active again (with its focus where it was) rather than left to the window
// manager, which may have none to give it back to.

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

inline void RunModal(QMessageBox& box, const QPointer<QWidget>& wasActive) {
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (wasActive != nullptr && wasActive->isVisible()) wasActive->activateWindow();
}
