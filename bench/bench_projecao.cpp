// Speed of the projection window on a calculated 50 000-row, 16-variable model (the
// baltimore sales resampled with 1 % noise on the measured variables, ln(PRICE) on the
// fifteen others, all linear):
//   CarregarModelo     loading the window hidden with stored values: its first projection
//                      step with the 20-point sweep and the sample points (goal: under 1 s);
//   Enter500           a later projection step with a 500-point sweep (goal: under 100 ms);
//   PontoProjetor      one row through the loaded projector (one engine, one inverse);
//   PontoMotor         one row the plain way: an engine and its Projetar per row.
// The counter "pontos/s" compares the last two (goal: the projector at least 100 times
// faster, and its cost not growing with the rows).
//
// The sample's points on the chart of the window shown (offscreen, 1100 × 750), at 546,
// 25 000 and 50 000 rows, each step drawn on the screen:
//   PontosAmostra      "Observados" chosen in the points box (goal: under 0,3 s at 50 000);
//   TrocaVariavel      another chart variable with the points shown (goal: the same).
//
// The narrowest-interval search on the same sample shifted to positive values, with 100
// stored equations over codes 1–7, at 10 000 and 50 000 rows:
//   TabelaBusca        the table built once per load of the window (goal: at most one
//                      literal search);
//   BuscaTabela        a search from the table ("equações/s"; goal: at least 100 times the
//                      literal search's, and 10 000 → 50 000 rows at most 1.2 times slower);
//   BuscaLiteral       the same search with an engine and a Projetar per equation.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>

#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AmostraGrande.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/Transformacoes.h"
#include "projection/BuscaMenorIntervalo.h"
#include "platform/ui/Graficos.h"
#include "projection/Projetar.h"
#include "projection/ProjetorLinhas.h"

namespace {

using amostra_grande::ModeloGrande;

TModelo& Modelo() {
    static std::unique_ptr<TModelo> m = ModeloGrande(50000);
    return *m;
}

Dado LinhaMedia() {
    Dado d;
    for (const Variavel& v : Modelo().variaveis) d.valores.push_back(v.media);
    return d;
}

void CarregarModelo(benchmark::State& estado) {
    TfmProjetar fm;
    for (auto _ : estado) {
        Modelo().modoProjecao = true;
        fm.CarregarModelo(&Modelo(), false);
        if (!Modelo().modoProjecao) estado.SkipWithError("nothing projected");
    }
}
BENCHMARK(CarregarModelo)->Unit(benchmark::kMillisecond);

void Enter500(benchmark::State& estado) {
    TfmProjetar fm;
    Modelo().modoProjecao = true;
    fm.CarregarModelo(&Modelo(), false);
    fm.edPontos->setValue(500);
    for (auto _ : estado) fm.AtualizarProjecao();
    if (fm.sgTabela->rowCount() != 501) estado.SkipWithError("the sweep did not have 500 points");
}
BENCHMARK(Enter500)->Unit(benchmark::kMillisecond);

void PontoProjetor(benchmark::State& estado) {
    ProjetorLinhas projetor(&Modelo());
    const Dado linha = LinhaMedia();
    projetor.Projetar(linha, false);
    for (auto _ : estado) benchmark::DoNotOptimize(projetor.Projetar(linha, false));
    estado.counters["pontos/s"] = benchmark::Counter(static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PontoProjetor);

void PontoMotor(benchmark::State& estado) {
    const Dado linha = LinhaMedia();
    for (auto _ : estado) {
        TModuloCalculo motor(&Modelo(), false, false);
        Dado d = linha;
        ResultadoProjecao r;
        motor.Projetar(&d, r, false);
        benchmark::DoNotOptimize(r);
    }
    estado.counters["pontos/s"] = benchmark::Counter(static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(PontoMotor)->Unit(benchmark::kMillisecond);

TModelo& ModeloDoGrafico(int linhas) {
    static std::map<int, std::unique_ptr<TModelo>> modelos;
    auto& m = modelos[linhas];
    if (!m) m = ModeloGrande(linhas);
    return *m;
}

// The window shown with the model loaded and projected.
struct JanelaMostrada {
    explicit JanelaMostrada(int linhas) {
        TModelo& m = ModeloDoGrafico(linhas);
        m.modoProjecao = true;
        fm.CarregarModelo(&m, false);
        fm.resize(1100, 750);
        fm.show();
        Desenhar();
    }
    // What the screen would show, painted now.
    void Desenhar() {
        QApplication::processEvents();
        benchmark::DoNotOptimize(fm.cGrafico->grab());
    }
    TfmProjetar fm;
};

void PontosAmostra(benchmark::State& estado) {
    JanelaMostrada j(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        j.fm.cbDados->setCurrentIndex(1);
        j.Desenhar();
        estado.PauseTiming();
        j.fm.cbDados->setCurrentIndex(0);
        j.Desenhar();
        estado.ResumeTiming();
    }
}
BENCHMARK(PontosAmostra)->Arg(546)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void TrocaVariavel(benchmark::State& estado) {
    JanelaMostrada j(static_cast<int>(estado.range(0)));
    j.fm.cbDados->setCurrentIndex(1);
    j.Desenhar();
    int v = 0;
    for (auto _ : estado) {
        v = v == 9 ? 11 : 9;  // AGE, LOTSZ
        j.fm.cbVariavelGrafico->setCurrentIndex(v);
        j.Desenhar();
    }
}
BENCHMARK(TrocaVariavel)->Arg(546)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sample of ModeloGrande shifted by 1 (every transformation defined), with 100 stored
// equations whose codes are drawn from 1–7 and whose coefficients are small.
std::unique_ptr<TModelo> ModeloBusca(int linhas) {
    auto m = ModeloGrande(linhas);
    for (Dado& d : m->dados)
        for (double& x : d.valores) x += 1.0;
    const int k = m->NumVariaveis();
    std::mt19937 gerador(29);
    std::uniform_int_distribution<int> codigo(1, 7);
    std::uniform_real_distribution<double> coef(-0.01, 0.01);
    m->equacoes.clear();
    for (int e = 0; e < 100; ++e) {
        auto r = std::make_unique<ResultadoEquacao>(k);
        for (int v = 0; v < k; ++v) {
            r->transformacoes[v] = e == 0 ? TransfX : codigo(gerador);
            r->coeficientes[v] = coef(gerador);
        }
        r->transformacoes[k - 1] = TransfLn;
        r->coeficientes[k - 1] = 11.0;
        r->s = 0.2;
        r->numero = e + 1;
        m->equacoes.push_back(std::move(r));
    }
    m->equacaoAtual = 1;
    m->calculado = true;
    m->AplicarResultadosEquacao();
    return m;
}

TModelo& ModeloDaBusca(int linhas) {
    static std::map<int, std::unique_ptr<TModelo>> modelos;
    auto& m = modelos[linhas];
    if (!m) m = ModeloBusca(linhas);
    return *m;
}

Dado LinhaMediaDe(const TModelo& m) {
    Dado d;
    for (int i = 0; i < m.NumVariaveis(); ++i) {
        double soma = 0;
        for (const Dado& x : m.dados) soma += x.valores[static_cast<size_t>(i)];
        d.valores.push_back(soma / m.NumDados());
    }
    return d;
}

void TabelaBusca(benchmark::State& estado) {
    TModelo& m = ModeloDaBusca(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        BuscaMenorIntervalo busca(&m);
        benchmark::DoNotOptimize(busca.avaliadasTabela);
    }
}
BENCHMARK(TabelaBusca)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BuscaTabela(benchmark::State& estado) {
    TModelo& m = ModeloDaBusca(static_cast<int>(estado.range(0)));
    BuscaMenorIntervalo busca(&m);
    const Dado linha = LinhaMediaDe(m);
    for (auto _ : estado) {
        const EquacaoMenorIntervalo v = busca.Procurar(linha, 0, nullptr);
        if (v.equacao == 0) estado.SkipWithError("no equation evaluated");
    }
    if (busca.avaliadasLiterais) estado.SkipWithError("an equation went the literal way");
    estado.counters["equações/s"] =
        benchmark::Counter(100.0 * static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BuscaTabela)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BuscaLiteral(benchmark::State& estado) {
    TModelo& m = ModeloDaBusca(static_cast<int>(estado.range(0)));
    const Dado linha = LinhaMediaDe(m);
    for (auto _ : estado) benchmark::DoNotOptimize(BuscaMenorIntervalo::ProcurarLiteral(&m, linha, 0, nullptr));
    estado.counters["equações/s"] =
        benchmark::Counter(100.0 * static_cast<double>(estado.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BuscaLiteral)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
