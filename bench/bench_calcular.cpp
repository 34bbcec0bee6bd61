// "Calcular" as the calculation window runs it (the general search, 100 equations kept, the
// linear criterion, Durbin-Watson, every core) on 546 and 50 000 sales like the house-prices
// data (12 variables, 11 free), from the engine's construction to the evaluated list. The
// counter "pico_MiB" is the process's peak resident size after its first "Calcular" (the
// kernel's high-water mark, as bench/lm_memoria.R reads it for R's lm on the same data, in a
// process of its own): run one size alone to read it (--benchmark_filter=Calcular/50000).
// "pico_todas_MiB" is the peak after every iteration: a later "Calcular" runs while the
// earlier list's memory is spread over the threads' malloc arenas, and the peak settles
// higher (about 160 MiB at 50 000 rows after a few). The heap alone:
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

double PicoMiB() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;
}

void Calcular(benchmark::State& estado) {
    auto m = modelos_busca::CasasSintetico(static_cast<int>(estado.range(0)));
    // Rows left out so far at this size, over the repetitions too.
    static std::map<size_t, size_t> deixadas;
    size_t& fora = deixadas[m->dados.size()];
    size_t considerados = m->dados.size() - fora;
    for (size_t r = considerados; r < m->dados.size(); ++r) m->dados[r].considerado = false;
    // The process's peak after its first "Calcular" of this size (the library calls this
    // function more than once: a trial run, then the measured one).
    static std::map<size_t, double> primeiros;
    double& primeiro = primeiros[m->dados.size()];
    for (auto _ : estado) {
        TModuloCalculo motor(m.get(), false, false);
        ListaEquacoes lista;
        motor.CalcularEquacoes(1, 100, 0, true, lista, modelos_busca::Todos, false, false);
        benchmark::DoNotOptimize(lista.data());
        estado.PauseTiming();
        if (primeiro == 0.0) primeiro = PicoMiB();
        if (considerados < 2 * m->dados.size() / 3) {
            estado.SkipWithError("too many iterations: the rows left out would change the model");
            break;
        }
        m->dados[--considerados].considerado = false;
        ++fora;
        estado.ResumeTiming();
    }
    estado.counters["pico_MiB"] = primeiro;
    estado.counters["pico_todas_MiB"] = PicoMiB();
}

}  // namespace

BENCHMARK(Calcular)->Arg(546)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
