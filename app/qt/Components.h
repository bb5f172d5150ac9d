#pragma once
// The three kinds of component the window is made of, under the names the
// window's code uses for them: T and the name of the kind (ComponentKind),
// which is how fQuorvel.h finds each field's class. On this toolkit each is
// the stock widget.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using TLabel = QLabel;
using TEdit = QLineEdit;
using TButton = QPushButton;

namespace quorvel::qt {

// The edit box of a result: a class of its own, so that a screen reader is
// told it is read-only from the moment it is made (Accessibility.cpp).
class ResultBox final : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;
};

}  // namespace quorvel::qt
