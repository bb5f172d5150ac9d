#pragma once
// How the program's message boxes are made and run.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace quorvel::qt {

// Sets the box's text and makes it a box as every one of the program's is:
// - the text shows exactly its characters: Qt's automatic format would take
//   markup in a driver's description, or in a typed text an error quotes
//   ("<i>5", "&lt;"), as rich text, and show and read out something else;
// - a text too long for the screen (a pasted page quoted by an error, a
//   driver's long description) is shown whole in a scrollable, selectable
//   area that the box sizes to fit the screen, its OK always in reach; what
//   is copied from it is exactly the text's, however long the text and
//   however the area breaks its lines; shorter texts are shown as any
//   message box shows them.
void PrepareBox(QMessageBox& box, const QString& text);

// Runs the box modal to the whole application; afterwards the window that was
// active before is made active again (with its focus where it was) rather
// than left to the window manager, which may have none to give it back to.
void RunModal(QMessageBox& box, const QPointer<QWidget>& wasActive);

}  // namespace quorvel::qt
