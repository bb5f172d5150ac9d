// The yardstick for the program's start-up: a plain Qt window of the same
// outer size with the same 28 widgets at the same places, and nothing else:
// no fonts of its own, no scrolling, no handlers, no icon, no error display.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "app/core/TFORM1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Peer"));
  for (const auto& component : quorvel::form::TFORM1.Components) {
    const QString caption = QString::fromLatin1(component.Caption.data(), component.Caption.size());
    QWidget* widget = nullptr;
    switch (component.Kind) {
      case quorvel::form::ComponentKind::Label: widget = new QLabel(caption, &window); break;
      case quorvel::form::ComponentKind::Edit: widget = new QLineEdit(&window); break;
      case quorvel::form::ComponentKind::Button: widget = new QPushButton(caption, &window); break;
    }
    widget->setGeometry(component.Bounds.Left, component.Bounds.Top, component.Bounds.Width, component.Bounds.Height);
    widget->setVisible(component.Visible);
  }
  const auto& outer = quorvel::form::TFORM1.Window.Bounds;
  window.resize(outer.Width, outer.Height);
  window.show();
  return QApplication::exec();
}
