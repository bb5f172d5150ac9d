#pragma once
// The three kinds of component the window is made of, under the names the
// window's code uses for them. On this toolkit each is the stock widget.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using TLabel = QLabel;
using TEdit = QLineEdit;
using TButton = QPushButton;
