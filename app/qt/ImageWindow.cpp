/*
 * Builds the window for one image file that has already been read: an ImageView of its grey
 * rendering beside a panel of labels, plus a pointer readout kept in the status bar. A click on
 * the view goes to MeasureAt, which measures a star, places it in stars_ and types its centre into
 * the main form's boxes. ShowStars then refreshes the labels and markers and calls ShowSummary.
 * ShowSummary reads the form's separation and pixel-size boxes and is connected to their
 * textChanged, so it runs again whether the user or TypeInto changes them. MakePanel must run
 * before FillPixelSize and ShowStars, because it creates the labels they write.
 */
#include "app/qt/ImageWindow.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>
#include <string>
#include <vector>

#include "app/core/ImageSummary.h"
#include "app/core/MeasuredTexts.h"
#include "app/qt/CatalogueDialog.h"
#include "app/qt/ShowErrorBox.h"
#include "app/qt/TApplication.h"
#include "app/qt/Text.h"
#include "app/qt/fQuorvel.h"
#include "calc/NumberText.h"
#include "measure/DisplayStretch.h"
#include "measure/StarCentre.h"

namespace quorvel::qt {
namespace {

// The image window opens at this part of the screen.
constexpr double kScreenShare = 0.7;
// Values with a fraction under the pointer are shown to this many decimals.
constexpr int kValueDecimals = 3;
// How far off a star a click may land, in screen pixels: on an image shown
// smaller than one screen pixel per image pixel, that is several image pixels,
// and the star is looked for that far from the click.
constexpr double kClickScreenPixels = 4;

// The stretch is chosen from the pixels themselves. bytesPerLine is passed because QImage rows may
// be padded beyond Width bytes.
QImage Picture(const measure::ImageFile& file) {
  const measure::Image& image = file.Pixels;
  QImage grey(image.Width, image.Height, QImage::Format_Grayscale8);
  measure::RenderGrey(image, measure::ChooseDisplayStretch(image), file.Facts.FirstRowAtBottom, grey.bits(),
                      grey.bytesPerLine());
  return grey;
}

// A short name for converting std::string to QString through FromText.
QString Text(const std::string& text) { return FromText(text); }

// Writes a measured value into one of the main window's boxes as if the user
// had typed it, with the start of the text in view: the boxes are narrow, and
// a number's first digits say most.
void TypeInto(TEdit* box, const std::string& text) {
  box->setText(Text(text));
  // QLineEdit::setText clears the modified flag, so the flag is set again afterwards.
  box->setModified(true);
  box->setCursorPosition(0);
}

// A NaN pixel is shown as "blank". A whole value has no decimals, for example 12.0 gives "12"; any
// other value gets kValueDecimals.
std::string ValueText(float value) {
  if (std::isnan(value)) return "blank";
  return FormatFixed(static_cast<double>(value), 0, value == std::floor(value) ? 0 : kValueDecimals);
}

// index is zero-based and is shown from 1. Notes are joined in parentheses, for example "Star 2: x
// …, y … (saturated, at the edge)".
std::string StarText(int index, const measure::StarMeasurement& star) {
  std::string text =
      "Star " + std::to_string(index + 1) + ": x " + CoordinateText(star.X) + ", y " + CoordinateText(star.Y);
  std::vector<std::string> notes;
  if (star.Saturated) notes.push_back("saturated");
  if (star.AtEdge) notes.push_back("at the edge");
  if (!star.Fitted) notes.push_back("centroid only, no Gaussian fit");
  for (std::size_t i = 0; i < notes.size(); ++i) text += (i == 0 ? " (" : ", ") + notes[i];
  return notes.empty() ? text : text + ")";
}

// Peak signal-to-noise is shown with no decimals and FWHM with one.
std::string FoundText(int index, const measure::StarMeasurement& star) {
  return StarText(index, star) + "; peak " + FormatFixed(star.PeakSignalToNoise, 0, 0) + " sigma, FWHM " +
         FormatFixed(star.Fwhm, 0, 1) + " pixels";
}

std::string ConventionText(bool firstRowAtBottom) {
  return std::string("Positions count from 1.0, 1.0 at the centre of the first pixel, as FITS counts them: x to "
                     "the right, y ") +
         (firstRowAtBottom ? "up." : "down.");
}

}  // namespace

// Qt::Window makes this a top-level window that the form still owns and destroys. WA_DeleteOnClose
// frees it when the user closes it.
ImageWindow::ImageWindow(measure::ImageFile file, const QString& path, TForm1& form)
    : QMainWindow(&form, Qt::Window), file_(std::move(file)), form_(form) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" \u2013 ") + TitleOfApplication());
  view_ = new ImageView;
  view_->setAccessibleName(QStringLiteral("Image"));
  // The view receives the same orientation flag that Picture rendered with, so that its FITS
  // positions match the pixels.
  view_->SetImage(Picture(file_), file_.Facts.FirstRowAtBottom);
  auto* splitter = new QSplitter;
  splitter->addWidget(view_);
  splitter->addWidget(MakePanel());
  // The stretch factor gives any extra width to the image, not to the panel.
  splitter->setStretchFactor(0, 1);
  setCentralWidget(splitter);
  pointerLabel_ = new QLabel;
  statusBar()->addPermanentWidget(pointerLabel_);
  // A file of several images or planes: which one this is.
  if (!file_.Facts.Note.empty()) statusBar()->showMessage(Text("Shown from this file: " + file_.Facts.Note + "."));
  connect(view_, &ImageView::PointerMoved, this, &ImageWindow::ShowPointer);
  connect(view_, &ImageView::PointerLeft, pointerLabel_, &QLabel::clear);
  // The connection's context is this window, so it is dropped when the window is destroyed.
  connect(view_, &ImageView::Clicked, this, [this](double x, double y) { Guarded(*this, [&] { MeasureAt(x, y); }); });
  // The summary reads the boxes the calculation reads, so it follows them.
  for (TEdit* box : {form_.SepMine, form_.SepSece, form_.PixXe, form_.PixYe})
    connect(box, &QLineEdit::textChanged, this, &ImageWindow::ShowSummary);
  // FillPixelSize may type into the pixel-size boxes, which calls ShowSummary through textChanged,
  // so the summary label must already exist.
  FillPixelSize();
  ShowStars();
  // Opens at kScreenShare of the free screen area, for example 1920 x 1040 gives 1344 x 728. If
  // the form has no screen, the size is left as it is.
  if (const QScreen* screen = form_.screen()) resize(screen->availableSize() * kScreenShare);
  // With focus on the view, its keys work at once. Keys it does not handle, such as Escape, are
  // ignored there and pass up to this window.
  view_->setFocus();
}

QWidget* ImageWindow::MakePanel() {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  // Plain text keeps text taken from the file from being read as markup.
  const auto addLabel = [layout](const std::string& text = {}) {
    auto* label = new QLabel(Text(text));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    return label;
  };
  addLabel(ConventionText(file_.Facts.FirstRowAtBottom));
  // One empty label for each star; ShowStars fills them in.
  for (QLabel*& label : starLabels_) label = addLabel();
  pixelSizeLabel_ = addLabel();
  summaryLabel_ = addLabel();
  auto* catalogue = new QPushButton(QStringLiteral("Separation from catalogue positions\u2026"));
  connect(catalogue, &QPushButton::clicked, this, [this] { Guarded(*this, [this] { OpenCatalogueDialog(); }); });
  layout->addWidget(catalogue);
  layout->addStretch();
  addLabel("Click a star to measure it: the first is star 1, the second star 2, a further one replaces the "
           "nearer. Escape: start again. Wheel, + and -: zoom; F: fit; 1: one screen pixel per image pixel; "
           "drag or arrow keys: move.");
  panel->setMinimumWidth(fontMetrics().averageCharWidth() * 36);
  return panel;
}

// Under the FITS convention, pixel 0 spans 0.5 to 1.5, so floor(x - 0.5) gives the column. For
// example, x 1.49 is column 0 and x 1.5 is column 1.
void ImageWindow::ShowPointer(double x, double y) {
  const measure::Image& image = file_.Pixels;
  const int column = static_cast<int>(std::floor(x - 0.5));
  const int row = static_cast<int>(std::floor(y - 0.5));
  if (column < 0 || row < 0 || column >= image.Width || row >= image.Height) return pointerLabel_->clear();
  pointerLabel_->setText(
      Text("x " + CoordinateText(x) + ", y " + CoordinateText(y) + ": " + ValueText(image.At(column, row))));
}

void ImageWindow::MeasureAt(double x, double y) {
  // The search radius is four screen pixels converted to image pixels: at zoom 0.25 it is 16
  // pixels, at zoom 4 it is 1.
  const measure::StarMeasurement star = measure::MeasureStar(file_.Pixels, x, y, kClickScreenPixels / view_->Zoom());
  // When no star is found, the status bar shows the reason and the stars and boxes stay as they
  // were.
  if (!star.Found) {
    statusBar()->showMessage(Text(star.Why));
    return;
  }
  // Index 0 fills the star-1 boxes; any other index fills the star-2 boxes.
  const int index = stars_.Place(star);
  TypeInto(index == 0 ? form_.X1e : form_.X2e, CoordinateText(star.X));
  TypeInto(index == 0 ? form_.Y1e : form_.Y2e, CoordinateText(star.Y));
  statusBar()->showMessage(Text(FoundText(index, star)));
  ShowStars();
}

void ImageWindow::ForgetStars() {
  stars_.Clear();
  statusBar()->showMessage(QStringLiteral("Both stars forgotten: the next click measures star 1."));
  ShowStars();
}

void ImageWindow::FillPixelSize() {
  const measure::ImageFacts& facts = file_.Facts;
  // Both sizes must be present; if only one is known, neither is typed.
  if (!facts.PixelWidth || !facts.PixelHeight) {
    pixelSizeLabel_->setText(QStringLiteral("Pixel size: not in the file; type it in the main window."));
    return;
  }
  // The texts are made once so that the boxes and the label show the same strings.
  const std::string width = PixelSizeText(*facts.PixelWidth);
  const std::string height = PixelSizeText(*facts.PixelHeight);
  TypeInto(form_.PixXe, width);
  TypeInto(form_.PixYe, height);
  pixelSizeLabel_->setText(
      Text("Pixel size: " + width + " x " + height + " micrometres, from " + facts.PixelSizeSource + " in the file."));
}

void ImageWindow::OpenCatalogueDialog() {
  // The dialog is modal and lives on the stack; the boxes change only if the user accepts it.
  CatalogueDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  const SeparationTexts separation = SeparationBoxTexts(dialog.Separation());
  TypeInto(form_.SepMine, separation.Minutes);
  TypeInto(form_.SepSece, separation.Seconds);
}

void ImageWindow::ShowStars() {
  std::vector<ImageView::Marker> markers;
  for (int i = 0; i < StarPicks::kStarCount; ++i) {
    const auto& star = stars_.Star(i);
    starLabels_[i]->setText(star ? Text(StarText(i, *star)) : QStringLiteral("Star %1: not measured yet").arg(i + 1));
    // Markers are labelled from 1 and flagged when the star is saturated or at the edge.
    if (star) markers.push_back({star->X, star->Y, QString::number(i + 1), star->Saturated || star->AtEdge});
  }
  view_->SetMarkers(std::move(markers));
  ShowSummary();
}

void ImageWindow::ShowSummary() {
  // The boxes are read as they stand, whether the user typed them or TypeInto did.
  const std::string minutes = ToText(form_.SepMine->text());
  const std::string seconds = ToText(form_.SepSece->text());
  const std::string pixelWidth = ToText(form_.PixXe->text());
  const std::string pixelHeight = ToText(form_.PixYe->text());
  const std::vector<std::string> lines = ImageSummaryLines({
      .Stars = &stars_,
      .Width = file_.Pixels.Width,
      .Height = file_.Pixels.Height,
      .SeparationMinutes = minutes,
      .SeparationSeconds = seconds,
      .PixelWidth = pixelWidth,
      .PixelHeight = pixelHeight,
      .RecordedFocalLength = file_.Facts.FocalLength,
  });
  std::string text;
  // The lines are joined with newlines, with none before the first.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  summaryLabel_->setText(Text(text));
}

void ImageWindow::keyPressEvent(QKeyEvent* event) {
  // Escape reaches this window both directly and when the view ignores it.
  if (event->key() == Qt::Key_Escape) return ForgetStars();
  QMainWindow::keyPressEvent(event);
}

}  // namespace quorvel::qt
