#pragma once
// The picture of an image window: the image shown fitted to the widget until
// the user zooms (mouse wheel, + and -, F to fit again, 1 for one screen pixel
// per image pixel) or pans (dragging, or the arrow keys); a click that does
// not drag asks to measure there. Positions in and out are in the FITS
// convention of measure/Image.h, whichever way up the image is shown.

#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

namespace quorvel::qt {

class ImageView : public QWidget {
  Q_OBJECT

 public:
  struct Marker {
    double X = 0;  // FITS convention
    double Y = 0;
    QString Label;
    bool Flagged = false;  // saturated or at the edge: drawn in another colour
  };

  explicit ImageView(QWidget* parent = nullptr);

  // `grey` holds the image as shown, first row of the file at the top unless
  // firstRowAtBottom; it is `width` x `height` image pixels.
  void SetImage(QImage grey, bool firstRowAtBottom);
  void SetMarkers(std::vector<Marker> markers);

  // Where a FITS position is in this widget, and back.
  QPointF WidgetPosition(double x, double y) const;
  QPointF ImagePosition(QPointF widgetPosition) const;

  void ZoomToFit();
  void ZoomToActualSize();
  double Zoom() const { return zoom_; }

 signals:
  // The pointer is over the image at this FITS position.
  void PointerMoved(double x, double y);
  void PointerLeft();
  // A click that did not drag, at this FITS position.
  void Clicked(double x, double y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Zooms by `factor` keeping the image point under `anchor` where it is.
  void ZoomAround(double factor, QPointF anchor);
  void PanBy(QPointF offset);
  const QImage& Shrunk() const;
  void DrawMarker(QPainter& painter, const Marker& marker) const;

  QImage grey_;
  bool firstRowAtBottom_ = false;
  std::vector<Marker> markers_;
  // Widget position = offset_ + zoom_ x (position in the picture as shown, in
  // image pixels from its top left corner).
  double zoom_ = 1;
  QPointF offset_;
  bool fitted_ = true;     // follows the widget's size until the user zooms or pans
  mutable QImage shrunk_;  // the picture at zoom shrunkZoom_, below 1
  mutable double shrunkZoom_ = 0;
  // A press becomes a drag once it moves this far; until then it is a click.
  QPointF pressedAt_;
  QPointF offsetAtPress_;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace quorvel::qt
