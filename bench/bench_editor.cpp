// Speed of the data editor and of the row operations on large samples: 50 000 and 100 000
// rows of 20 variables.
//   Abrir            the editor window loaded and painted for the first time (offscreen)
//   Ordenar          a sort by a value column, a different one each time
//   Colar            a paste of a 50 000 × 15 block of numbers as text; the counter
//                    "bytes/celula" is what the history keeps per pasted cell
//   DesfazerColagem  undoing that paste
//   CopiarTudo       every cell of the grid as text
//   Aplicar          writing the grid back into the model
//   RemoverDesconsiderados  half the rows disregarded, removed at once
//   OperarDadosExcluir      "Operar Dados" excluding half the rows (rows cold in the caches)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "editing/JanelaDados.h"
#include "editing/OperacoesModelo.h"
#include "editing/TabelaDados.h"
#include "model/Modelo.h"
#include "platform/ui/ExecucaoModal.h"

namespace {
constexpr int NumVariaveis = 20;

QApplication& Aplicacao() {
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char nome[] = "bench";
        static char* argv[] = {nome, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

std::unique_ptr<TModelo> Modelo(int linhas) {
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    for (int j = 0; j < NumVariaveis; ++j) {
        Variavel v;
        v.nome = "V" + std::to_string(j + 1);
        m->variaveis.push_back(v);
    }
    m->variaveis.back().dependente = "S";
    std::mt19937 gerador(7);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    m->dados.resize(static_cast<size_t>(linhas));
    for (int i = 0; i < linhas; ++i) {
        Dado& d = m->dados[static_cast<size_t>(i)];
        d.endereco = "Rua " + std::to_string(i + 1);
        d.valores.resize(NumVariaveis);
        for (double& v : d.valores) v = u(gerador);
    }
    return m;
}

// Pushes the rows just copied out of the processor's caches, so that a step starts as it does
// in the program (with the rows cold) whatever the sample's size.
void EsfriarCache() {
    static std::vector<char> lixo(64u << 20);
    for (std::size_t i = 0; i < lixo.size(); i += 64) lixo[i] = static_cast<char>(lixo[i] + 1);
    benchmark::DoNotOptimize(lixo.data());
}

const std::string& Bloco() {
    static const std::string bloco = [] {
        std::string t;
        std::mt19937 gerador(3);
        for (int i = 0; i < 50000; ++i) {
            for (int j = 0; j < 15; ++j) {
                if (j) t += '\t';
                t += std::to_string(gerador() % 100000) + "," + std::to_string(gerador() % 100);
            }
            t += "\r\n";
        }
        return t;
    }();
    return bloco;
}

void Abrir(benchmark::State& estado) {
    Aplicacao();
    auto m = Modelo(static_cast<int>(estado.range(0)));
    DefinirExecutorModal([](QDialog& d) {
        d.show();
        (void)d.grab();  // the first paint
        d.hide();
        return 0;
    });
    for (auto _ : estado) EditarDados(m.get());
    DefinirExecutorModal({});
}

void Ordenar(benchmark::State& estado) {
    auto m = Modelo(static_cast<int>(estado.range(0)));
    TabelaDados t;
    t.Carregar(*m);
    int coluna = 0;
    for (auto _ : estado) {
        t.Ordenar(t.PrimeiraColunaValor() + coluna, coluna % 2 == 0);
        coluna = (coluna + 1) % NumVariaveis;
    }
}

void Colar(benchmark::State& estado) {
    auto m = Modelo(static_cast<int>(estado.range(0)));
    TabelaDados t;
    std::string erro;
    double bytes = 0;
    for (auto _ : estado) {
        estado.PauseTiming();
        t.Carregar(*m);
        estado.ResumeTiming();
        if (!t.Colar(0, 4, Bloco(), erro)) estado.SkipWithError(erro.c_str());
        bytes = static_cast<double>(t.BytesHistorico()) / (50000.0 * 15.0);
    }
    estado.counters["bytes/celula"] = bytes;
}

void DesfazerColagem(benchmark::State& estado) {
    auto m = Modelo(static_cast<int>(estado.range(0)));
    TabelaDados t;
    t.Carregar(*m);
    std::string erro;
    t.Colar(0, 4, Bloco(), erro);
    for (auto _ : estado) {
        t.Desfazer();
        estado.PauseTiming();
        t.Refazer();
        estado.ResumeTiming();
    }
}

void CopiarTudo(benchmark::State& estado) {
    auto m = Modelo(static_cast<int>(estado.range(0)));
    TabelaDados t;
    t.Carregar(*m);
    for (auto _ : estado) benchmark::DoNotOptimize(t.Copiar(0, 2, t.NumLinhas() - 1, t.NumColunas() - 1));
}

void Aplicar(benchmark::State& estado) {
    auto m = Modelo(static_cast<int>(estado.range(0)));
    TabelaDados t;
    t.Carregar(*m);
    t.EditarCelula(0, 5, "1");
    for (auto _ : estado) t.Aplicar(*m);
}

void RemoverDesconsiderados(benchmark::State& estado) {
    auto m = Modelo(static_cast<int>(estado.range(0)));
    for (size_t i = 0; i < m->dados.size(); i += 2) m->dados[i].considerado = false;
    TabelaDados t;
    for (auto _ : estado) {
        estado.PauseTiming();
        t.Carregar(*m);
        estado.ResumeTiming();
        benchmark::DoNotOptimize(t.RemoverDesconsiderados());
    }
}

void OperarDadosExcluir(benchmark::State& estado) {
    auto original = Modelo(static_cast<int>(estado.range(0)));
    RegraOperarDados regra;
    regra.teste = 2;  // A < B: about half the rows
    regra.a = 3;
    regra.valorB = 500;
    regra.acaoVerdadeiro = AcaoExcluir;
    for (auto _ : estado) {
        estado.PauseTiming();
        auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
        m->variaveis = original->variaveis;
        m->dados = original->dados;
        EsfriarCache();
        estado.ResumeTiming();
        AplicarOperarDados(*m, regra);
        estado.PauseTiming();
        m.reset();
        estado.ResumeTiming();
    }
}
}  // namespace

#define TAMANHOS ->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)
BENCHMARK(Abrir) TAMANHOS;
BENCHMARK(Ordenar) TAMANHOS;
BENCHMARK(Colar) TAMANHOS;
BENCHMARK(DesfazerColagem) TAMANHOS;
BENCHMARK(CopiarTudo) TAMANHOS;
BENCHMARK(Aplicar) TAMANHOS;
BENCHMARK(RemoverDesconsiderados) TAMANHOS;
BENCHMARK(OperarDadosExcluir) TAMANHOS;

BENCHMARK_MAIN();
