// Speed of the equation search on the baltimore sample (211 sales, PRICE dependent, every
// transformation allowed), with 5, 8 and 10 free variables:
//   Literal        one fit as the kernel does it: transform every value, accumulate every
//                  cross product, eliminate, residual pass;
//   RapidoUmaTarefa fits of the fast path (tables built once per search), a batch of
//                  AjustadorRapido::Lote combinations per iteration;
//   Busca/t        the whole general search (tables, screened fits, ranked list, evaluation
//                  of the kept equations) on t threads, 0 meaning every core;
//   BuscaOriginal/t the same ranked by the R² of the estimates brought back to the
//                  dependent's own scale.
// The counter "ajustes/s" is fits per second of wall-clock time. The lane fits use the best
// instructions the processor has (AVX-512, AVX2 or SSE2); with KV_BENCH_AVX2 set in the
// environment the searches use AVX2, to measure what a processor without AVX-512 does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/AjusteRapido.h"
#include "engine/GuardaErroMatematico.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"

#include "ModelosBusca.h"

namespace {

using modelos_busca::Independentes;

std::unique_ptr<TModelo> Baltimore(const std::vector<std::string>& independentes) {
    return modelos_busca::Baltimore(KV_BALTIMORE_CSV, independentes);
}

using modelos_busca::ProgressoLimitado;
using modelos_busca::Todos;

void BM_Literal(benchmark::State& state) {
    auto m = Baltimore(Independentes(static_cast<int>(state.range(0))));
    TModuloCalculo motor(m.get(), false, false);
    const int k = motor.numVariaveis;
    for (int v = 0; v < k; ++v) motor.fixas[v] = false, motor.codigos[v] = 0;
    GuardaErroMatematico guarda;
    long long ajustes = 0;
    for (auto _ : state) {
        if (!motor.ProximaCombinacao(motor.codigos, motor.fixas, k, Todos) && ajustes)
            motor.ProximaCombinacao(motor.codigos, motor.fixas, k, Todos);
        double valor = 0;
        benchmark::DoNotOptimize(motor.AjustarCombinacao(0, valor));
        benchmark::DoNotOptimize(valor);
        LimparErroMatematico();
        ++ajustes;
    }
    state.counters["ajustes/s"] = benchmark::Counter(static_cast<double>(ajustes), benchmark::Counter::kIsRate);
}

void BM_RapidoUmaTarefa(benchmark::State& state) {
    if (std::getenv("KV_BENCH_AVX2")) UsarInstrucoesFaixas(InstrucoesFaixas::Avx2);
    auto m = Baltimore(Independentes(static_cast<int>(state.range(0))));
    TModuloCalculo motor(m.get(), false, false);
    const int k = motor.numVariaveis;
    std::vector<std::vector<int>> codigos(k);
    for (int v = 0; v < k; ++v) {
        int c = 1;
        codigos[v].push_back(c);
        while (motor.ProximaTransformacao(&c, v, Todos)) codigos[v].push_back(c);
    }
    GuardaErroMatematico guarda;
    TabelaAjusteRapido tabela(motor, codigos, 0);
    AjustadorRapido ajustador(tabela);
    constexpr int Lote = AjustadorRapido::Lote;
    std::vector<int> d(k, 0), lote(static_cast<size_t>(Lote) * k);
    double valores[Lote];
    bool ok[Lote];
    long long ajustes = 0;
    // Batches as the search forms them: within one run of the dependent's codes.
    const int codigosDependente = static_cast<int>(codigos[k - 1].size());
    for (auto _ : state) {
        const int quantos = std::min(Lote, codigosDependente - d[k - 1]);
        for (int q = 0; q < quantos; ++q) {
            std::copy(d.begin(), d.end(), lote.begin() + q * k);
            for (int v = k - 1; v >= 0; --v) {
                if (++d[v] < static_cast<int>(codigos[v].size())) break;
                d[v] = 0;
            }
        }
        ajustador.AjustarLote(lote.data(), quantos, valores, ok);
        benchmark::DoNotOptimize(valores);
        ajustes += quantos;
    }
    state.counters["ajustes/s"] = benchmark::Counter(static_cast<double>(ajustes), benchmark::Counter::kIsRate);
}

void Buscar(benchmark::State& state, int criterio) {
    if (std::getenv("KV_BENCH_AVX2")) UsarInstrucoesFaixas(InstrucoesFaixas::Avx2);
    const int livres = static_cast<int>(state.range(0));
    const int tarefas = static_cast<int>(state.range(1));
    auto m = Baltimore(Independentes(livres));
    long long feitos = 0, total = 0;
    ServicosCalculo servicos;
    servicos.criarProgresso = [&](const std::string&, int, int, bool) {
        return std::make_unique<ProgressoLimitado>(0, feitos);  // counts, never stops
    };
    InstalarServicosCalculo(servicos);
    for (auto _ : state) {
        TModuloCalculo motor(m.get(), false, false);
        motor.tarefasBusca = tarefas;
        ListaEquacoes lista;
        feitos = 0;
        motor.CalcularEquacoes(1, 100, criterio, false, lista, Todos, false, true);
        total += feitos;
        benchmark::DoNotOptimize(lista.data());
    }
    state.counters["ajustes/s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    state.counters["tarefas"] = tarefas > 0 ? tarefas : std::thread::hardware_concurrency();
    InstalarServicosCalculo({});
}

void BM_Busca(benchmark::State& state) { Buscar(state, 0); }
void BM_BuscaOriginal(benchmark::State& state) { Buscar(state, 1); }

}  // namespace

BENCHMARK(BM_Literal)->Arg(5)->Arg(8)->Arg(10)->UseRealTime();
BENCHMARK(BM_RapidoUmaTarefa)->Arg(5)->Arg(8)->Arg(10)->UseRealTime();
BENCHMARK(BM_Busca)
    ->ArgsProduct({{5, 8, 10}, {1, 2, 4, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_BuscaOriginal)
    ->ArgsProduct({{5, 8, 10}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

BENCHMARK_MAIN();
