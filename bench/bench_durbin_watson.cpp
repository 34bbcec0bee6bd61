// Time to work out the exact Durbin-Watson bounds of a model beyond the table (all three
// levels, dL and dU, for k' = 5 regressors) for n observations: what the first verdict of
// such a model costs before the bounds are remembered.
//   Sequencial  the six quantiles one after the other;
//   Limites     as the engine asks for them (side by side), without the memory of earlier
//               calls: every iteration takes a different n.
#include <benchmark/benchmark.h>

#include "engine/DistribuicaoDurbinWatson.h"

namespace {

using namespace DistribuicaoDurbinWatson;

void BM_Sequencial(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
        for (int s = 0; s < 2; ++s) {
            const auto l = Autovalores(n, 5, s == 1);
            for (double alfa : kSignificancias) benchmark::DoNotOptimize(Quantil(l, alfa));
        }
}

void BM_Limites(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(LimitesExatos(n++, 5));
}

}  // namespace

BENCHMARK(BM_Sequencial)->Arg(150)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Limites)->Arg(150)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
