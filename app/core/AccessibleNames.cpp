/*
 * Names a box from its layout. LabelsOf scans every component for labels whose vertical middle
 * lies within the box's height and that start left of it, keeping the leftmost and the rightmost.
 * AccessibleNameOf joins their captions.
 */
#include "app/core/AccessibleNames.h"

namespace quorvel::form {

namespace {

bool OnRowOf(const Component& label, const Component& box) {
  // For example, a label at Top 10 with Height 13 gives 33, and a box at Top 8 with Height 20
  // gives the range 16 to 56, so the label is on the row. The edges count.
  const int middle2 = 2 * label.Bounds.Top + label.Bounds.Height;  // twice, to stay in integers
  return middle2 >= 2 * box.Bounds.Top && middle2 <= 2 * (box.Bounds.Top + box.Bounds.Height);
}

bool LeftOf(const Component& label, const Component& box) { return label.Bounds.Left < box.Bounds.Left; }

}  // namespace

BoxLabels LabelsOf(std::span<const Component> components, std::string_view boxName) {
  BoxLabels labels;
  const Component* box = FindComponent(components, boxName);
  if (box == nullptr) return labels;
  for (const Component& label : components) {
    if (label.Kind != ComponentKind::Label || !OnRowOf(label, *box) || !LeftOf(label, *box)) continue;
    // The comparisons are strict, so when two labels share a Left, the earlier one in the list is
    // kept.
    if (labels.RowStart == nullptr || label.Bounds.Left < labels.RowStart->Bounds.Left) labels.RowStart = &label;
    if (labels.Nearest == nullptr || label.Bounds.Left > labels.Nearest->Bounds.Left) labels.Nearest = &label;
  }
  return labels;
}

std::string AccessibleNameOf(std::span<const Component> components, std::string_view boxName) {
  const BoxLabels labels = LabelsOf(components, boxName);
  if (labels.RowStart == nullptr) return {};
  std::string name(labels.RowStart->Caption);
  if (labels.Nearest != labels.RowStart) {
    name += ' ';
    name += labels.Nearest->Caption;
  }
  return name;
}

}  // namespace quorvel::form
