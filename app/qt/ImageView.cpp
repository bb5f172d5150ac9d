#include "app/qt/ImageView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quorvel::qt {
namespace {

// One notch of the wheel, or one press of + or -, zooms by this much.
constexpr double kZoomStep = 1.25;
// The degrees of wheel rotation Qt reports for one notch, in its units.
constexpr double kWheelNotch = 120;
// Beyond these the picture is either a dot or a few pixels across the screen.
constexpr double kSmallestZoom = 1.0 / 64;
constexpr double kLargestZoom = 64;
// The arrow keys move the picture by this part of the widget.
constexpr double kPanStep = 0.1;
// A marker's arms, in screen pixels whatever the zoom.
constexpr double kMarkerArm = 12;
constexpr double kMarkerGap = 4;

const QColor kMarkerColour(80, 255, 120);
const QColor kFlaggedMarkerColour(255, 170, 40);

}  // namespace

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
}

void ImageView::SetImage(QImage grey, bool firstRowAtBottom) {
  grey_ = std::move(grey);
  shrunkZoom_ = 0;
  firstRowAtBottom_ = firstRowAtBottom;
  ZoomToFit();
}

void ImageView::SetMarkers(std::vector<Marker> markers) {
  markers_ = std::move(markers);
  update();
}

// The picture as shown has the image pixel of column c at c .. c + 1 from its
// left edge; the FITS convention puts that pixel's centre at c + 1.
QPointF ImageView::WidgetPosition(double x, double y) const {
  const double shownRow = firstRowAtBottom_ ? grey_.height() + 0.5 - y : y - 0.5;
  return offset_ + zoom_ * QPointF(x - 0.5, shownRow);
}

QPointF ImageView::ImagePosition(QPointF widgetPosition) const {
  const QPointF shown = (widgetPosition - offset_) / zoom_;
  const double y = firstRowAtBottom_ ? grey_.height() + 0.5 - shown.y() : shown.y() + 0.5;
  return {shown.x() + 0.5, y};
}

void ImageView::ZoomToFit() {
  fitted_ = true;
  if (grey_.isNull()) return;
  zoom_ = std::clamp(std::min(width() / double(grey_.width()), height() / double(grey_.height())), kSmallestZoom,
                     kLargestZoom);
  offset_ = QPointF((width() - zoom_ * grey_.width()) / 2, (height() - zoom_ * grey_.height()) / 2);
  update();
}

void ImageView::ZoomToActualSize() { ZoomAround(1 / zoom_, QPointF(width() / 2.0, height() / 2.0)); }

void ImageView::ZoomAround(double factor, QPointF anchor) {
  const double zoom = std::clamp(zoom_ * factor, kSmallestZoom, kLargestZoom);
  offset_ = anchor - (anchor - offset_) * (zoom / zoom_);
  zoom_ = zoom;
  fitted_ = false;
  update();
}

void ImageView::PanBy(QPointF offset) {
  offset_ += offset;
  fitted_ = false;
  update();
}

void ImageView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (grey_.isNull()) return;
  if (zoom_ < 1) {
    painter.drawImage(offset_, Shrunk());
  } else {
    // Enlarged, each image pixel stays a sharp square, so that the user sees
    // where the pixels are.
    painter.drawImage(QRectF(offset_, QSizeF(zoom_ * grey_.width(), zoom_ * grey_.height())), grey_);
  }
  painter.setRenderHint(QPainter::Antialiasing);
  for (const Marker& marker : markers_) DrawMarker(painter, marker);
}

// Made smaller, the picture is an average over each block of image pixels
// (Qt's smooth scaling), not a sample of them, so that no star falls between
// the pixels shown; made once for each zoom, since it takes a while for a
// large image.
const QImage& ImageView::Shrunk() const {
  if (shrunkZoom_ != zoom_) {
    const QSize size(std::max(1, qRound(zoom_ * grey_.width())), std::max(1, qRound(zoom_ * grey_.height())));
    shrunk_ = grey_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shrunkZoom_ = zoom_;
  }
  return shrunk_;
}

void ImageView::DrawMarker(QPainter& painter, const Marker& marker) const {
  const QPointF centre = WidgetPosition(marker.X, marker.Y);
  QPainterPath cross;
  for (const QPointF direction : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
    cross.moveTo(centre + direction * kMarkerGap);
    cross.lineTo(centre + direction * kMarkerArm);
  }
  cross.addText(centre + QPointF(kMarkerArm, -kMarkerArm / 2), font(), marker.Label);
  // A dark outline under the colour keeps the cross visible on a bright star
  // and on dark sky alike.
  painter.strokePath(cross, QPen(Qt::black, 3));
  painter.strokePath(cross, QPen(marker.Flagged ? kFlaggedMarkerColour : kMarkerColour, 1.5));
}

void ImageView::resizeEvent(QResizeEvent* event) {
  if (fitted_) ZoomToFit();
  QWidget::resizeEvent(event);
}

void ImageView::wheelEvent(QWheelEvent* event) {
  ZoomAround(std::pow(kZoomStep, event->angleDelta().y() / kWheelNotch), event->position());
  event->accept();
}

void ImageView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return QWidget::mousePressEvent(event);
  pressed_ = true;
  dragging_ = event->button() == Qt::MiddleButton;  // the middle button only ever drags
  pressedAt_ = event->position();
  offsetAtPress_ = offset_;
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
  if (pressed_) {
    const QPointF moved = event->position() - pressedAt_;
    dragging_ = dragging_ || moved.manhattanLength() >= QApplication::startDragDistance();
    if (dragging_) {
      offset_ = offsetAtPress_ + moved;
      fitted_ = false;
      update();
    }
  }
  const QPointF position = ImagePosition(event->position());
  const bool inside = position.x() >= 0.5 && position.y() >= 0.5 && position.x() < grey_.width() + 0.5 &&
                      position.y() < grey_.height() + 0.5;
  if (inside) {
    emit PointerMoved(position.x(), position.y());
  } else {
    emit PointerLeft();
  }
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && !dragging_ && event->button() == Qt::LeftButton;
  pressed_ = false;
  dragging_ = false;
  if (click && !grey_.isNull()) {
    const QPointF position = ImagePosition(event->position());
    emit Clicked(position.x(), position.y());
  }
}

void ImageView::leaveEvent(QEvent* event) {
  emit PointerLeft();
  QWidget::leaveEvent(event);
}

void ImageView::keyPressEvent(QKeyEvent* event) {
  const QPointF middle(width() / 2.0, height() / 2.0);
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: return ZoomAround(kZoomStep, middle);
    case Qt::Key_Minus: return ZoomAround(1 / kZoomStep, middle);
    case Qt::Key_F: return ZoomToFit();
    case Qt::Key_1: return ZoomToActualSize();
    case Qt::Key_Left: return PanBy({kPanStep * width(), 0});
    case Qt::Key_Right: return PanBy({-kPanStep * width(), 0});
    case Qt::Key_Up: return PanBy({0, kPanStep * height()});
    case Qt::Key_Down: return PanBy({0, -kPanStep * height()});
    default: QWidget::keyPressEvent(event);
  }
}

}  // namespace quorvel::qt
