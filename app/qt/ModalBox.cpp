#include "app/qt/ModalBox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace quorvel::qt {

namespace {

// The most of the screen's free area a box's text may take: half its width,
// and no more than a comfortable reading line, which also keeps the box inside
// the widest a message box makes itself; six tenths of its height, leaving
// room for the box's title, margins and button.
constexpr int kWidestText = 640;
QSize TextLimit(const QRect& available) {
  return {std::min(available.width() / 2, kWidestText), available.height() * 6 / 10};
}

QRect AvailableArea(const QMessageBox& box) {
  const QScreen* screen = box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The text, wrapped at word boundaries where it can be and anywhere where it
// cannot, in at most `width` pixels: its size.
QSize WrappedSize(const QFontMetrics& metrics, const QString& text, int width) {
  return metrics.boundingRect(QRect(0, 0, width, INT_MAX), Qt::TextWordWrap | Qt::TextWrapAnywhere, text).size();
}

// The width of the widest run of the text that has no space to break a line
// at: a message box's label cuts such a run off at its edge.
int LongestWord(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QStringView word : QStringView(text).split(u' ', Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word.toString()));
  return widest;
}

// Replaces the box's label by a read-only text area of at most `limit`,
// scrolling what does not fit; the box's own sizing then takes the area's
// size. `metrics` and `wrapped` (the text's size wrapped to the limit's
// width) are in the box's font, which the area takes on.
void ShowInScrollingArea(QMessageBox& box, const QString& text, QSize limit, const QFontMetrics& metrics,
                         QSize wrapped) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (label == nullptr || grid == nullptr) return;
  auto* area = new QPlainTextEdit(text, &box);
  area->setObjectName(QStringLiteral("quorvel_msgbox_text"));
  area->setReadOnly(true);
  area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  area->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  area->setFrameShape(QFrame::NoFrame);
  area->setBackgroundRole(QPalette::Window);
  area->setAccessibleName(text);
  area->setFixedSize(limit.width(), std::min(limit.height(), wrapped.height() + 2 * metrics.lineSpacing()));
  delete grid->replaceWidget(label, area);  // the label's old place in the layout, now ours to free
  label->hide();
}

}  // namespace

void PrepareBox(QMessageBox& box, const QString& text) {
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  const QSize limit = TextLimit(AvailableArea(box));
  const QFontMetrics metrics(box.font());
  const QSize wrapped = WrappedSize(metrics, text, limit.width());
  if (wrapped.height() > limit.height() || LongestWord(metrics, text) > limit.width())
    ShowInScrollingArea(box, text, limit, metrics, wrapped);
}

void RunModal(QMessageBox& box, const QPointer<QWidget>& wasActive) {
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (wasActive != nullptr && wasActive->isVisible()) wasActive->activateWindow();
}

}  // namespace quorvel::qt
