#include "app/qt/ModalBox.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>

#include <algorithm>
#include <climits>
#include <vector>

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

// A text is measured no further than this: far more than the largest area
// shows on any screen, and the rest would only scroll.
constexpr qsizetype kLongestMeasured = 65536;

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

// A text area lays each paragraph out whole as soon as any of it is in view,
// and a run with nowhere to break a line costs it the square of the run's
// length. So the area holds a long paragraph as pieces, each a paragraph of
// its own, laid out only as it scrolls into view: a run without a space is
// cut where it reaches kLongestRun, and a piece after its last space where it
// reaches kLongestPiece.
constexpr qsizetype kLongestRun = 8192;
constexpr qsizetype kLongestPiece = 65536;

// One piece of the text: where it starts in the text, and its length. The
// text's own line breaks lie between pieces, in no piece.
struct Piece {
  qsizetype start = 0;
  qsizetype length = 0;
};

// What a text document takes for the end of a paragraph: line feed, carriage
// return, the paragraph separator and its own two frame marks.
bool EndsParagraph(QChar character) {
  return character == u'\n' || character == u'\r' || character == QChar::ParagraphSeparator ||
         character == QChar(0xfdd0) || character == QChar(0xfdd1);
}

void CutParagraph(QStringView text, qsizetype begin, qsizetype end, std::vector<Piece>& pieces) {
  qsizetype start = begin;
  qsizetype runStart = begin;  // after the piece's last space, or its start
  for (qsizetype i = begin; i < end; ++i) {
    if (i - runStart == kLongestRun) {
      pieces.push_back({start, i - start});
      start = runStart = i;
    } else if (i - start == kLongestPiece) {
      pieces.push_back({start, runStart - start});  // a run is shorter than a piece: runStart > start
      start = runStart;
    }
    if (text[i] == u' ') runStart = i + 1;
  }
  pieces.push_back({start, end - start});
}

std::vector<Piece> CutIntoPieces(QStringView text) {
  std::vector<Piece> pieces;
  qsizetype begin = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !EndsParagraph(text[i])) continue;
    CutParagraph(text, begin, i, pieces);
    // A carriage return and a line feed are one break, as a document reads them.
    const bool crlf = i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n';
    begin = i + (crlf ? 2 : 1);
    i = begin - 1;
  }
  return pieces;
}

// A read-only text area that shows a text in its pieces, and gives what is
// selected in it back as the text's own characters: its line breaks as they
// are, and none where only the area broke it.
class PiecedText : public QPlainTextEdit {
 public:
  PiecedText(const QString& text, QWidget* parent) : QPlainTextEdit(parent), text_(text), pieces_(CutIntoPieces(text)) {
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(pieces_.size()));
    for (const Piece& piece : pieces_) shown.append(text.mid(piece.start, piece.length));
    setPlainText(shown.join(u'\n'));
  }

 protected:
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor selection = textCursor();
    const qsizetype from = InText(selection.selectionStart());
    auto* data = new QMimeData;
    data->setText(text_.mid(from, InText(selection.selectionEnd()) - from));
    return data;
  }

 private:
  // Where a position in the area is in the text.
  qsizetype InText(int position) const {
    const QTextBlock block = document()->findBlock(position);
    const Piece& piece = pieces_[static_cast<std::size_t>(block.blockNumber())];
    return piece.start + std::min<qsizetype>(position - block.position(), piece.length);
  }

  QString text_;
  std::vector<Piece> pieces_;  // one a paragraph of the area's
};

// Replaces the box's label by a read-only text area of at most `limit`,
// scrolling what does not fit; the box's own sizing then takes the area's
// size. `metrics` and `wrapped` (the size of the text's measured part,
// wrapped to the limit's width) are in the box's font, which the area takes
// on.
void ShowInScrollingArea(QMessageBox& box, const QString& text, QSize limit, const QFontMetrics& metrics,
                         QSize wrapped) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (label == nullptr || grid == nullptr) return;
  auto* area = new PiecedText(text, &box);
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
  const QString measured = text.left(kLongestMeasured);
  const QSize wrapped = WrappedSize(metrics, measured, limit.width());
  if (measured.size() < text.size() || wrapped.height() > limit.height() ||
      LongestWord(metrics, measured) > limit.width())
    ShowInScrollingArea(box, text, limit, metrics, wrapped);
}

void RunModal(QMessageBox& box, const QPointer<QWidget>& wasActive) {
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  if (wasActive != nullptr && wasActive->isVisible()) wasActive->activateWindow();
}

}  // namespace quorvel::qt
