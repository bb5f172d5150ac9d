#pragma once
// Turns the toolkit-neutral description of a window into Qt widgets: fonts at
// the screen's resolution, the layout rescaled to the text height, each
// component with its kind's settings.

#include <QFont>
#include <QWidget>

#include <span>

#include "app/core/FormDescription.h"
#include "app/core/Placement.h"

namespace quorvel::qt {

// The window's font as it comes out on this screen, and the factor the layout
// grows by with it.
struct ScreenLayout {
  QFont WindowFont;
  form::LayoutScale Scale;
};

// The font rescaled from the layout's pixels per inch to the screen's; the
// layout scale from the height of "0" in that font against the designed text
// height.
ScreenLayout LayoutForScreen(const form::Window& window, int pixelsPerInch);

// The pixels per inch Qt reports for the primary screen, rounded.
int ScreenPixelsPerInch();

// One component as a widget of `parent`, placed, captioned and set up as the
// description says. `siblings` are all the window's components, for the
// accessible names made from the labels beside a box.
QWidget* CreateComponent(const form::Component& component, std::span<const form::Component> siblings,
                         const ScreenLayout& layout, QWidget* parent);

// Chains the tab stops among `widgets` (parallel to `components`) in their
// tab order.
void ChainTabOrder(std::span<const form::Component> components, std::span<QWidget* const> widgets);

}  // namespace quorvel::qt
