// Speed of the spatial regression on random points in the unit square with about eight
// neighbours each (W row-normalised), n = 500, 1 000 and 2 000 (the fits also 5 000):
//   PesosMoran        W from the distances, then Moran's I;
//   AjusteDefasagem   the lag fit (lag values, 110-point search, fitted values);
//   AjusteErro        the error fit (160-point search, final filtered fit);
//   LogDetAutovalores ln|det(I − ρW)| by eigenvalues: one dsyevd plus 110 points;
//   LogDetLU          the same by a dense LU at one point (the fallback route);
//   Janela            the window's whole run: distances shown, W, Moran's I, the lag fit and
//                     its grids filled.
// And with W of each point's eight nearest neighbours (not symmetric: complex eigenvalues),
// n = 500 to 5 000:
//   LogDetVizinhos    ln|det(I − ρW)|: all the eigenvalues (one dgeev) plus 110 points;
//   DefasagemVizinhos the lag fit, ErroVizinhos the error fit.
// The peer: bench/lagsarlm.R (spatialreg's lagsarlm and errorsarlm, eigenvalue method, on
// the same design).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "spatial/CalculoEspacial.h"
#include "spatial/JanelaRegressaoEspacial.h"

namespace {

struct Amostra {
    MatrizEspacial distancias;
    MatrizEspacial pesos;
    DadosEspaciais dados;
    double raio = 0;
};

// Points, distances, a radius for about eight neighbours, W, and X (three columns and the
// intercept) with y from a lag process of ρ = 0.4.
const Amostra& AmostraAleatoria(int n) {
    static std::map<int, std::unique_ptr<Amostra>> cache;
    auto& a = cache[n];
    if (a) return *a;
    a = std::make_unique<Amostra>();
    std::mt19937 gerador(20261214u + n);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> z(0.0, 1.0);
    std::vector<double> px(n), py(n);
    for (int i = 0; i < n; ++i) px[i] = u(gerador), py[i] = u(gerador);
    a->distancias.assign(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) a->distancias[i][j] = std::hypot(px[i] - px[j], py[i] - py[j]);
    a->raio = std::max(std::sqrt(8.0 / (M_PI * n)), DistanciaMinimaAdmissivel(a->distancias) * 1.0001);
    ProgressoEspacial p;
    MontarMatrizPesos(a->distancias, a->raio, true, a->pesos, p);

    DadosEspaciais& d = a->dados;
    d.n = n;
    d.k = 4;
    d.x.assign(static_cast<size_t>(n) * 4, 1.0);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i) d.x[i + c * n] = z(gerador);
    d.w.assign(static_cast<size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) d.w[i + static_cast<size_t>(j) * n] = a->pesos[i][j];
    // y = (I − 0.4 W)⁻¹ (Xβ + ε)
    std::vector<double> b(n), m(static_cast<size_t>(n) * n);
    for (int i = 0; i < n; ++i) b[i] = 10 + 2 * d.x[i] - d.x[i + n] + 0.5 * d.x[i + 2 * n] + z(gerador);
    for (size_t e = 0; e < m.size(); ++e) m[e] = -0.4 * d.w[e];
    for (int i = 0; i < n; ++i) m[i + static_cast<size_t>(i) * n] += 1.0;
    ResolverSistemaDenso(m, n, b);
    d.y = b;
    return *a;
}

// Random points, W of each one's eight nearest neighbours (row-normalised), X of three
// columns and the intercept, y = (I − 0.4 W)⁻¹(Xβ + ε). No distance matrix is kept.
const DadosEspaciais& AmostraVizinhos(int n) {
    static std::map<int, std::unique_ptr<DadosEspaciais>> cache;
    auto& d = cache[n];
    if (d) return *d;
    d = std::make_unique<DadosEspaciais>();
    constexpr int k = 8;
    std::mt19937 gerador(20261215u + n);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> z(0.0, 1.0);
    std::vector<double> px(n), py(n);
    for (int i = 0; i < n; ++i) px[i] = u(gerador), py[i] = u(gerador);
    d->n = n;
    d->k = 4;
    d->w.assign(static_cast<size_t>(n) * n, 0.0);
    std::vector<std::pair<double, int>> distancias(n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) distancias[j] = {j == i ? INFINITY : std::hypot(px[i] - px[j], py[i] - py[j]), j};
        std::partial_sort(distancias.begin(), distancias.begin() + k, distancias.end());
        for (int v = 0; v < k; ++v) d->w[i + static_cast<size_t>(distancias[v].second) * n] = 1.0 / k;
    }
    d->x.assign(static_cast<size_t>(n) * 4, 1.0);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < n; ++i) d->x[i + c * n] = z(gerador);
    std::vector<double> b(n), m(static_cast<size_t>(n) * n);
    for (int i = 0; i < n; ++i) b[i] = 10 + 2 * d->x[i] - d->x[i + n] + 0.5 * d->x[i + 2 * n] + z(gerador);
    for (size_t e = 0; e < m.size(); ++e) m[e] = -0.4 * d->w[e];
    for (int i = 0; i < n; ++i) m[i + static_cast<size_t>(i) * n] += 1.0;
    ResolverSistemaDenso(std::move(m), n, b);
    d->y = b;
    return *d;
}

void LogDetVizinhos(benchmark::State& estado) {
    const DadosEspaciais& d = AmostraVizinhos(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        const LogDeterminanteEspacial l(d.w, d.n);
        if (!l.PorAutovalores()) estado.SkipWithError("W's eigenvalues were not found");
        double s = 0;
        for (int m = 0; m < 110; ++m) s += l(-0.99 + m * 0.018);
        benchmark::DoNotOptimize(s);
    }
}

void DefasagemVizinhos(benchmark::State& estado) {
    const DadosEspaciais& d = AmostraVizinhos(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        ProgressoEspacial p;
        benchmark::DoNotOptimize(AjustarDefasagem(d, p));
    }
}

void ErroVizinhos(benchmark::State& estado) {
    const DadosEspaciais& d = AmostraVizinhos(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        ProgressoEspacial p;
        benchmark::DoNotOptimize(AjustarErro(d, p));
    }
}

void PesosMoran(benchmark::State& estado) {
    const Amostra& a = AmostraAleatoria(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        ProgressoEspacial p;
        MatrizEspacial w;
        MontarMatrizPesos(a.distancias, a.raio, true, w, p);
        benchmark::DoNotOptimize(CalcularMoran(a.dados.y, w));
    }
}

void AjusteDefasagem(benchmark::State& estado) {
    const Amostra& a = AmostraAleatoria(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        ProgressoEspacial p;
        benchmark::DoNotOptimize(AjustarDefasagem(a.dados, p));
    }
}

void AjusteErro(benchmark::State& estado) {
    const Amostra& a = AmostraAleatoria(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        ProgressoEspacial p;
        benchmark::DoNotOptimize(AjustarErro(a.dados, p));
    }
}

void LogDetAutovalores(benchmark::State& estado) {
    const Amostra& a = AmostraAleatoria(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        const LogDeterminanteEspacial l(a.dados.w, a.dados.n);
        double s = 0;
        for (int m = 0; m < 110; ++m) s += l(-0.99 + m * 0.018);
        benchmark::DoNotOptimize(s);
    }
    estado.counters["por_ponto_s"] = benchmark::Counter(110, benchmark::Counter::kIsIterationInvariantRate |
                                                                 benchmark::Counter::kInvert);
}

void LogDetLU(benchmark::State& estado) {
    const Amostra& a = AmostraAleatoria(static_cast<int>(estado.range(0)));
    const int n = a.dados.n;
    std::vector<std::vector<double>> m(n, std::vector<double>(n));
    std::vector<double*> linhas(n);
    for (auto _ : estado) {
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) m[i][j] = (i == j) - 0.4 * a.pesos[i][j];
            linhas[i] = m[i].data();
        }
        benchmark::DoNotOptimize(LogDeterminanteLU(linhas.data(), n));
    }
}

void Janela(benchmark::State& estado) {
    const int n = static_cast<int>(estado.range(0));
    const Amostra& a = AmostraAleatoria(n);
    TModelo modelo(TModelo::SemTreinamento{});
    for (const char* nome : {"A", "B", "C", "Y"}) {
        Variavel v;
        v.nome = nome;
        modelo.variaveis.push_back(v);
    }
    modelo.variaveis.back().dependente = "S";
    std::mt19937 gerador(7);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (int i = 0; i < n; ++i) {
        Dado d;
        d.valores = {a.dados.x[i], a.dados.x[i + n], a.dados.x[i + 2 * n], a.dados.y[i]};
        d.posicao = TPosicao(u(gerador), u(gerador));
        modelo.dados.push_back(d);
    }
    {
        TModuloCalculo motor(&modelo, false, false);
        auto r = std::make_unique<ResultadoEquacao>(4);
        r->transformacoes = {1, 1, 1, 1};
        motor.RecalcularEquacao(r.get(), 0, false);
        r->numero = 1;
        modelo.equacoes.push_back(std::move(r));
        modelo.equacaoAtual = 1;
        modelo.calculado = true;
        modelo.AplicarResultadosEquacao();
    }
    for (auto _ : estado) {
        TfmRegressaoEspacial janela;
        janela.SetModelo(&modelo);
        janela.CalcularDistancias();
        janela.CalcularRegressaoEspacial(std::sqrt(8.0 / (M_PI * n)) * 1.2 + janela.GetDistanciaMinima(), true);
    }
}

}  // namespace

BENCHMARK(PesosMoran)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(AjusteDefasagem)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(AjusteErro)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(LogDetAutovalores)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(LogDetLU)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(LogDetVizinhos)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(DefasagemVizinhos)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ErroVizinhos)->Arg(500)->Arg(1000)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Janela)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
