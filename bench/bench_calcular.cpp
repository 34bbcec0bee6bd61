// "Calcular" as the calculation window runs it (the general search, 100 equations kept, the
// linear criterion, Durbin-Watson, every core) on 546 and 50 000 sales like the house-prices
// data (12 variables, 11 free), from the engine's construction to the evaluated list. The
// counter "pico_MiB" is the process's peak resident size so far (the kernel's high-water
// mark, as bench/lm_memoria.R reads it for R's lm on the same data): run one size alone to
// read it (--benchmark_filter=Calcular/50000). The heap alone:
//   heaptrack build/release/bin/bench_calcular --benchmark_filter=Calcular/50000
// which does not see the search's table (its blocks are mapped on their own, in huge pages).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>

#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"

#include "ModelosBusca.h"

namespace {

void Calcular(benchmark::State& estado) {
    auto m = modelos_busca::CasasSintetico(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        TModuloCalculo motor(m.get(), false, false);
        ListaEquacoes lista;
        motor.CalcularEquacoes(1, 100, 0, true, lista, modelos_busca::Todos, false, false);
        benchmark::DoNotOptimize(lista.data());
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    estado.counters["pico_MiB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK(Calcular)->Arg(546)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
