#include "app/qt/ImageOpening.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QShortcut>
#include <QUrl>

#include "app/qt/ImageWindow.h"
#include "app/qt/ShowErrorBox.h"
#include "app/qt/Text.h"
#include "app/qt/fQuorvel.h"
#include "measure/ImageFile.h"

namespace quorvel::qt {
namespace {

// The local files a drag carries; a drag of text or of a web address is left
// to whoever would take it otherwise.
QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

// Takes every drop of files on the main window or any widget in it, so that a
// file dropped on an edit box opens too, instead of its name landing in the
// box as text.
class ImageDropTarget : public QObject {
 public:
  explicit ImageDropTarget(TForm1& form) : QObject(&form), form_(form) {}

 protected:
  // Every event of the program passes here: its type is looked at first, so
  // that only drags and drops cost more than a comparison.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &form_) return false;
    if (type == QEvent::DragEnter || type == QEvent::DragMove) {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (LocalFiles(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    auto* drop = static_cast<QDropEvent*>(event);  // the one type left
    const QStringList files = LocalFiles(drop->mimeData());
    if (files.isEmpty()) return false;
    drop->acceptProposedAction();
    for (const QString& file : files) Guarded(form_, [&] { OpenImageWindow(file, form_); });
    return true;
  }

 private:
  TForm1& form_;
};

void AskForImage(TForm1& form) {
  const QString file = QFileDialog::getOpenFileName(&form, QStringLiteral("Open an image"), QString(),
                                                    FromText(measure::ImageFileFilter()));
  if (!file.isEmpty()) OpenImageWindow(file, form);
}

}  // namespace

void OpenImageWindow(const QString& path, TForm1& form) {
  // The file's name in the bytes the file system uses, as CFITSIO takes it.
  measure::ImageFile file = measure::ReadImageFile(QFile::encodeName(path).toStdString());
  auto* window = new ImageWindow(std::move(file), path, form);
  window->show();
  window->activateWindow();
}

void AcceptImages(TForm1& form) {
  form.setAcceptDrops(true);
  qApp->installEventFilter(new ImageDropTarget(form));
  auto* open = new QShortcut(QKeySequence::Open, &form);
  open->setContext(Qt::WindowShortcut);
  QObject::connect(open, &QShortcut::activated, &form, [&form] { Guarded(form, [&] { AskForImage(form); }); });
}

}  // namespace quorvel::qt
