#pragma once
// The window's colours: the designer's colours as the system paints them, and
// what the window answers when a control asks how to paint itself.

#include <windows.h>

#include "app/core/FormDescription.h"

namespace quorvel::win32 {

// A description's colour as a COLORREF: the system's colours resolved, an RGB
// one taken as it is.
COLORREF ToColorRef(const form::Color& color);

// A brush of the component's own background colour, for an edit box that has
// one (the grey result boxes); nullptr for every other component. The caller
// deletes it.
HBRUSH OwnBackground(const form::Component& component);

// The answer to WM_CTLCOLOREDIT or WM_CTLCOLORSTATIC: a control with a
// background of its own (`ownBackground`, with its component) is painted in
// that colour; labels and all other static text in the window's.
LRESULT PaintControl(HDC dc, const form::Component* component, HBRUSH ownBackground);

}  // namespace quorvel::win32
