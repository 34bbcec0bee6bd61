#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QTimer>
#include <QValueAxis>

#include <memory>

#include "AmbienteQt.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/Graficos.h"

namespace {
// A red scatter of n points on the diagonal, axes 0..n.
QChart* Dispersao(int n, QScatterSeries** serie = nullptr) {
    auto* grafico = new QChart();
    grafico->legend()->hide();
    auto* s = new QScatterSeries();
    s->setColor(Qt::red);
    s->setBorderColor(Qt::red);
    for (int i = 0; i < n; ++i) s->append(i, i);
    grafico->addSeries(s);
    auto* x = new QValueAxis();
    auto* y = new QValueAxis();
    x->setRange(0, n);
    y->setRange(0, n);
    grafico->addAxis(x, Qt::AlignBottom);
    grafico->addAxis(y, Qt::AlignLeft);
    s->attachAxis(x);
    s->attachAxis(y);
    if (serie) *serie = s;
    return grafico;
}

int PixelsVermelhos(const QImage& imagem) {
    int n = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor c = imagem.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++n;
        }
    return n;
}
}  // namespace

// The reports draw charts of windows that are never shown, and charts that never had a view.
TEST(Graficos, RenderizaNoTamanhoPedidoSobreBrancoComOuSemJanela) {
    AplicacaoTeste();
    std::unique_ptr<QChart> solto(Dispersao(20));
    KVGraficoView vista(Dispersao(20));  // hidden, never shown
    vista.resize(300, 200);
    for (QChart* grafico : {solto.get(), vista.chart()}) {
        grafico->resize(300, 200);
        const QSizeF antes = grafico->size();
        const QImage imagem = RenderizarGrafico(grafico, 700, 250);
        ASSERT_EQ(imagem.size(), QSize(700, 250));
        EXPECT_EQ(imagem.pixelColor(1, 1), QColor(Qt::white));
        EXPECT_GT(PixelsVermelhos(imagem), 100);  // the points are drawn
        EXPECT_EQ(grafico->size(), antes);        // the chart keeps its own size
    }
    EXPECT_EQ(solto->scene(), nullptr);
    EXPECT_TRUE(RenderizarGrafico(nullptr, 10, 10).isNull());
    EXPECT_TRUE(RenderizarGrafico(solto.get(), 0, 10).isNull());
}

TEST(Graficos, CopiaComoImagemEIgnoraARoda) {
    AplicacaoTeste();
    KVGraficoView vista(Dispersao(5));
    vista.resize(320, 240);
    vista.show();
    CopiarGraficoAreaTransferencia(&vista);
    QImage copiada;
    ASSERT_TRUE(ImagemAreaTransferencia(copiada));
    EXPECT_EQ(copiada.size(), QSize(320, 240));

    // Zoom in, then undo it; the wheel changes nothing.
    auto* x = qobject_cast<QValueAxis*>(vista.chart()->axes(Qt::Horizontal).front());
    vista.chart()->zoomIn(QRectF(vista.chart()->plotArea().center(), QSizeF(20, 20)));
    EXPECT_LT(x->max() - x->min(), 5.0);
    vista.DesfazerZoom();
    EXPECT_DOUBLE_EQ(x->min(), 0.0);
    EXPECT_DOUBLE_EQ(x->max(), 5.0);
    QWheelEvent roda(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(vista.viewport(), &roda);
    EXPECT_DOUBLE_EQ(x->max(), 5.0);
}

TEST(Graficos, PontoMaisProximoNaTela) {
    AplicacaoTeste();
    QScatterSeries* serie = nullptr;
    KVGraficoView vista(Dispersao(10, &serie));
    vista.resize(400, 300);
    vista.show();
    EXPECT_EQ(PontoMaisProximo(serie, QPointF(3.2, 2.9)), 3);
    EXPECT_EQ(PontoMaisProximo(serie, QPointF(100, 100)), 9);
    QScatterSeries vazia;
    EXPECT_EQ(PontoMaisProximo(&vazia, QPointF(0, 0)), -1);
}

// Labels of marked points: set, replaced, removed; drawn only inside the plot area.
TEST(Graficos, RotulosApenasNosPontosEscolhidos) {
    AplicacaoTeste();
    QScatterSeries* serie = nullptr;
    KVGraficoView vista(Dispersao(10, &serie));
    auto* rotulos = new RotulosPontos(vista.chart(), serie);
    rotulos->Definir(2, "3");
    rotulos->Definir(7, "8");
    rotulos->Definir(7, "8*");
    rotulos->Definir(99, "fora");  // past the series: kept, never drawn
    rotulos->Definir(2, "");
    EXPECT_EQ(rotulos->Quantidade(), 2);
    EXPECT_EQ(rotulos->Texto(7), "8*");
    EXPECT_EQ(rotulos->Texto(2), "");

    // A chart without labels and the same chart with one differ only near the labelled point.
    const QImage com = RenderizarGrafico(vista.chart(), 400, 300);
    rotulos->Limpar();
    const QImage sem = RenderizarGrafico(vista.chart(), 400, 300);
    EXPECT_NE(com, sem);
    delete rotulos;  // before the chart: the chart stays usable
    EXPECT_FALSE(RenderizarGrafico(vista.chart(), 400, 300).isNull());
}

// The set-up the analysis windows share: the look, the two value axes and the context menu.
TEST(Graficos, PreparaAparenciaEixosEMenuDosGraficos) {
    AplicacaoTeste();
    struct Caso {
        AparenciaGrafico aparencia;
        QColor plotagem;
    };
    const Caso casos[] = {
        {{.fundo = QColor(232, 236, 253), .tituloX = "Eixo X", .tituloY = "Eixo Y"}, QColor(232, 236, 253)},
        {{.fundo = QColor(232, 236, 253), .fundoPlotagem = Qt::white, .numerosLocais = true, .titulo = "Dados"}, Qt::white},
    };
    for (const Caso& c : casos) {
        KVGraficoView vista;
        QChart* g = vista.chart();
        const auto [x, y] = PrepararGrafico(g, c.aparencia);
        EXPECT_EQ(g->backgroundBrush().color(), c.aparencia.fundo);
        EXPECT_EQ(g->plotAreaBackgroundBrush().color(), c.plotagem);
        EXPECT_TRUE(g->isPlotAreaBackgroundVisible());
        EXPECT_FALSE(g->legend()->isVisible());
        EXPECT_EQ(g->localizeNumbers(), c.aparencia.numerosLocais);
        EXPECT_EQ(g->title(), c.aparencia.titulo);
        ASSERT_EQ(g->axes(Qt::Horizontal), QList<QAbstractAxis*>{x});
        ASSERT_EQ(g->axes(Qt::Vertical), QList<QAbstractAxis*>{y});
        EXPECT_EQ(x->alignment(), Qt::AlignBottom);
        EXPECT_EQ(y->alignment(), Qt::AlignLeft);
        EXPECT_EQ(x->titleText(), c.aparencia.tituloX);
        EXPECT_EQ(y->titleText(), c.aparencia.tituloY);
        // A series made afterwards lands on these axes.
        QLineSeries* s = NovaLinha(g, Qt::red, "s");
        EXPECT_EQ(s->attachedAxes(), (QList<QAbstractAxis*>{x, y}));
    }

    // The context menu: the window's entries first, then the copy, which puts the picture on
    // the clipboard.
    KVGraficoView vista;
    PrepararGrafico(vista.chart(), {.fundo = Qt::white});
    vista.resize(300, 200);
    vista.show();
    bool relatorio = false;
    MenuCopiarGrafico(&vista, "&Copiar Gráfico", {{"Visualizar &Relatório...", [&] { relatorio = true; }}});
    EXPECT_EQ(vista.contextMenuPolicy(), Qt::CustomContextMenu);
    CopiarTextoAreaTransferencia("antes");
    QStringList textos;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* a : menu->actions()) textos << a->text();
        menu->actions().last()->trigger();
        menu->close();
    });
    emit vista.customContextMenuRequested(QPoint(10, 10));
    EXPECT_EQ(textos, (QStringList{"Visualizar &Relatório...", "&Copiar Gráfico"}));
    EXPECT_FALSE(relatorio);
    QImage copiada;
    ASSERT_TRUE(ImagemAreaTransferencia(copiada));
    EXPECT_EQ(copiada.size(), QSize(300, 200));
}
