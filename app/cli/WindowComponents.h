#pragma once
// What the command shares with the window, taken from the window's
// description so that it is written down once.

#include <string_view>

#include "app/core/TFORM1.h"

namespace quorvel::cli {

// The main window's component named `name`, for constant expressions: a name
// the description lacks fails to compile. (Not TFORM1.Find: with GCC's
// undefined-behaviour checks, its pointer cannot be tested in a constant
// expression.)
consteval const form::Component& WindowComponent(std::string_view name) {
  for (const form::Component& component : form::TFORM1.Components)
    if (component.Name == name) return component;
  throw "the window's description has no component of this name";
}

}  // namespace quorvel::cli
