// The chart windows on the whole Lucas County file (25 357 sales, prices to 875 000, 0/1 year
// dummies), each shown so that its charts are laid out; every figure should stay under 1 s:
//   TestesHipotesesAbrir      "Testes das Hipóteses" filled and shown on s1994;
//   TestesHipotesesTrocar     its variable from s1994 to lotsize and back (two redraws);
//   VariaveisAbrir            "Gráficos de Variáveis" filled and shown on s1994;
//   VariaveisTrocarEixoX      its "Eixo X" from s1994 to lotsize and back;
//   IsoladaAbrir              "Variável Isolada" filled and shown on s1994;
//   IsoladaTrocar             its variable from s1994 to lotsize and back;
//   ProjetarPrimeiraEstimativa "Projetar" opened on the model, the values typed, the timing
//                             from the last value's Enter to the estimate and its chart.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

#include <memory>

#include "AplicacaoBench.h"
#include "ModeloLucas.h"
#include "calculation/TestesHipoteses.h"
#include "diagnostics/GraficosVariaveis.h"
#include "diagnostics/IsolarVariavel.h"
#include "projection/Projetar.h"

namespace {

TModelo& Modelo() {
    static std::unique_ptr<TModelo> m = [] {
        Aplicacao();
        return lucas::Calculado(lucas::Independentes(), true);
    }();
    DefinirFormatadoresAtuais(&m->formatadores);
    return *m;
}

constexpr int S1994 = 0, Lotsize = 1;

void Mostrar(QWidget& w) {
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
}

// Each window filled from the model as its command fills it, and its variable chosen.
void Encher(TfmEquacao& w, TModelo& m) { w.Mostrar(&m, false); }
void Encher(TfmVariaveis& w, TModelo& m) { w.Exibir(&m, false); }
void Encher(TfmIsolarVariavel& w, TModelo& m) { w.Executar(&m, false); }
void Escolher(TfmEquacao& w, int variavel) { w.sgEquacao->setCurrentCell(variavel, 0); }
void Escolher(TfmVariaveis& w, int variavel) { w.cbEixoX->setCurrentIndex(variavel); }
void Escolher(TfmIsolarVariavel& w, int variavel) { w.sgVariaveis->setCurrentCell(variavel, 0); }

template <class Janela>
void BM_Abrir(benchmark::State& estado) {
    TModelo& m = Modelo();
    for (auto _ : estado) {
        Janela w;
        Encher(w, m);
        Mostrar(w);
    }
}

template <class Janela>
void BM_Trocar(benchmark::State& estado) {
    TModelo& m = Modelo();
    Janela w;
    Encher(w, m);
    Mostrar(w);
    for (auto _ : estado)
        for (int variavel : {Lotsize, S1994}) {
            Escolher(w, variavel);
            QApplication::processEvents();
        }
}

BENCHMARK_TEMPLATE(BM_Abrir, TfmEquacao)->Name("TestesHipotesesAbrir")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Trocar, TfmEquacao)->Name("TestesHipotesesTrocar")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Abrir, TfmVariaveis)->Name("VariaveisAbrir")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Trocar, TfmVariaveis)->Name("VariaveisTrocarEixoX")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Abrir, TfmIsolarVariavel)->Name("IsoladaAbrir")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Trocar, TfmIsolarVariavel)->Name("IsoladaTrocar")->Unit(benchmark::kMillisecond);

void BM_ProjetarPrimeiraEstimativa(benchmark::State& estado) {
    TModelo& m = Modelo();
    const char* valores[] = {"1", "12345,5", "1500", "0,3", "0", "0", "0", "0"};
    for (auto _ : estado) {
        estado.PauseTiming();
        for (Variavel& v : m.variaveis) v.valorProjetar = 0;
        m.modoProjecao = false;
        TfmProjetar fm;
        fm.CarregarModelo(&m, false);
        Mostrar(fm);
        for (int r = 0; r < 8; ++r) {
            fm.sgVariaveis->suspenso = true;
            fm.sgVariaveis->setCurrentCell(r, 2);
            fm.sgVariaveis->suspenso = false;
            fm.IniciarEdicao(r);
            fm.sgVariaveis->item(r, 2)->setText(valores[r]);
            if (r == 7) estado.ResumeTiming();
            fm.TeclaEnter();
        }
        QApplication::processEvents();
        estado.PauseTiming();
        if (fm.edResultado->text().isEmpty()) estado.SkipWithError("no estimate");
        estado.ResumeTiming();
    }
}
BENCHMARK(BM_ProjetarPrimeiraEstimativa)->Name("ProjetarPrimeiraEstimativa")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
