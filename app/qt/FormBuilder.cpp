#include "app/qt/FormBuilder.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/core/AccessibleNames.h"
#include "app/qt/Components.h"
#include "app/qt/Text.h"

namespace quorvel::qt {

namespace {

// Where the named face is not installed (Tahoma, on most Linux systems), the
// one whose widths come closest to it, so that labels sized to their captions
// end where the layout expects: plain DejaVu Sans, what fontconfig would pick,
// is about 15% wider and runs "Separation of Stars" into "Min".
const QString kStandInFamily = QStringLiteral("DejaVu Sans Condensed");

// A height below zero is the character height, which is what Qt calls the
// pixel size; a height above zero would include the internal leading, which
// this window's fonts never use.
QFont FontOf(std::string_view name, int height, bool bold) {
  QFont font;
  font.setFamilies({FromText(name), kStandInFamily});
  font.setPixelSize(std::max(1, std::abs(height)));
  font.setBold(bold);
  return font;
}

QRect Placed(const form::Bounds& bounds, const form::LayoutScale& scale) {
  const form::Bounds scaled = scale.Apply(bounds);
  return QRect(scaled.Left, scaled.Top, scaled.Width, scaled.Height);
}

QColor ColorOf(form::Color color) { return QColor(color.Red(), color.Green(), color.Blue()); }

QWidget* CreateLabel(const form::Component& component, const ScreenLayout& layout, QWidget* parent) {
  auto* label = new QLabel(FromText(component.Caption), parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Sized to its caption from its designed top-left corner.
  label->move(Placed(component.Bounds, layout.Scale).topLeft());
  label->adjustSize();
  return label;
}

QWidget* CreateEdit(const form::Component& component, std::span<const form::Component> siblings,
                    const ScreenLayout& layout, QWidget* parent) {
  auto* edit = component.ReadOnly ? new ResultBox(parent) : new QLineEdit(parent);
  edit->setGeometry(Placed(component.Bounds, layout.Scale));
  // No limit of the box's own on what can be typed or pasted (Qt's default
  // stops at 32767 characters).
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setReadOnly(component.ReadOnly);
  // Not a tab stop, but a click still gives it the focus so its text can be
  // selected and copied.
  edit->setFocusPolicy(component.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  if (component.ComponentColor != form::clWindow) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, ColorOf(component.ComponentColor));
    edit->setPalette(palette);
  }
  edit->setAccessibleName(FromText(form::AccessibleNameOf(siblings, component.Name)));
  return edit;
}

QWidget* CreateButton(const form::Component& component, const ScreenLayout& layout, QWidget* parent) {
  auto* button = new QPushButton(FromText(component.Caption), parent);
  button->setGeometry(Placed(component.Bounds, layout.Scale));
  // Enter presses the button that has the focus and no other: no button is
  // the window's default.
  button->setAutoDefault(true);
  button->setDefault(false);
  button->setFocusPolicy(component.TabStop ? Qt::StrongFocus : Qt::ClickFocus);
  if (!component.ParentFont) {
    button->setFont(
        FontOf(component.OwnFont.Name, layout.Scale.Apply(component.OwnFont.Height), component.OwnFont.Bold));
  }
  return button;
}

}  // namespace

ScreenLayout LayoutForScreen(const form::Window& window, int pixelsPerInch) {
  const int height = form::ScreenFontHeight(window.Font.Height, pixelsPerInch, window.PixelsPerInch);
  QFont font = FontOf(window.Font.Name, height, window.Font.Bold);
  const int measured = QFontMetrics(font).size(Qt::TextSingleLine, QStringLiteral("0")).height();
  return ScreenLayout{font, form::LayoutScale{measured, window.TextHeight}};
}

int ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
}

QWidget* CreateComponent(const form::Component& component, std::span<const form::Component> siblings,
                         const ScreenLayout& layout, QWidget* parent) {
  QWidget* widget = nullptr;
  switch (component.Kind) {
    case form::ComponentKind::Label: widget = CreateLabel(component, layout, parent); break;
    case form::ComponentKind::Edit: widget = CreateEdit(component, siblings, layout, parent); break;
    case form::ComponentKind::Button: widget = CreateButton(component, layout, parent); break;
  }
  widget->setObjectName(FromText(component.Name));
  if (!component.Visible) widget->hide();
  return widget;
}

void ChainTabOrder(std::span<const form::Component> components, std::span<QWidget* const> widgets) {
  std::vector<std::size_t> stops;
  for (std::size_t i = 0; i < components.size(); ++i)
    if (components[i].TabOrder != form::kNoTabOrder) stops.push_back(i);
  std::ranges::sort(stops, {}, [&](std::size_t i) { return components[i].TabOrder; });
  for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(widgets[stops[i - 1]], widgets[stops[i]]);
}

}  // namespace quorvel::qt
