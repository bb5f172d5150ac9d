#pragma once
// The command's nine inputs, one row each: the long option, the window's box
// whose text it stands for, and the field of OpticsInput that text fills.
//
// The rows are in the order of the window's tab order, which is also the order
// of a batch line's fields and of --help's list. That order is a promise to
// every script that writes batch lines, so it is written out here rather than
// worked out from the window; the check below keeps it equal to the window's,
// where users learn it.

#include <array>
#include <cstddef>
#include <string_view>

#include "app/core/TFORM1.h"
#include "calc/Optics.h"

namespace quorvel::cli {

struct InputOption {
  const char* Name;                      // without "--"; a C string, as getopt_long takes it
  std::string_view Box;                  // the component's name in the window's description
  std::string_view OpticsInput::*Field;  // where the text goes
  std::string_view ValueName;            // the value's placeholder in --help ("--x1=PX")
  std::string_view Meaning;              // its line in --help
};

inline constexpr std::array kInputOptions = {
    InputOption{"aperture", "Aperture", &OpticsInput::Aperture, "MM", "telescope aperture, millimetres"},
    InputOption{"x1", "X1e", &OpticsInput::X1e, "PX", "star 1, x pixel coordinate"},
    InputOption{"y1", "Y1e", &OpticsInput::Y1e, "PX", "star 1, y pixel coordinate"},
    InputOption{"x2", "X2e", &OpticsInput::X2e, "PX", "star 2, x pixel coordinate"},
    InputOption{"y2", "Y2e", &OpticsInput::Y2e, "PX", "star 2, y pixel coordinate"},
    InputOption{"sep-min", "SepMine", &OpticsInput::SepMine, "MIN", "separation of the stars, arc minutes"},
    InputOption{"sep-sec", "SepSece", &OpticsInput::SepSece, "SEC", "separation of the stars, arc seconds"},
    InputOption{"pixel-x", "PixXe", &OpticsInput::PixXe, "UM", "pixel size across, micrometres"},
    InputOption{"pixel-y", "PixYe", &OpticsInput::PixYe, "UM", "pixel size down, micrometres"},
};

namespace detail {

consteval bool InWindowTabOrder() {
  for (std::size_t i = 0; i < kInputOptions.size(); ++i)
    if (form::TFORM1.Find(kInputOptions[i].Box)->TabOrder != static_cast<int>(i))
      return false;  // a missing box does not compile
  return true;
}

}  // namespace detail

static_assert(detail::InWindowTabOrder(),
              "the inputs must stay in the window's tab order: batch lines and --help list them so");

}  // namespace quorvel::cli
