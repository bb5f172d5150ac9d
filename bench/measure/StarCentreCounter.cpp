// Runs MeasureStar (or the peer) a given number of times over the clicks of
// StarCentreScene.h, for counting instructions under callgrind:
//   star-centre-counter measure|peer|none CALLS
// "none" builds the same scene and measures nothing; the difference between a
// run of N calls and that, divided by N, is one call's instructions, which do
// not depend on how busy the machine is.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "StarCentreScene.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s measure|peer|none CALLS\n", argv[0]);
    return 2;
  }
  const bool measure = std::strcmp(argv[1], "measure") == 0, peer = std::strcmp(argv[1], "peer") == 0;
  if (!measure && !peer && std::strcmp(argv[1], "none") != 0) {
    std::fprintf(stderr, "unknown choice %s\n", argv[1]);
    return 2;
  }
  const long calls = std::atol(argv[2]);
  const quorvel::bench::StarCentreScene scene = quorvel::bench::MakeStarCentreScene();
  double sum = 0;  // printed, so that no call can be left out
  for (long n = 0; n < calls; ++n) {
    const auto& click = scene.Clicks[static_cast<std::size_t>(n) % scene.Clicks.size()];
    if (measure) sum += quorvel::measure::MeasureStar(scene.Image, click.X, click.Y).X;
    if (peer) sum += quorvel::bench::MeasurePeer(scene.Image, click.X, click.Y).X;
  }
  std::printf("%.3f\n", sum);
  return 0;
}
