// Time to work out the exact Durbin-Watson bounds of a model beyond the table (all three
// levels, dL and dU) for n observations and k' regressors: what the first verdict of such a
// model costs before the bounds are remembered.
//   Sequencial  the six quantiles one after the other (k' = 5);
//   Limites     as the engine asks for them (side by side), without the memory of earlier
//               calls: every iteration, and every repetition, takes a different n. The first
//               iteration at 20 000 and 50 000 observations with 11 regressors also checks
//               the six bounds against those of the first implementation, to within the
//               bound the lanes' sums can move them (engine/DistribuicaoDurbinWatson.cpp).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <utility>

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

// dL then dU at 5, 2.5 and 1 %, as the sequential sums of atan and log1p gave them (with the
// C library's variants for processors with fused multiply-add).
const std::map<std::pair<int, int>, std::array<double, 6>> kConferidos = {
    {{20000, 11},
     {0x1.f9c37607ca19bp+0, 0x1.f89f73f6e142ap+0, 0x1.f74bf2c09e434p+0, 0x1.fa53b7f217092p+0, 0x1.f92fb47b74a9cp+0,
      0x1.f7dc3156a6321p+0}},
    {{50000, 11},
     {0x1.fc1f024f32de1p+0, 0x1.fb664f84579dap+0, 0x1.fa8f903027b16p+0, 0x1.fc58b17771938p+0, 0x1.fb9ffe7358bb5p+0,
      0x1.fac93ed0061c6p+0}},
};

bool MesmosLimites(const Limites& r, const std::array<double, 6>& conferido) {
    for (int v = 0; v < 6; ++v)
        if (!(std::fabs((v < 3 ? r.dL[v] : r.dU[v - 3]) - conferido[v]) <= 1.7e-10)) return false;
    return true;
}

void BM_Limites(benchmark::State& state) {
    const std::pair<int, int> chave{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    static std::map<std::pair<int, int>, int> proximo;
    int& n = proximo.try_emplace(chave, chave.first).first->second;
    for (auto _ : state) {
        const Limites r = LimitesExatos(n, chave.second);
        benchmark::DoNotOptimize(r);
        const auto conferido = kConferidos.find({n, chave.second});
        if (conferido != kConferidos.end() &&
            !MesmosLimites(r, conferido->second)) {
            state.SkipWithError("the bounds differ from those of the first implementation");
            break;
        }
        ++n;
    }
}

}  // namespace

BENCHMARK(BM_Sequencial)->Arg(150)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Limites)
    ->ArgNames({"n", "k'"})
    ->Args({150, 5})
    ->Args({1000, 5})
    ->Args({5000, 5})
    ->Args({20000, 5})
    ->Args({50000, 5})
    ->Args({5000, 11})
    ->Args({20000, 11})
    ->Args({50000, 11})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
