#pragma once
// The plain case (tests/PlainCase.h) as the calculation's input.

#include "calc/Optics.h"
#include "tests/PlainCase.h"

namespace quorvel::test {

inline OpticsInput PlainOpticsInput() { return OpticsInputInTabOrder(kPlainInputs); }

}  // namespace quorvel::test
