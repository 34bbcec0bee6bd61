// A per-datum chart of 50 000 points (the residual chart at that many data: blue and red
// points, the three fixed lines, round axes) drawn again after a change of its 3D view: flat
// for reference, turned with the elevation and the rotation changing every time, oblique.
// The redraw in depth should stay under 100 ms on one core.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <cstdlib>
#include <random>
#include <vector>

#include "platform/ui/Grafico3D.h"
#include "platform/ui/Graficos.h"

namespace {

constexpr int Largura = 900, Altura = 450;

struct GraficoResiduos {
    QChart grafico;
    PontosNumerados* pontos;

    explicit GraficoResiduos(int n) {
        PrepararGrafico(&grafico, {.fundo = QColor(232, 236, 253), .numerosLocais = true,
                                                 .titulo = "Valor calculado versus resíduo padronizado",
                                                 .tituloX = "Valor calculado", .tituloY = "Resíduo / DP"});
        EixosRedondos(&grafico);
        for (int i = 0; i < 3; ++i) {
            QLineSeries* fixo = NovaLinha(&grafico, QColor(Qt::yellow).darker(110), "fixo");
            fixo->append(0, -2.0 + 2 * i);
            fixo->append(100, -2.0 + 2 * i);
        }
        pontos = new PontosNumerados(&grafico, "Calculado", 6);
        std::mt19937 gerador(7);
        std::uniform_real_distribution<double> u(0, 100);
        std::normal_distribution<double> z(0, 1);
        std::vector<PontoNumerado> p;
        for (int i = 0; i < n; ++i) {
            const double r = z(gerador);
            p.push_back({u(gerador), r, i + 1, r < -2 || r > 2});
        }
        pontos->Preencher(p);
        DefinirFaixasEixos(&grafico, 0, 100, -4.5, 4.5);
        grafico.resize(Largura, Altura);
    }
};

QApplication& Aplicacao() {
    static int argc = 1;
    static char nome[] = "bench_grafico3d";
    static char* argv[] = {nome, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication aplicacao(argc, argv);
    return aplicacao;
}

// The chart in its scene (as in a view), drawn into a picture of the view's size.
void Redesenhar(benchmark::State& estado, bool ligado, bool ortogonal) {
    Aplicacao();
    GraficoResiduos g(static_cast<int>(estado.range(0)));
    QGraphicsScene cena;
    cena.addItem(&g.grafico);
    QImage imagem(Largura, Altura, QImage::Format_ARGB32_Premultiplied);
    Vista3D vista;
    vista.ligado = ligado;
    vista.ortogonal = ortogonal;
    int passo = 0;
    for (auto _ : estado) {
        // A step of the elevation and of the rotation, as the up-downs give them.
        vista.elevacao = 339 + passo % 2;
        vista.rotacao = 348 - passo % 2;
        ++passo;
        DefinirVista3D(&g.grafico, vista);
        imagem.fill(Qt::white);
        QPainter pintor(&imagem);
        pintor.setRenderHint(QPainter::Antialiasing);
        DesenharGraficoNoTamanho(&g.grafico, pintor, Largura, Altura);
        pintor.end();
        benchmark::DoNotOptimize(imagem.bits());
    }
    cena.removeItem(&g.grafico);
}

void BM_Plano(benchmark::State& estado) { Redesenhar(estado, false, false); }
void BM_Girado(benchmark::State& estado) { Redesenhar(estado, true, false); }
void BM_Obliquo(benchmark::State& estado) { Redesenhar(estado, true, true); }

}  // namespace

BENCHMARK(BM_Plano)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Girado)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Obliquo)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
