#include "app/core/AccessibleNames.h"

namespace quorvel::form {

namespace {

bool OnRowOf(const Component& label, const Component& box) {
  const int middle2 = 2 * label.Bounds.Top + label.Bounds.Height;  // twice, to stay in integers
  return middle2 >= 2 * box.Bounds.Top && middle2 <= 2 * (box.Bounds.Top + box.Bounds.Height);
}

bool LeftOf(const Component& label, const Component& box) { return label.Bounds.Left < box.Bounds.Left; }

}  // namespace

std::string AccessibleNameOf(std::span<const Component> components, std::string_view boxName) {
  const Component* box = FindComponent(components, boxName);
  if (box == nullptr) return {};

  const Component* rowStart = nullptr;
  const Component* nearest = nullptr;
  for (const Component& label : components) {
    if (label.Kind != ComponentKind::Label || !OnRowOf(label, *box) || !LeftOf(label, *box)) continue;
    if (rowStart == nullptr || label.Bounds.Left < rowStart->Bounds.Left) rowStart = &label;
    if (nearest == nullptr || label.Bounds.Left > nearest->Bounds.Left) nearest = &label;
  }
  if (rowStart == nullptr) return {};
  std::string name(rowStart->Caption);
  if (nearest != rowStart) {
    name += ' ';
    name += nearest->Caption;
  }
  return name;
}

}  // namespace quorvel::form
