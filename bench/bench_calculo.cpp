// Speed of the calculation windows' own work, at the sizes users reach:
//   Analisar/n           the consistency analysis of n considered rows × 20 variables of
//                        all-distinct values, half of them dummies whose values are tallied
//                        (the tally finds values by hashing: n = 50 000 should cost about ten
//                        times n = 5 000, not a hundred);
//   ContarValoresColuna/n the tally of one column of n distinct values;
//   CarregarVariaveis/n  what loading the calculation dialog does to the same model;
//   AbrirSeletor/n       the equation chooser opened on n equations of 14 variables
//                        (rankings, undo copy, lists; the window run returns at once);
//   AjusteFino           the default fine adjustment (interval 2, step 0.1) on the sample,
//                        with the counter "ajustes" = its cost in single fits.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "calculation/AjusteFinoEquacao.h"
#include "calculation/RegrasTransformacao.h"
#include "calculation/SelecionarEquacao.h"
#include "editing/AnaliseConsistencia.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "platform/ui/ExecucaoModal.h"

namespace {
std::unique_ptr<TModelo> ModeloDistinto(int linhas, int variaveis) {
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    for (int j = 0; j < variaveis; ++j) {
        Variavel v;
        v.nome = "V" + std::to_string(j);
        v.tipo = j % 2 ? 1 : 3;  // half of them dummies: their values are tallied
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    std::mt19937_64 gerador(7);
    std::uniform_real_distribution<double> u(1.0, 1000.0);
    for (int r = 0; r < linhas; ++r) {
        Dado d;
        for (int j = 0; j < variaveis; ++j) d.valores.push_back(u(gerador));
        m->dados.push_back(d);
    }
    return m;
}

void Analisar(benchmark::State& estado) {
    auto m = ModeloDistinto(static_cast<int>(estado.range(0)), 20);
    AnaliseConsistencia a;
    for (auto _ : estado) {
        a.Analisar(*m);
        benchmark::DoNotOptimize(a.linhas.data());
    }
}
BENCHMARK(Analisar)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void ContarValoresColuna(benchmark::State& estado) {
    std::mt19937_64 gerador(5);
    std::uniform_real_distribution<double> u(1.0, 1000.0);
    std::vector<double> coluna(static_cast<size_t>(estado.range(0)));
    for (double& x : coluna) x = u(gerador);
    ContadorValores contador;
    for (auto _ : estado) benchmark::DoNotOptimize(contador.Contar(coluna).valores.data());
}
BENCHMARK(ContarValoresColuna)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void CarregarVariaveis(benchmark::State& estado) {
    auto m = ModeloDistinto(static_cast<int>(estado.range(0)), 20);
    for (auto _ : estado) benchmark::DoNotOptimize(CarregarVariaveisCalculo(*m).linhas.data());
}
BENCHMARK(CarregarVariaveis)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void AbrirSeletor(benchmark::State& estado) {
    const int k = 14;
    auto m = ModeloDistinto(60, k);
    std::mt19937_64 gerador(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    ListaEquacoes lista;
    for (int i = 0; i < estado.range(0); ++i) {
        auto e = std::make_unique<ResultadoEquacao>(k);
        e->r2 = u(gerador);
        e->r2Original = u(gerador);
        e->r2Ajustado = u(gerador);
        e->r = u(gerador);
        e->s = u(gerador);
        e->sOriginal = u(gerador);
        e->f = 100 * u(gerador);
        e->nivelConfiancaF = 0.95;
        for (int j = 0; j < k; ++j) e->transformacoes[j] = 1 + j % 7;
        lista.push_back(std::move(e));
    }
    DefinirExecutorModal([](QDialog&) { return 0; });
    for (auto _ : estado) {
        TfmSelecionarEquacao janela;
        janela.Executar(m.get(), lista, k, 60, {}, false, false, nullptr);
    }
    DefinirExecutorModal(nullptr);
}
BENCHMARK(AbrirSeletor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void AjusteFino(benchmark::State& estado) {
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    if (!m->Carregar(KV_EXEMPLO)) {
        estado.SkipWithError("exemplo.kvr");
        return;
    }
    for (Variavel& v : m->variaveis) v.transformacao = v.habilitada ? 1 : 0;
    TModuloCalculo motor(m.get(), false, false);
    const TestesTransformacao testes = {true, false, false, false, false, false, false};
    motor.CalcularEquacoes(1, 1, 0, false, m->equacoes, testes, false, false);
    const ResultadoEquacao original = *m->equacoes[0];
    const int sqft = motor.numVariaveis - 2;
    double unidade = 0.0;
    {
        // One single fit, the unit of the counter.
        const auto inicio = std::chrono::steady_clock::now();
        for (int i = 0; i < 200; ++i) {
            double valor;
            motor.AjustarCombinacao(0, valor);
        }
        unidade = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count() / 200;
    }
    double total = 0.0;
    long vezes = 0;
    for (auto _ : estado) {
        ResultadoEquacao r = original;
        const auto inicio = std::chrono::steady_clock::now();
        AjustarTransformacao(motor, r, sqft, 2.0, 0.1, 0);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        ++vezes;
    }
    estado.counters["ajustes"] = total / static_cast<double>(vezes) / unidade;
}
BENCHMARK(AjusteFino)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
