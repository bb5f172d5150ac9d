#pragma once
// An image window: the user's image, where a click measures the star under
// it (the first click star 1, the second star 2, a further click replaces the
// nearer one, Escape forgets both) and writes its centre into the main
// window's boxes as if typed; the pixel size the file gives goes there too. A
// panel beside the image shows both stars, the pixel size, and, once it can,
// the image's scale, field of view and focal length; the status line shows
// the position and value under the pointer and what the last click found.

#include <QLabel>
#include <QMainWindow>
#include <QString>

#include "app/core/StarPicks.h"
#include "app/qt/ImageView.h"
#include "measure/Image.h"

class TForm1;

namespace quorvel::qt {

class ImageWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Shows `file`, read from `path`, and writes into `form`'s boxes; a window
  // of `form`'s, closed with it.
  ImageWindow(measure::ImageFile file, const QString& path, TForm1& form);

  ImageView* View() const { return view_; }
  const StarPicks& Stars() const { return stars_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* MakePanel();
  void ShowPointer(double x, double y);
  void MeasureAt(double x, double y);
  void ForgetStars();
  void FillPixelSize();
  void OpenCatalogueDialog();
  void ShowStars();
  void ShowSummary();

  measure::ImageFile file_;
  TForm1& form_;
  StarPicks stars_;
  ImageView* view_ = nullptr;
  QLabel* starLabels_[StarPicks::kStarCount] = {};
  QLabel* pixelSizeLabel_ = nullptr;
  QLabel* summaryLabel_ = nullptr;
  QLabel* pointerLabel_ = nullptr;  // the permanent part of the status line
};

}  // namespace quorvel::qt
