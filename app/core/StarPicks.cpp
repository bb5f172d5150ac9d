/*
 * Place fills slot 0, then slot 1. Once both are full, it overwrites the slot whose star is nearer
 * by straight-line distance. Distance dereferences both slots, so callers check BothKnown first.
 */
#include "app/core/StarPicks.h"

#include <cmath>

namespace quorvel {
namespace {

double DistanceBetween(const measure::StarMeasurement& a, const measure::StarMeasurement& b) {
  return std::hypot(a.X - b.X, a.Y - b.Y);
}

}  // namespace

int StarPicks::Place(const measure::StarMeasurement& star) {
  int slot = 0;
  if (!stars_[0]) {
    slot = 0;
  } else if (!stars_[1]) {
    slot = 1;
  } else {
    // On equal distances, slot 0 is replaced.
    slot = DistanceBetween(star, *stars_[1]) < DistanceBetween(star, *stars_[0]) ? 1 : 0;
  }
  stars_[slot] = star;
  return slot;
}

void StarPicks::Clear() { stars_ = {}; }

double StarPicks::Distance() const { return DistanceBetween(*stars_[0], *stars_[1]); }

}  // namespace quorvel
