#include "app/qt/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace quorvel::qt {

namespace {

// A widget whose children are only those the user can see: a hidden one is
// left out of the tree altogether, not merely marked invisible, so that no
// reader offers it (the hidden camera button answers "focusable" otherwise).
class ShownChildrenOnly : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;

  int childCount() const override { return static_cast<int>(Shown().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QWidget*> shown = Shown();
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr ? static_cast<int>(Shown().indexOf(qobject_cast<QWidget*>(child->object()))) : -1;
  }

 private:
  QList<QWidget*> Shown() const {
    QList<QWidget*> shown;
    for (QObject* object : widget()->children()) {
      auto* child = qobject_cast<QWidget*>(object);
      if (child != nullptr && !child->isWindow() && !child->isHidden()) shown.append(child);
    }
    return shown;
  }
};

// A box whose text can be selected and copied but not changed (the results):
// Qt calls every line edit editable, read-only or not, and a reader then
// offers to type into it. This account says what it is: text, read-only, and
// its text can be read, selected and copied.
class ReadOnlyBox : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyBox(QLineEdit* box) : QAccessibleWidget(box, QAccessible::EditableText) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.selectableText = true;
    return state;
  }
  QString text(QAccessible::Text which) const override {
    return which == QAccessible::Value ? Box()->text() : QAccessibleWidget::text(which);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                              : QAccessibleWidget::interface_cast(type);
  }

  // The text interface, over the box's own text and selection.
  QString text(int start, int end) const override { return Box()->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Box()->text().size()); }
  int cursorPosition() const override { return Box()->cursorPosition(); }
  void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
  int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !Box()->hasSelectedText()) return;
    *start = Box()->selectionStart();
    *end = *start + Box()->selectionLength();
  }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { Box()->deselect(); }
  void setSelection(int, int start, int end) override { Box()->setSelection(start, end - start); }
  QRect characterRect(int offset) const override {
    const QFontMetrics metrics(Box()->font());
    const QString text = Box()->text();
    const QRect inside = Box()->contentsRect().marginsRemoved(Box()->textMargins());
    const int left = metrics.horizontalAdvance(text.left(offset));
    const QRect onBox(inside.left() + left, inside.top(), metrics.horizontalAdvance(text.mid(offset, 1)),
                      inside.height());
    return QRect(Box()->mapToGlobal(onBox.topLeft()), onBox.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    const int count = characterCount();
    for (int offset = 0; offset < count; ++offset)
      if (characterRect(offset).contains(point)) return offset;
    return -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = std::clamp(offset, 0, characterCount());
    return {};
  }

 private:
  QLineEdit* Box() const { return static_cast<QLineEdit*>(widget()); }
};

// The main window is a scroll area, which Qt presents as a mere filler; the
// widget that holds the components is found by its name; the result boxes by
// their class, which they have from the moment they are made, before Qt first
// asks for their account.
QAccessibleInterface* Account(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (className == QLatin1String("TForm1")) return new ShownChildrenOnly(widget, QAccessible::Window);
  if (widget->objectName() == kWindowContentName) return new ShownChildrenOnly(widget, QAccessible::Client);
  if (className == QLatin1String("quorvel::qt::ResultBox")) return new ReadOnlyBox(static_cast<QLineEdit*>(widget));
  return nullptr;
}

}  // namespace

// Qt takes a factory it has already once only, and forgets its factories
// with the application, so each application installs them again.
void InstallAccessibility() { QAccessible::installFactory(Account); }

}  // namespace quorvel::qt
