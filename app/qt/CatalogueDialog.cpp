/*
 * A dialog of four position boxes that recomputes the separation on every keystroke. Each box's
 * textChanged runs Recompute, which disables OK, reads the boxes in order and re-enables OK only
 * when all four read. The result stays in separation_ for the caller to take after acceptance. The
 * constructor calls Recompute once, so the dialog opens with its prompt and with OK disabled.
 */
#include "app/qt/CatalogueDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "app/core/MeasuredTexts.h"
#include "app/qt/Text.h"
#include "errors/Exception.h"

namespace quorvel::qt {
namespace {

// These are in box order: even indices are right ascensions and odd ones are declinations, which
// Recompute's i % 2 relies on.
constexpr const char* kBoxCaptions[] = {"Star 1, right ascension", "Star 1, declination", "Star 2, right ascension",
                                        "Star 2, declination"};

}  // namespace

CatalogueDialog::CatalogueDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Separation from catalogue positions"));
  auto* layout = new QVBoxLayout(this);
  auto* explanation = new QLabel(QStringLiteral(
      "Right ascension in hours, minutes and seconds (20 30 45.2, 20h30m45.2s) or in degrees (307.688); declination "
      "in degrees, minutes and seconds (+40 15 12, -05\u00b003'07\") or in degrees (-5.052)."));
  explanation->setWordWrap(true);
  layout->addWidget(explanation);
  auto* form = new QFormLayout;
  for (int i = 0; i < 4; ++i) {
    boxes_[i] = new QLineEdit;
    form->addRow(QString::fromLatin1(kBoxCaptions[i]), boxes_[i]);
    connect(boxes_[i], &QLineEdit::textChanged, this, &CatalogueDialog::Recompute);
  }
  layout->addLayout(form);
  result_ = new QLabel;
  result_->setTextFormat(Qt::PlainText);
  result_->setWordWrap(true);
  layout->addWidget(result_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  Recompute();
}

// Says what is wrong with the first box that does not read, so that the user
// sees the reason as they type; with all four read, shows the separation as
// the main window's boxes will get it.
void CatalogueDialog::Recompute() {
  // OK is disabled first so that every early return leaves it off; separation_ keeps its last good
  // value until a new one is computed.
  ok_->setEnabled(false);
  double positions[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::string text = ToText(boxes_[i]->text());
    // A box of spaces counts as empty. Only the first failing box is reported, so if the first box
    // is valid and the second is blank, the text reads "Type both positions." whatever the later
    // boxes hold.
    if (text.find_first_not_of(' ') == std::string::npos) {
      result_->setText(QStringLiteral("Type both positions."));
      return;
    }
    try {
      positions[i] = i % 2 == 0 ? measure::ParseRightAscension(text) : measure::ParseDeclination(text);
    } catch (const EConvertError& error) {
      result_->setText(FromText(error.Message()));
      return;
    }
  }
  // The array order gives right ascension and declination of star 1, then of star 2, as
  // AngularSeparation is passed them.
  separation_ =
      measure::ToArcMinutesSeconds(measure::AngularSeparation(positions[0], positions[1], positions[2], positions[3]));
  // The same texts the main window's boxes receive, so what is shown here matches what OK hands
  // over.
  const SeparationTexts texts = SeparationBoxTexts(separation_);
  result_->setText(FromText("Separation: " + texts.Minutes + " arc minutes " + texts.Seconds + " arc seconds"));
  ok_->setEnabled(true);
}

}  // namespace quorvel::qt
