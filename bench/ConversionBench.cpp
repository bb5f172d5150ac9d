// Times every operation of Operations.h, ours and its peers in the same run.
// Items per second count single calls; bench/compare turns them into ratios.

#include <benchmark/benchmark.h>

#include "Operations.h"

int main(int argc, char** argv) {
  for (const quorvel::bench::Operation& operation : quorvel::bench::kOperations) {
    benchmark::RegisterBenchmark(operation.name, [&operation](benchmark::State& state) {
      for (auto _ : state) {
        for (std::size_t i = 0; i < operation.inputs; ++i) operation.run(i);
      }
      state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * operation.inputs));
    });
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
