// Speed of the diagnostic windows on a synthetic calculated model of 10 variables (9
// independents, ln of the dependent), at 5 000 and 50 000 rows (the ratio of the two should
// stay near 10, at most 12; a sort at most 15):
//   CarregarResiduos     hidden load of the residual window, sorted again by a marked column;
//   OrdenarCabecalho     a click on the residual column's title (sorting the whole table);
//   MostrarAderencia     hidden fill of the goodness-of-fit window with 500 classes;
//   RenderizarGraficos   the residual chart and the values chart drawn at 700 × 250;
//   Outliers             a refill of the outliers list at threshold 0 (every row);
// and Cook's distance at 2 000 and 4 000 rows, from one factorisation (CookRapido) and by
// refitting a copy through the engine once per row (CookReajuste, the reference): the fast
// form should be at least 20 times faster at 2 000 rows. CookGrande: 50 000 resampled sales
// of 16 variables (15 independents), at most 5 s with ln(PRICE) on 8 cores (every pair of
// rows, spread over the cores) and at most 0.5 s with PRICE itself (the closed form).
// At 546 and 50 000 rows: AbrirResiduos, the residual window loaded and its grid drawn once
// (goal under 0.1 s at 50 000 rows), AbrirResiduosPrimeira the same in a new window,
// AbrirResiduosNaTela a new window loaded, then shown and drawn whole; ColunaCook, Cook's distances of the resampled sales
// with PRICE itself and the window's Cook column shown from them (goal: within 3 times R's
// cooks.distance on a fit of that size, bench/cook_r.R, plus the grid's own fill).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QSpinBox>
#include <QTableView>

#include <map>

#include <cmath>
#include <memory>
#include <random>

#include "AplicacaoBench.h"
#include "AmostraGrande.h"
#include "diagnostics/Aderencia.h"
#include "diagnostics/DistanciaCook.h"
#include "diagnostics/Outliers.h"
#include "diagnostics/Residuos.h"
#include "engine/ModeloCalculo.h"
#include "model/Modelo.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Graficos.h"

namespace {

std::unique_ptr<TModelo> Sintetico(int linhas) {
    auto m = std::make_unique<TModelo>(TModelo::SemTreinamento{});
    std::mt19937 gerador(42);
    std::uniform_real_distribution<double> u(1.0, 10.0);
    std::normal_distribution<double> ruido(0.0, 0.3);
    for (int v = 0; v < 10; ++v) {
        Variavel var;
        var.nome = "V" + std::to_string(v);
        var.transformacao = v == 9 ? TransfLn : TransfX;
        var.dependente = v == 9 ? "S" : "N";
        m->variaveis.push_back(var);
    }
    for (int r = 0; r < linhas; ++r) {
        Dado d(10, 0.0);
        double t = 2.0;
        for (int v = 0; v < 9; ++v) {
            d.valores[v] = u(gerador);
            t += 0.05 * (v + 1) * d.valores[v] / 10.0;
        }
        d.valores[9] = std::exp(t + ruido(gerador));
        m->dados.push_back(d);
    }
    TModuloCalculo motor(m.get(), false, false);
    motor.RecalcularMelhorEquacao();
    m->AplicarResultadosEquacao();
    DefinirFormatadoresAtuais(&m->formatadores);
    return m;
}

TModelo& ModeloDe(int linhas) {
    static std::map<int, std::unique_ptr<TModelo>> cache;
    auto& m = cache[linhas];
    if (!m) m = Sintetico(linhas);
    return *m;
}

void CarregarResiduos(benchmark::State& estado) {
    Aplicacao();
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    TfmResiduos janela;
    for (auto _ : estado) {
        janela.tabela->MarcarSomente(4, false);  // a marked column: the load sorts again
        janela.CarregarModelo(&m, false);
        janela.CliqueCabecalho(4);
    }
}

void OrdenarCabecalho(benchmark::State& estado) {
    Aplicacao();
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    TfmResiduos janela;
    janela.CarregarModelo(&m, false);
    for (auto _ : estado) janela.CliqueCabecalho(4);
}

void MostrarAderencia(benchmark::State& estado) {
    Aplicacao();
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    TfmAderencia janela;
    janela.edIntervalos->setValue(500);
    for (auto _ : estado) janela.Mostrar(&m, false);
}

void RenderizarGraficos(benchmark::State& estado) {
    Aplicacao();
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    TfmResiduos residuos;
    residuos.CarregarModelo(&m, false);
    TfmAderencia aderencia;
    aderencia.Mostrar(&m, false);
    for (auto _ : estado) {
        benchmark::DoNotOptimize(RenderizarGrafico(residuos.Grafico(), 700, 250));
        benchmark::DoNotOptimize(RenderizarGrafico(aderencia.cValores->chart(), 700, 250));
    }
}

void Outliers(benchmark::State& estado) {
    Aplicacao();
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    TfmOutliers janela;
    janela.Carregar(&m);
    janela.faixaOutlier = 0.0;
    for (auto _ : estado) janela.PreencherTabela();
}

void CookRapido(benchmark::State& estado) {
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    for (auto _ : estado) benchmark::DoNotOptimize(CalcularDistanciaCook(m));
}

void CookReajuste(benchmark::State& estado) {
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    for (auto _ : estado) benchmark::DoNotOptimize(CalcularDistanciaCookReajuste(m));
}

// The resampled sample with ln(PRICE) (range 1) or PRICE itself (range 0).
TModelo& ModeloCook(bool ln, int linhas = 50000) {
    static std::map<std::pair<bool, int>, std::unique_ptr<TModelo>> cache;
    auto& m = cache[{ln, linhas}];
    if (!m) {
        m = amostra_grande::ModeloGrande(linhas);
        if (!ln) {
            TModuloCalculo motor(m.get(), false, false);
            ResultadoEquacao& e = *m->equacoes.front();
            e.transformacoes.back() = TransfX;
            motor.RecalcularEquacao(&e, 0, false);
            m->AplicarResultadosEquacao();
        }
    }
    return *m;
}

void CookGrande(benchmark::State& estado) {
    TModelo& m = ModeloCook(estado.range(0) != 0);
    for (auto _ : estado) benchmark::DoNotOptimize(CalcularDistanciaCook(m));
}

void AbrirResiduos(benchmark::State& estado) {
    Aplicacao();
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    TfmResiduos janela;
    janela.show();
    for (auto _ : estado) {
        janela.CarregarModelo(&m, false);
        janela.sgResiduos->viewport()->repaint();
    }
}

// The first opening: a new window shown, loaded and its grid drawn (every axis range and
// column width set for the first time).
void AbrirResiduosPrimeira(benchmark::State& estado) {
    Aplicacao();
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        TfmResiduos janela;
        janela.show();
        janela.CarregarModelo(&m, false);
        janela.sgResiduos->viewport()->repaint();
        estado.PauseTiming();
        janela.hide();
        QApplication::processEvents();
        estado.ResumeTiming();
    }
}

// As a person opens it: a new window loaded, then shown and drawn whole (the chart laid out
// at its size on the screen and painted).
void AbrirResiduosNaTela(benchmark::State& estado) {
    Aplicacao();
    TModelo& m = ModeloDe(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        TfmResiduos janela;
        janela.CarregarModelo(&m, false);
        janela.show();
        QApplication::processEvents();
        janela.repaint();
        estado.PauseTiming();
        janela.hide();
        QApplication::processEvents();
        estado.ResumeTiming();
    }
}

void ColunaCook(benchmark::State& estado) {
    Aplicacao();
    TModelo& m = ModeloCook(false, static_cast<int>(estado.range(0)));
    TfmResiduos janela;
    janela.CarregarModelo(&m, false);
    janela.show();
    for (auto _ : estado) {
        janela.distanciasCook = CalcularDistanciaCook(m);
        janela.MostrarColunaCook(10);
        janela.sgResiduos->viewport()->repaint();
    }
}

}  // namespace

BENCHMARK(AbrirResiduos)->Arg(546)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(AbrirResiduosPrimeira)->Arg(546)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(AbrirResiduosNaTela)->Arg(546)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(ColunaCook)->Arg(546)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(CarregarResiduos)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(OrdenarCabecalho)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(MostrarAderencia)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderizarGraficos)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Outliers)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(CookRapido)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(CookReajuste)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CookGrande)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK_MAIN();
