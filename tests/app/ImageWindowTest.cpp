// The image window on the offscreen platform, over a real main window: a
// synthetic FITS file of two stars at known positions opened as the user opens
// one (a drop, Ctrl+O and its dialog, or directly), clicks near both stars,
// what lands in the main window's boxes, Escape, a click on empty sky, the
// separation from catalogue positions, and a file that is no image.

#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <fstream>
#include <memory>
#include <optional>

#include "app/qt/CatalogueDialog.h"
#include "app/qt/ImageOpening.h"
#include "app/qt/ImageWindow.h"
#include "app/qt/TApplication.h"
#include "app/qt/fQuorvel.h"
#include "calc/NumberText.h"
#include "errors/Exception.h"
#include "tests/calc/DecimalMarkScope.h"
#include "tests/measure/FitsWriting.h"
#include "tests/measure/SyntheticSky.h"

using quorvel::qt::ImageWindow;
using quorvel::test::SyntheticStar;

namespace {

// The stars sit at fractional pixel positions, so a result rounded to a pixel centre would miss
// the 0.02-pixel tolerance below.
constexpr int kWidth = 320, kHeight = 240;
const SyntheticStar kStar1{80.37, 60.62, 3.5, quorvel::test::FluxForPeak(5000, 3.5)};
const SyntheticStar kStar2{250.12, 180.14, 3.5, quorvel::test::FluxForPeak(5000, 3.5)};

// The header's 9.0 pixel sizes are what the first test expects in the boxes; 3800 differs from the
// calculated length.
void WriteTwoStars(const std::string& path) {
  quorvel::test::SkySettings sky;
  sky.Width = kWidth;
  sky.Height = kHeight;
  const quorvel::measure::Image image = quorvel::test::MakeSky(sky, {kStar1, kStar2});
  quorvel::test::WriteFits(path, quorvel::test::FitsImage(FLOAT_IMG, {kWidth, kHeight},
                                                          {image.Pixels.begin(), image.Pixels.end()},
                                                          {{"XPIXSZ", 9.0}, {"YPIXSZ", 9.0}, {"FOCALLEN", 3800.0}}));
}

double Number(const TEdit* box) {
  QString text = box->text();
  text.replace(QLatin1Char(quorvel::DecimalMark), QLatin1Char('.'));
  return text.toDouble();
}

}  // namespace

class ImageWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, so every test opens the same file in the folder.
  void initTestCase() {
    file_ = QString::fromStdString(folder_.File("two-stars.fits"));
    WriteTwoStars(file_.toStdString());
  }

  // Each test starts from a '.' mark and a fresh main window that accepts images, shown so focus
  // and key events reach it.
  void init() {
    mark_.emplace('.');
    form_ = std::make_unique<TForm1>();
    quorvel::qt::AcceptImages(*form_);
    form_->show();
  }
  // The window goes before the mark is restored, the reverse of init.
  void cleanup() {
    form_.reset();
    mark_.reset();
  }

  // A whole 9.0 is written as "9", and the box counts as modified, as if the user had typed it.
  void theHeadersPixelSizeFillsTheBoxes() {
    ImageWindow& window = Open();
    QCOMPARE(form_->PixXe->text(), QStringLiteral("9"));
    QCOMPARE(form_->PixYe->text(), QStringLiteral("9"));
    QVERIFY(form_->PixXe->isModified());
    QVERIFY(window.isVisible());
  }

  // Clicks up to 2.5 pixels off still measure the star itself to within 0.02 pixel; star 2's box
  // stays empty until the second click.
  void clicksNearBothStarsFillTheirBoxesToAHundredthOfAPixel() {
    ImageWindow& window = Open();
    ClickNear(window, kStar1, 2, -1.5);
    QVERIFY(qAbs(Number(form_->X1e) - kStar1.X) <= 0.02);
    QVERIFY(qAbs(Number(form_->Y1e) - kStar1.Y) <= 0.02);
    QCOMPARE(form_->X2e->text(), QString());
    ClickNear(window, kStar2, -1, 2.5);
    QVERIFY(qAbs(Number(form_->X2e) - kStar2.X) <= 0.02);
    QVERIFY(qAbs(Number(form_->Y2e) - kStar2.Y) <= 0.02);
    QCOMPARE(form_->X1e->text().count(QLatin1Char('.')), 1);
    QCOMPARE(form_->X1e->text().section(QLatin1Char('.'), 1).size(), 2);  // two decimals
    // The cursor is put at the start, so the leading digits are the part in view.
    QCOMPARE(form_->X1e->cursorPosition(), 0);                            // the start in view
    QVERIFY(window.statusBar()->currentMessage().startsWith(QStringLiteral("Star 2: x ")));
  }

  void aThirdClickReplacesTheNearerStarAndEscapeStartsAgain() {
    ImageWindow& window = Open();
    ClickNear(window, kStar1, 0, 0);
    ClickNear(window, kStar2, 0, 0);
    // Emptying X2e first means only a write to star 2 can refill it.
    form_->X2e->clear();
    ClickNear(window, kStar2, 1, 1);
    QVERIFY2(!form_->X2e->text().isEmpty(), "the third click went to star 2, the nearer");
    QVERIFY(window.Stars().BothKnown());

    // Escape goes to the view, and clears both picks.
    QTest::keyClick(window.View(), Qt::Key_Escape);
    QVERIFY(!window.Stars().Star(0).has_value() && !window.Stars().Star(1).has_value());
    form_->X1e->clear();
    ClickNear(window, kStar2, 0, 0);
    QVERIFY2(qAbs(Number(form_->X1e) - kStar2.X) <= 0.02, "after Escape the next click is star 1 again");
  }

  void aClickOnEmptySkyChangesNothingAndSaysWhy() {
    ImageWindow& window = Open();
    ClickNear(window, kStar1, 0, 0);
    const QString x1 = form_->X1e->text();
    // (160,120) is the image's centre, far from both stars at (80,61) and (250,180).
    ClickAt(window, 160, 120);
    QVERIFY(window.statusBar()->currentMessage().startsWith(QStringLiteral("No star stands out of the noise")));
    QCOMPARE(form_->X1e->text(), x1);
    QVERIFY(!window.Stars().Star(1).has_value());
  }

  // This scope outlives Open and the click, replacing init's '.' for the whole test.
  void theUsersDecimalCommaInEveryBox() {
    const quorvel::test::DecimalMarkScope comma(',');
    ImageWindow& window = Open();
    ClickNear(window, kStar1, 0, 0);
    QVERIFY(form_->X1e->text().contains(QLatin1Char(',')));
    QVERIFY(!form_->X1e->text().contains(QLatin1Char('.')));
    QVERIFY(qAbs(Number(form_->X1e) - kStar1.X) <= 0.02);
  }

  // The drag must be accepted on enter, or the drop event never counts; afterwards the box still
  // holds no text.
  void aFileDroppedOnTheMainWindowOpens() {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(file_)});
    // Dropped on an edit box, which would otherwise take the file's name as
    // text.
    const QPoint inside = form_->Aperture->rect().center();
    QDragEnterEvent enter(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_->Aperture, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form_->Aperture, &drop);
    QVERIFY(form_->findChild<ImageWindow*>() != nullptr);
    QCOMPARE(form_->Aperture->text(), QString());
  }

  // The window must be active for Ctrl+O to reach it.
  void controlOAsksForAnImage() {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // The dialog runs modally inside keyClick, so its handling is queued beforehand and runs from
    // the dialog's own event loop.
    QTimer::singleShot(0, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      QVERIFY(dialog->nameFilters().join(QLatin1Char(' ')).contains(QStringLiteral("*.fits")));
      dialog->selectFile(file_);
      QMetaObject::invokeMethod(dialog, "accept");  // what its Open button does
    });
    QTest::keyClick(form_.get(), Qt::Key_O, Qt::ControlModifier);
    QVERIFY(form_->findChild<ImageWindow*>() != nullptr);
  }

  // The expected 2' 30" is exactly the declination difference, which holds only if both right
  // ascensions are the same: 10 h is 150 degrees.
  void theSeparationFromCataloguePositions() {
    quorvel::qt::CatalogueDialog dialog;
    const char* texts[] = {"10 00 00", "+20 00 00", "150", "+20 02 30"};
    for (int i = 0; i < 4; ++i) QTest::keyClicks(dialog.Box(i), QString::fromLatin1(texts[i]));
    QCOMPARE(dialog.Separation().Minutes, 2);
    QVERIFY(qAbs(dialog.Separation().Seconds - 30) < 0.005);
    // 25 h is past any right ascension, and a label says so.
    dialog.Box(0)->setText(QStringLiteral("25 00 00"));
    bool saysWhy = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
      saysWhy = saysWhy || label->text() == QStringLiteral("'25 00 00' is not a right ascension");
    QVERIFY(saysWhy);
  }

  void aFileThatIsNoImageSaysWhyAndOpensNothing() {
    const std::string text = folder_.File("notes.txt");
    std::ofstream(text) << "not an image\n";
    QVERIFY_THROWS_EXCEPTION(quorvel::EImageError, quorvel::qt::OpenImageWindow(QString::fromStdString(text), *form_));
    QVERIFY(form_->findChild<ImageWindow*>() == nullptr);
    // The second call repeats the failure only to read its message, the path followed by what this
    // program reads.
    try {
      quorvel::qt::OpenImageWindow(QString::fromStdString(text), *form_);
    } catch (const quorvel::EImageError& error) {
      QCOMPARE(QString::fromStdString(error.Message()),
               QString::fromStdString(text + ": not an image in any format this program reads"));
    }
  }

 private:
  // The resize and an event pass let the view lay out, so WidgetPosition maps image pixels to
  // where they are drawn.
  ImageWindow& Open() {
    quorvel::qt::OpenImageWindow(file_, *form_);
    auto* window = form_->findChild<ImageWindow*>();
    if (window == nullptr) qFatal("no image window opened");
    window->resize(800, 600);
    QTest::qWait(0);
    return *window;
  }

  // Clicks (dx, dy) image pixels off the star, as a user's click lands.
  void ClickNear(ImageWindow& window, const SyntheticStar& star, double dx, double dy) {
    ClickAt(window, star.X + dx, star.Y + dy);
  }

  void ClickAt(ImageWindow& window, double x, double y) {
    // toPoint rounds to a whole widget pixel, so a click lands within a fraction of an image pixel
    // of the target.
    const QPoint at = window.View()->WidgetPosition(x, y).toPoint();
    QTest::mouseClick(window.View(), Qt::LeftButton, Qt::NoModifier, at);
  }

  quorvel::test::TemporaryFolder folder_;
  QString file_;
  // Optional so each test's mark is made in init and dropped in cleanup.
  std::optional<quorvel::test::DecimalMarkScope> mark_;  // from init to cleanup
  std::unique_ptr<TForm1> form_;
};

int main(int argc, char** argv) {
  // The application object must exist before any widget the tests create.
  TApplication application(argc, argv);
  ImageWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ImageWindowTest.moc"
