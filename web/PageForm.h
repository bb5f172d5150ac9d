#pragma once
// The main window's form as HTML for the web page, made from the window's
// description: the page repeats none of its captions, names, colours or order.

#include <span>
#include <string>
#include <string_view>

#include "app/core/FormDescription.h"

namespace quorvel::web {

// `text` with the characters that HTML gives a meaning escaped.
std::string HtmlEscaped(std::string_view text);

// The form's rows, one per row of the window: its caption, then each box with
// the label beside it, in tab order, so that the page's own order is the
// window's tab order without a tabindex. Every box is named for screen
// readers by its labels, as the window names it; the result boxes are
// read-only and out of the tab order; the window's first focus gets
// autofocus; hidden components are left out.
std::string FormHtml(std::span<const form::Component> components, std::string_view activeControl);

}  // namespace quorvel::web
