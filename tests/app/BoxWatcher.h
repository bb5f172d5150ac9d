#pragma once
// Watches for the modal message boxes a test provokes: records what each one
// showed and presses its OK, so the nested event loop that shows it returns.
// Arm it before the call that may open a box, assert after that call returns.

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <vector>

class BoxWatcher : public QObject {
 public:
  struct Box {
    QString caption;
    QString text;
    // What the box's message label says to a screen reader: its text as Qt
    // presents it, with any markup it took as such already applied.
    QString readAs;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool okIsTheButton = false;
    bool applicationModal = false;
    QWidget* activeWhileUp = nullptr;
    QWidget* parentWindow = nullptr;  // the window the box is over, if any
    qint64 upAfterMs = 0;             // from arming the watcher to finding the box up
  };

  BoxWatcher() {
    connect(&timer_, &QTimer::timeout, this, &BoxWatcher::Poll);
    timer_.start(5);
    sinceArmed_.start();
  }

  const std::vector<Box>& Seen() const { return seen_; }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    Box seen;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
      if (QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label))
        seen.readAs = reader->text(QAccessible::Name);
    seen.icon = box->icon();
    seen.buttonCount = static_cast<int>(box->buttons().size());
    seen.okIsTheButton = box->button(QMessageBox::Ok) != nullptr;
    seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
    seen.activeWhileUp = QApplication::activeModalWidget();
    seen.parentWindow = box->parentWidget() != nullptr ? box->parentWidget()->window() : nullptr;
    seen.upAfterMs = sinceArmed_.elapsed();
    seen_.push_back(seen);
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box->close();
    }
  }

  QTimer timer_;
  QElapsedTimer sinceArmed_;
  std::vector<Box> seen_;
};
