#pragma once
// The separation of two stars from their catalogue positions: right ascension
// and declination of each, in any of the forms measure/Sky.h reads. The
// separation is shown as it is typed; OK, once all four positions read,
// hands it to the caller.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "measure/Sky.h"

namespace quorvel::qt {

class CatalogueDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CatalogueDialog(QWidget* parent = nullptr);

  // The separation of the positions typed; valid once the dialog is accepted.
  measure::ArcMinutesSeconds Separation() const { return separation_; }

  // The four boxes, in the order of the form: right ascension and declination
  // of star 1, then of star 2.
  QLineEdit* Box(int index) const { return boxes_[index]; }

 private:
  void Recompute();

  QLineEdit* boxes_[4] = {};
  QLabel* result_ = nullptr;
  QPushButton* ok_ = nullptr;
  measure::ArcMinutesSeconds separation_;
};

}  // namespace quorvel::qt
