#pragma once
// What a screen reader announces for each box: the words of the labels that
// stand beside it in the layout, so that the name follows the captions.

#include <span>
#include <string>
#include <string_view>

#include "app/core/FormDescription.h"

namespace quorvel::form {

// The caption of the label that starts the box's row, followed by the caption
// of the nearest label between that one and the box when there is one:
// "Star 1 pixel coordinates" + "Y" for Y1e, "Equivalent Focal Length (mm)" for
// FocalLength. A label is on the box's row when its middle is within the box's
// height. Empty when no label stands to the box's left.
std::string AccessibleNameOf(std::span<const Component> components, std::string_view boxName);

}  // namespace quorvel::form
