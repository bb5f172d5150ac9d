#pragma once
// What a screen reader announces for each box: the words of the labels that
// stand beside it in the layout, so that the name follows the captions.

#include <span>
#include <string>
#include <string_view>

#include "app/core/FormDescription.h"

namespace quorvel::form {

// The labels that name a box: the one that starts the box's row (RowStart)
// and the nearest one between it and the box (Nearest; the same label when
// there is none between). A label is on the box's row when its middle is
// within the box's height. Both null when no label stands to the box's left.
struct BoxLabels {
  const Component* RowStart = nullptr;
  const Component* Nearest = nullptr;
};
BoxLabels LabelsOf(std::span<const Component> components, std::string_view boxName);

// The caption of the label that starts the box's row, followed by the caption
// of the nearest label between that one and the box when there is one:
// "Star 1 pixel coordinates" + "Y" for Y1e, "Equivalent Focal Length (mm)" for
// FocalLength. Empty when no label stands to the box's left.
std::string AccessibleNameOf(std::span<const Component> components, std::string_view boxName);

}  // namespace quorvel::form
