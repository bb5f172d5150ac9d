#pragma once
// The plain case (tests/PlainCase.h) as the calculation's input.

#include "calc/Optics.h"
#include "tests/PlainCase.h"

namespace quorvel::test {

inline OpticsInput PlainOpticsInput() {
  const auto& in = kPlainInputs;
  return {.Aperture = in[0],
          .X1e = in[1],
          .Y1e = in[2],
          .X2e = in[3],
          .Y2e = in[4],
          .SepMine = in[5],
          .SepSece = in[6],
          .PixXe = in[7],
          .PixYe = in[8]};
}

}  // namespace quorvel::test
