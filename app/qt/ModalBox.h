#pragma once
// How the program's message boxes show their text, and how the error box and
// the message dialog run: modal to the whole application, and afterwards the
// window that was active before is made active again (with its focus where it
// was) rather than left to the window manager, which may have none to give it
// back to.

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

// Every box's text is shown as exactly its characters: Qt's automatic format
// would take markup in a driver's description, or in a typed text an error
// quotes ("<i>5", "&lt;"), as rich text, and show and read out something else.
inline void SetPlainText(QMessageBox& box, const QString& text) {
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
}

inline void RunModal(QMessageBox& box, const QPointer<QWidget>& wasActive) {
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (wasActive != nullptr && wasActive->isVisible()) wasActive->activateWindow();
}
