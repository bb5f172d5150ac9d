// The main window on the offscreen platform: focus, keys, Calculate end to
// end, the error box, placement, rescaling, the result boxes and a window that
// cannot be built.
//
// The executable is called WINDOWTESTS.QT so that the title rule shows in
// every error box: "Windowtests", not the window's caption.

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "BoxWatcher.h"
#include "app/core/Placement.h"
#include "app/core/TFORM1.h"
#include "app/qt/ModalBox.h"
#include "app/qt/ShowErrorBox.h"
#include "app/qt/TApplication.h"
#include "app/qt/Text.h"
#include "app/qt/fQuorvel.h"
#include "calc/NumberText.h"
#include "errors/Exception.h"
#include "tests/PlainCase.h"
#include "tests/calc/DecimalMarkScope.h"

using quorvel::form::TFORM1;

namespace {

// Every error box caption in these tests is compared with this application title, never with the
// window's caption "Quorvel".
const QString kTitle = QStringLiteral("Windowtests");

// The expected results are converted with the same FromText the program uses, so a comparison with
// a box's text is exact.
const QString kPlainFocalLength = quorvel::qt::FromText(quorvel::test::kPlainFocalLength);
const QString kPlainRatio = quorvel::qt::FromText(quorvel::test::kPlainRatio);

// Types the plain case (tests/PlainCase.h) into the boxes, in tab order.
void TypePlainCase(TForm1& form) {
  // The static_assert ties this array to the plain case's inputs: a box or an input added on one
  // side alone stops the build.
  TEdit* const boxes[] = {form.Aperture, form.X1e,     form.Y1e,   form.X2e,  form.Y2e,
                          form.SepMine,  form.SepSece, form.PixXe, form.PixYe};
  static_assert(std::size(boxes) == quorvel::test::kPlainInputs.size());
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    // keyClicks appends to whatever the box holds, so each box is emptied first, or the typed
    // number would follow the old text.
    boxes[i]->clear();
    QTest::keyClicks(boxes[i], quorvel::qt::FromText(quorvel::test::kPlainInputs[i]));
  }
}

// Looks the box up by its object name; a name from a data row that matches no box gives nullptr,
// which the caller checks before use.
TEdit* BoxNamed(TForm1& form, const QString& name) { return form.findChild<TEdit*>(name); }

// A megabyte pasted into a box: laid out whole, a run with nowhere to break a
// line costs the square of its length; one with spaces does not.
void HugeTexts() {
  QTest::addColumn<QString>("typed");
  // 1 << 20 is 1048576 characters; the worded row repeats its 12 characters 87381 times, 1048572
  // characters, just under the megabyte.
  constexpr int kMegabyte = 1 << 20;
  QTest::newRow("1 MB without a space") << QString(kMegabyte, QLatin1Char('9'));
  QTest::newRow("1 MB of words") << QStringLiteral("12345 67890 ").repeated(kMegabyte / 12);
}

}  // namespace

// Every slot runs between init and cleanup, so each test starts with a newly built, shown and
// active window and a decimal mark of '.'.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The mark is fixed before the form is built, so parsing and results do not depend on the
    // locale of the machine running the tests.
    mark_.emplace('.');
    form_ = std::make_unique<TForm1>();
    form_->show();
    form_->activateWindow();
    // Focus and key tests depend on the window being active; without this wait the first key could
    // reach no widget.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  void cleanup() {
    // Undoes init in reverse: the form goes while the decimal mark is still set, then the mark
    // scope ends.
    form_.reset();
    mark_.reset();
  }

  void formIsTheGlobalWhileItLives() {
    // Building a TForm1 makes it the global Form1, and destroying it sets Form1 back to nullptr.
    QCOMPARE(Form1, form_.get());
    form_.reset();
    QCOMPARE(Form1, nullptr);
  }

  void firstFocusIsInX1e() { QCOMPARE(QApplication::focusWidget(), form_->X1e); }

  void tabCyclesThroughInputsAndCalculateSelectingTheText() {
    // Every box gets the same text so that each one Tab reaches can be checked for having selected
    // all of it.
    for (TEdit* box : form_->findChildren<TEdit*>()) box->setText(QStringLiteral("12"));
    // The order starts at X1e, where the focus begins, runs through Button1 to Aperture and wraps
    // round to X1e again.
    const std::vector<QWidget*> forward{form_->X1e,     form_->Y1e,      form_->X2e,   form_->Y2e,
                                        form_->SepMine, form_->SepSece,  form_->PixXe, form_->PixYe,
                                        form_->Button1, form_->Aperture, form_->X1e};
    for (std::size_t i = 1; i < forward.size(); ++i) {
      // Focus moves from whatever widget has it, so each step depends on the previous one having
      // landed where expected.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), forward[i]);
      // qobject_cast returns nullptr for Button1, which has no text to select, so the check is
      // skipped there.
      if (auto* box = qobject_cast<TEdit*>(forward[i])) QCOMPARE(box->selectedText(), QStringLiteral("12"));
    }
    // Shift+Tab walks the same list back from the last entry to the first, checking each widget it
    // lands on.
    for (std::size_t i = forward.size() - 1; i > 0; --i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget(), forward[i - 1]);
      if (auto* box = qobject_cast<TEdit*>(forward[i - 1])) QCOMPARE(box->selectedText(), QStringLiteral("12"));
    }
  }

  void enterRunsOnlyAFocusedCalculateAndEscapeDoesNothing() {
    TypePlainCase(*form_);
    form_->X1e->setFocus();
    // Neither Return nor Enter in an input box runs Calculate, and Escape does not close the
    // window: the results stay empty and the window stays up.
    QTest::keyClick(form_->X1e, Qt::Key_Return);
    QTest::keyClick(form_->X1e, Qt::Key_Enter);
    QTest::keyClick(form_->X1e, Qt::Key_Escape);
    QCOMPARE(form_->FocalLength->text(), QString());
    QVERIFY(form_->isVisible());

    form_->Button1->setFocus();
    QTest::keyClick(form_->Button1, Qt::Key_Escape);
    QCOMPARE(form_->FocalLength->text(), QString());
    // Only with the focus on Button1 does Return press it, and Escape there does nothing either.
    QTest::keyClick(form_->Button1, Qt::Key_Return);
    QCOMPARE(form_->FocalLength->text(), kPlainFocalLength);
  }

  void inputBoxesTakeTextOfAnyLength() {
    // Far past Qt's default limit: the box keeps all of it, and Calculate
    // reports the text as typed.
    const QString longText(40000, QLatin1Char('1'));
    QApplication::clipboard()->setText(longText);
    form_->X1e->setFocus();
    QTest::keySequence(form_->X1e, QKeySequence::Paste);
    QCOMPARE(form_->X1e->text().size(), longText.size());
  }

  void calculateShowsThePlainCase() {
    TypePlainCase(*form_);
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    QCOMPARE(form_->FocalLength->text(), kPlainFocalLength);
    QCOMPARE(form_->Ratio->text(), kPlainRatio);
  }

  void failedCalculateKeepsResultsAndShowsTheMessage_data() {
    QTest::addColumn<QStringList>("edits");  // "box=text"
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << QStringList{"X1e=abc"} << "'abc' is not a valid floating point value.";
    QTest::newRow("untrimmed tab") << QStringList{"PixYe=9\t"} << "'9\t' is not a valid floating point value.";
    QTest::newRow("zero aperture") << QStringList{"Aperture=0"} << "Floating point division by zero.";
    QTest::newRow("nothing over nothing")
        << QStringList{"X2e=100", "Y2e=100", "SepMine=0", "SepSece=0"} << "Invalid floating point operation.";
    QTest::newRow("beyond a double") << QStringList{"X2e=1e400"} << "Floating point overflow.";
    QTest::newRow("markup typed") << QStringList{"X1e=<i>5"} << "'<i>5' is not a valid floating point value.";
    QTest::newRow("entity typed") << QStringList{"X1e=&lt;5"} << "'&lt;5' is not a valid floating point value.";
  }
  void failedCalculateKeepsResultsAndShowsTheMessage() {
    QFETCH(QStringList, edits);
    QFETCH(QString, message);
    // A first good Calculate fills the results, so the test can see that a failed one leaves them
    // as they were.
    TypePlainCase(*form_);
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    for (const QString& edit : edits) {
      // Each edit is "box=text": the part before the first '=' names the box, and everything after
      // it is the new text.
      TEdit* box = BoxNamed(*form_, edit.section('=', 0, 0));
      QVERIFY(box != nullptr);
      box->setText(edit.section('=', 1));
    }
    form_->Button1->setFocus();

    BoxWatcher watcher;
    QTest::keyClick(form_->Button1, Qt::Key_Return);

    QCOMPARE(watcher.Seen().size(), 1u);
    const BoxWatcher::Box& box = watcher.Seen().front();
    // The markup and entity rows must come back as typed: the box shows the text literally and
    // does not render it.
    QCOMPARE(box.text, message);
    QCOMPARE(box.readAs, message);
    QCOMPARE(box.caption, kTitle);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(box.okIsTheButton);
    QVERIFY(box.applicationModal);
    QCOMPARE(form_->FocalLength->text(), kPlainFocalLength);
    QCOMPARE(form_->Ratio->text(), kPlainRatio);
    // Back where the user was.
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    QCOMPARE(QApplication::focusWidget(), form_->Button1);
  }

  // The boxes hold any length of text (they set no limit), and an error
  // quotes it whole: its box comes up and goes again at once, however long
  // the text and whether or not it has spaces to break lines at.
  void errorBoxOfAHugeTextComesAndGoesAtOnce_data() { HugeTexts(); }
  void errorBoxOfAHugeTextComesAndGoesAtOnce() {
    QFETCH(QString, typed);
    TypePlainCase(*form_);
    form_->X1e->setText(typed);
    form_->Button1->setFocus();

    BoxWatcher watcher;
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(form_->Button1, Qt::Key_Return);
    // The whole time from the key press to the box being gone; the watcher's upAfterMs splits it
    // into coming up and going.
    const qint64 upAndGoneMs = clock.elapsed();

    QCOMPARE(watcher.Seen().size(), 1u);
    const QString message = QStringLiteral("'%1' is not a valid floating point value.").arg(typed);
    QCOMPARE(watcher.Seen().front().text, message);
    const qint64 upMs = watcher.Seen().front().upAfterMs;
    qInfo("from Calculate, the box was up after %lld ms and gone %lld ms later", upMs, upAndGoneMs - upMs);
    // Generous: the calculation reads the megabyte first, and the sanitizers
    // and a busy machine slow everything down.
    QVERIFY2(upMs < 15000, qPrintable(QStringLiteral("up after %1 ms").arg(upMs)));
    QVERIFY2(upAndGoneMs - upMs < 5000, qPrintable(QStringLiteral("gone %1 ms later").arg(upAndGoneMs - upMs)));
  }

  // The box's own part of that: made and shown.
  void hugeTextIsLaidOutAtOnce_data() { HugeTexts(); }
  void hugeTextIsLaidOutAtOnce() {
    QFETCH(QString, typed);
    QElapsedTimer clock;
    clock.start();
    QMessageBox box;
    // PrepareBox alone, without a calculation, is timed from a fresh QMessageBox until the box is
    // exposed.
    quorvel::qt::PrepareBox(box, typed);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const qint64 shownMs = clock.elapsed();
    qInfo("the box was made and shown in %lld ms", shownMs);
    QVERIFY2(shownMs < 2000, qPrintable(QStringLiteral("shown in %1 ms").arg(shownMs)));
  }

  // However the area of a long text breaks it into lines, what is selected
  // and copied from it is exactly the text.
  void longTextIsCopiedExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("a run without a space, long enough to be cut") << QString(20000, QLatin1Char('9'));
    QTest::newRow("words, long enough to be cut after a space") << QStringLiteral("12345 67890 ").repeated(7000);
    // Mixes \r\n, \n, \r and U+2029 with runs of 9000 characters, so the copy must keep every line
    // ending and join no wrapped line.
    QTest::newRow("line breaks of its own, of each kind, among long runs")
        << QStringLiteral("a\r\nb\nc\rd\u2029\n\n%1\r\n%1 %1\n").arg(QString(9000, QLatin1Char('8')));
    QTest::newRow("many short lines") << QStringLiteral("line\n").repeated(500);
  }
  void longTextIsCopiedExactly() {
    QFETCH(QString, text);
    QMessageBox box;
    quorvel::qt::PrepareBox(box, text);
    box.show();
    // The test depends on PrepareBox putting the text in a QPlainTextEdit with this object name;
    // without it the copy cannot be checked.
    auto* area = box.findChild<QPlainTextEdit*>(QStringLiteral("quorvel_msgbox_text"));
    QVERIFY(area != nullptr);
    area->selectAll();
    area->copy();
    QCOMPARE(QApplication::clipboard()->text(), text);
  }

  // The box belongs to the window whose action failed even when another
  // window is active, or none is.
  void errorBoxIsADialogOfTheWindowWhoseActionFailed() {
    // Another window takes activation, so the error box cannot simply follow the active window;
    // its parent must still be the form.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    form_->X1e->setText(QStringLiteral("abc"));
    BoxWatcher watcher;
    // A direct click, not a key, since the form is not the active window and would not receive
    // keys.
    form_->Button1->click();
    QCOMPARE(watcher.Seen().size(), 1u);
    QCOMPARE(watcher.Seen().front().parentWindow, form_.get());
  }

  void errorBoxAppliesTheFullStopRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // clang-format off
    QTest::newRow("letter") << "Camera not found" << "Camera not found.";
    QTest::newRow("colon") << "Reason:" << "Reason:.";
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("exclamation") << "Stop!" << "Stop!";
    QTest::newRow("bracket") << "(none)" << "(none)";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("a tag") << "Missing <address> entry" << "Missing <address> entry.";
    QTest::newRow("markup") << "Shutter <font color=#ff0000>jammed</font>" << "Shutter <font color=#ff0000>jammed</font>.";
    // clang-format on
  }
  void errorBoxAppliesTheFullStopRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    BoxWatcher watcher;
    // Guarded runs the lambda for the form, and the message of the Exception it throws is what the
    // box must show.
    Guarded(*form_, [&] { throw quorvel::Exception(message.toStdString()); });
    QCOMPARE(watcher.Seen().size(), 1u);
    QCOMPARE(watcher.Seen().front().text, shown);
    QCOMPARE(watcher.Seen().front().readAs, shown);
    QCOMPARE(watcher.Seen().front().caption, kTitle);
  }

  void silentErrorShowsNothing() {
    struct ECancelled : quorvel::EAbort {};
    BoxWatcher watcher;
    // EAbort and any class derived from it, such as the local ECancelled, are silent.
    Guarded(*form_, [] { throw quorvel::EAbort(); });
    Guarded(*form_, [] { throw ECancelled(); });
    // Waits so that a box that opens later would still be counted before the watcher is asked.
    QTest::qWait(30);
    QCOMPARE(watcher.Seen().size(), 0u);
  }

  void firstShowCentresOnTheDesktopOnlyOnce() {
    const QSize desktop = form_->screen()->virtualSize();
    // On the 800x800 screen the 350x262 window is placed at (800-350)/2 = 225 and (800-262)/2 =
    // 269.
    QCOMPARE(desktop, QSize(800, 800));  // the offscreen platform's one screen
    QCOMPARE(form_->frameGeometry(), QRect(225, 269, 350, 262));
    form_->move(10, 20);
    form_->hide();
    form_->show();
    // After a move, hiding and showing again keeps the moved position: the centring is done only
    // on the first show.
    QCOMPARE(form_->pos(), QPoint(10, 20));
  }

  void designedLayoutAtNinetySixPixelsPerInch() {
    // DejaVu stands in for Tahoma, and its "0" is 13 pixels high at 11: as
    // designed, so nothing moves.
    QCOMPARE(form_->font().pixelSize(), 11);
    QCOMPARE(QFontMetrics(form_->font()).size(Qt::TextSingleLine, QStringLiteral("0")).height(), 13);
    QCOMPARE(form_->X1e->geometry(), QRect(186, 36, 40, 21));
    QCOMPARE(form_->Button1->geometry(), QRect(134, 145, 75, 25));
    QCOMPARE(form_->Label14->pos(), QPoint(46, 182));
    QCOMPARE(form_->Button1->font().pixelSize(), 11);
    QVERIFY(form_->Button1->font().bold());
    QVERIFY(!form_->Label1->font().bold());
  }

  void layoutGrowsWithTheScreensPixelsPerInch() {
    form_.reset();
    // The form for 96 pixels per inch is destroyed first, so the one built for 120 is the only
    // TForm1 alive.
    TForm1 large(TFORM1, 120);
    // Font -11 at 120/96 is -13.75, rounded away from zero to 14 pixels.
    QCOMPARE(large.font().pixelSize(), 14);
    const int measured = QFontMetrics(large.font()).size(Qt::TextSingleLine, QStringLiteral("0")).height();
    QVERIFY(measured > 13);
    // The expected values use the same MulDiv rounding and the same ratio, measured over the
    // designed 13, that the layout uses.
    const auto scaled = [&](int value) { return quorvel::form::MulDiv(value, measured, 13); };
    QCOMPARE(large.X1e->geometry(), QRect(scaled(186), scaled(36), scaled(40), scaled(21)));
    QCOMPARE(large.Label2->pos(), QPoint(scaled(42), scaled(40)));
    QCOMPARE(large.Button1->font().pixelSize(), scaled(11));
    // The window's client area grows with its layout, which is therefore all
    // in view; the platform's frame stays as it is.
    large.show();
    const QMargins frame = large.windowHandle()->frameMargins();
    // Only the client area inside the platform's frame margins is scaled; the margins themselves
    // are not.
    const QSize client = QSize(350, 262).shrunkBy(frame);
    QCOMPARE(large.size(), QSize(scaled(client.width()), scaled(client.height())));
    QVERIFY(!large.horizontalScrollBar()->isVisible());
    QVERIFY(!large.verticalScrollBar()->isVisible());
  }

  void resultBoxesCanBeSelectedAndCopiedButNotChanged() {
    TypePlainCase(*form_);
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    for (TEdit* box : {form_->FocalLength, form_->Ratio}) {
      QVERIFY(box->isReadOnly());
      // Result boxes are read-only and have a grey base; input boxes keep the application
      // palette's base, checked after the loop.
      QCOMPARE(box->palette().color(QPalette::Base), QColor(206, 206, 206));
      const QString result = box->text();
      QTest::mouseClick(box, Qt::LeftButton);
      QCOMPARE(QApplication::focusWidget(), box);
      QTest::keyClicks(box, QStringLiteral("99"));
      // Typing and Backspace leave a read-only box unchanged, while the click still gives it the
      // focus so it can be selected and copied.
      QTest::keyClick(box, Qt::Key_Backspace);
      QCOMPARE(box->text(), result);
      QTest::keySequence(box, QKeySequence::SelectAll);
      QTest::keySequence(box, QKeySequence::Copy);
      QCOMPARE(QApplication::clipboard()->text(), result);
    }
    QCOMPARE(form_->X1e->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  }

  void scrollBarsAppearOnlyWhenTheWindowIsSmallerThanItsContents() {
    QVERIFY(!form_->horizontalScrollBar()->isVisible());
    QVERIFY(!form_->verticalScrollBar()->isVisible());
    // 200x150 is smaller than the 350x262 design in both directions, so both scroll bars must come
    // up; they appear after layout, hence the polling.
    form_->resize(200, 150);
    QTRY_VERIFY(form_->horizontalScrollBar()->isVisible());
    QVERIFY(form_->verticalScrollBar()->isVisible());
    // The contents are scrolled, not squeezed: X1e keeps its designed position.
    QCOMPARE(form_->X1e->pos(), QPoint(186, 36));
  }

  void hiddenButtonIsNeverShownButKeepsItsHandler() {
    QVERIFY(form_->Button2->isHidden());
    QCOMPARE(form_->Button2->text(), QStringLiteral("Button2"));
    QSignalSpy clicked(form_->Button2, &QPushButton::clicked);
    BoxWatcher watcher;       // no driver here: the camera link's error comes up
    // click() emits clicked and runs the handler even though the button is hidden.
    form_->Button2->click();  // only code can do this
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(watcher.Seen().size(), std::size_t{1});
    QCOMPARE(watcher.Seen().front().caption, kTitle);
  }

  void boxesCarryTheirLabelsAsAccessibleNames() {
    const std::pair<TEdit*, const char*> cases[] = {
        {form_->Y1e, "Star 1 pixel coordinates Y"},
        {form_->SepSece, "Separation of Stars Sec"},
        {form_->FocalLength, "Equivalent Focal Length (mm)"},
    };
    for (const auto& [box, name] : cases) {
      // Each box's accessible name must be the text of its label, so a screen reader announces
      // what the box is for.
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
      QVERIFY(accessible != nullptr);
      QCOMPARE(accessible->text(QAccessible::Name), QString::fromLatin1(name));
    }
  }

  void windowCaptionAndIcon() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Quorvel"));
    // The window's caption and the application title differ; error boxes use the application
    // title.
    QCOMPARE(Application->Title(), kTitle);
    QVERIFY(!form_->windowIcon().isNull());
    // One 32 by 32 image: asked for more, it does not grow.
    QCOMPARE(Application->windowIcon().actualSize(QSize(64, 64)), QSize(32, 32));
  }

  void regionalSettingsChangeReloadsTheDecimalMark() {
    const QByteArray saved = qgetenv("LC_ALL");
    // LC_ALL is changed and a LocaleChange event sent to the application; the handler must then
    // read ',' as the decimal mark.
    qputenv("LC_ALL", "de_DE.UTF-8");
    QEvent changed(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &changed);
    QCOMPARE(quorvel::DecimalMark, ',');
    TypePlainCase(*form_);
    form_->PixXe->setText(QStringLiteral("8,5"));
    form_->PixYe->setText(QStringLiteral("9,5"));
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    // With ',' in force, both the inputs and the result are written with a comma.
    QCOMPARE(form_->Ratio->text(), QStringLiteral("30,9"));

    qputenv("LC_ALL", "C");
    QEvent back(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &back);
    QCOMPARE(quorvel::DecimalMark, '.');
    // isNull tells an unset variable from an empty one, so LC_ALL is restored exactly as it was
    // before the test.
    saved.isNull() ? qunsetenv("LC_ALL") : qputenv("LC_ALL", saved);
  }

  void descriptionThatDoesNotFitTheClassIsRefused_data() {
    QTest::addColumn<int>("defect");
    QTest::newRow("unknown component") << 0;
    QTest::newRow("component of another kind") << 1;
    QTest::newRow("component twice") << 2;
    QTest::newRow("unknown handler") << 3;
    QTest::newRow("unknown active control") << 4;
  }
  void descriptionThatDoesNotFitTheClassIsRefused() {
    QFETCH(int, defect);
    form_.reset();
    auto broken = TFORM1;
    // Each defect changes one entry of a copy of the description; the indexes refer to entries of
    // TFORM1.
    switch (defect) {
      case 0: broken.Components[0].Name = "Label99"; break;
      case 1: broken.Components[15].Kind = quorvel::form::ComponentKind::Label; break;
      // Renaming component 27 to Button1 gives two components the same name.
      case 2: broken.Components[27].Name = "Button1"; break;
      case 3: broken.Components[24].OnClick = "Button1Clik"; break;
      case 4: broken.Window.ActiveControl = "Label1"; break;
    }
    // Building from a description that does not fit the class throws EReadError, and no half-built
    // form is left behind as Form1.
    QVERIFY_THROWS_EXCEPTION(quorvel::EReadError, TForm1{broken});
    QCOMPARE(Form1, nullptr);
  }

 private:
  // Made in init and ended in cleanup, so the decimal mark is fixed for the whole of each test.
  std::optional<quorvel::test::DecimalMarkScope> mark_;  // from init to cleanup
  std::unique_ptr<TForm1> form_;
};

int main(int argc, char** argv) {
  // The TApplication is made before any widget, and it handles Qt's own options in argc and argv
  // before qExec reads its own.
  TApplication application(argc, argv);
  WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "WindowTest.moc"
