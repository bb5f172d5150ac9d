// One MeasureStar on a typical star against the plain peak-and-centroid peer
// (StarCentreScene.h) in the same run. Items per second count single
// measurements: the ratio of the two rates is MeasureStar's cost in peers.

#include <cstddef>

#include <benchmark/benchmark.h>

#include "StarCentreScene.h"

namespace {

const quorvel::bench::StarCentreScene& Scene() {
  static const quorvel::bench::StarCentreScene scene = quorvel::bench::MakeStarCentreScene();
  return scene;
}

template <typename Measure>
void Run(benchmark::State& state, Measure measure) {
  const auto& scene = Scene();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& click = scene.Clicks[i];
    benchmark::DoNotOptimize(measure(scene.Image, click.X, click.Y));
    i = (i + 1) % scene.Clicks.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void MeasureStar(benchmark::State& state) {
  Run(state, [](const auto& image, double x, double y) { return quorvel::measure::MeasureStar(image, x, y); });
}
void PeakAndCentroid(benchmark::State& state) { Run(state, quorvel::bench::MeasurePeer); }

BENCHMARK(MeasureStar);
BENCHMARK(PeakAndCentroid);

}  // namespace

BENCHMARK_MAIN();
