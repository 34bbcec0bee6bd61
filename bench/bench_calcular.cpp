// "Calcular" as the calculation window runs it (the general search, 100 equations kept, the
// linear criterion, Durbin-Watson, every core) on 546 and 50 000 sales like the house-prices
// data (12 variables, 11 free), from the engine's construction to the evaluated list. The
// counter "pico_MiB" is the process's peak resident size so far (the kernel's high-water
// mark, as bench/lm_memoria.R reads it for R's lm on the same data): run one size alone to
// read it (--benchmark_filter=Calcular/50000). The heap alone:
//   heaptrack build/release/bin/bench_calcular --benchmark_filter=Calcular/50000
// which does not see the search's table (its blocks are mapped on their own, in huge pages).
// The Durbin-Watson bounds beyond the table are remembered per (rows, regressors) in the
// process; so that every iteration pays for them as a first "Calcular" does, each leaves one
// more of the last rows out for the next, repetitions included (546, 545, ... and
// 50 000, 49 999, ...).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>
#include <memory>

#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"

#include "ModelosBusca.h"

namespace {

void Calcular(benchmark::State& estado) {
    auto m = modelos_busca::CasasSintetico(static_cast<int>(estado.range(0)));
    // Rows left out so far at this size, over the repetitions too.
    static std::map<size_t, size_t> deixadas;
    size_t& fora = deixadas[m->dados.size()];
    size_t considerados = m->dados.size() - fora;
    for (size_t r = considerados; r < m->dados.size(); ++r) m->dados[r].considerado = false;
    for (auto _ : estado) {
        TModuloCalculo motor(m.get(), false, false);
        ListaEquacoes lista;
        motor.CalcularEquacoes(1, 100, 0, true, lista, modelos_busca::Todos, false, false);
        benchmark::DoNotOptimize(lista.data());
        estado.PauseTiming();
        if (considerados < 2 * m->dados.size() / 3) {
            estado.SkipWithError("too many iterations: the rows left out would change the model");
            break;
        }
        m->dados[--considerados].considerado = false;
        ++fora;
        estado.ResumeTiming();
    }
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    estado.counters["pico_MiB"] = static_cast<double>(uso.ru_maxrss) / 1024.0;
}

}  // namespace

BENCHMARK(Calcular)->Arg(546)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
