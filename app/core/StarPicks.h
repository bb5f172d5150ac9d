#pragma once
// The two stars of an image: the first star measured is star 1, the second
// star 2, and any further one replaces whichever of the two is nearer to it,
// so a second try on the same star corrects it. Clear forgets both.

#include <array>
#include <optional>

#include "measure/StarCentre.h"

namespace quorvel {

class StarPicks {
 public:
  static constexpr int kStarCount = 2;

  // Stores a star that was found and says which it became: 0 for star 1, 1
  // for star 2.
  int Place(const measure::StarMeasurement& star);
  void Clear();

  const std::optional<measure::StarMeasurement>& Star(int index) const { return stars_.at(index); }
  bool BothKnown() const { return stars_[0].has_value() && stars_[1].has_value(); }
  // The distance between the two centres, in pixels; both must be known.
  double Distance() const;

 private:
  std::array<std::optional<measure::StarMeasurement>, kStarCount> stars_;
};

}  // namespace quorvel
