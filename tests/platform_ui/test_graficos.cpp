#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLocale>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <cmath>
#include <memory>

#include "AreaTransferenciaTeste.h"
#include "AmbienteQt.h"
#include "MarcasEixos.h"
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
    const QImage copiada = ImagemCopiadaPor([&] { CopiarGraficoAreaTransferencia(&vista); });
    ASSERT_FALSE(copiada.isNull());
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

// A press and release on a point reach the view's click handlers and zoom nothing; a drag
// zooms and clicks nothing; a window setting its axes while zoomed keeps them when the zoom
// is undone.
TEST(Graficos, CliqueNoPontoEArrastoDeZoom) {
    AplicacaoTeste();
    QScatterSeries* serie = nullptr;
    KVGraficoView vista(Dispersao(10, &serie));
    vista.resize(400, 300);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    QChart* grafico = vista.chart();
    auto* x = qobject_cast<QValueAxis*>(grafico->axes(Qt::Horizontal).front());
    auto* y = qobject_cast<QValueAxis*>(grafico->axes(Qt::Vertical).front());
    std::vector<int> clicados;
    auto dono = std::make_unique<QObject>();
    vista.AoClicar(dono.get(), [&](const QPointF& p) {
        const int i = PontoNaPosicao(serie, p);
        if (i >= 0) clicados.push_back(i);
        return i >= 0;
    });
    int outros = 0;  // asked only when the first handler leaves the click
    vista.AoClicar(&vista, [&](const QPointF&) { return ++outros, true; });
    const auto naTela = [&](double vx, double vy) {
        return vista.mapFromScene(grafico->mapToScene(grafico->mapToPosition(QPointF(vx, vy), serie)));
    };
    const auto faixas = [&] { return std::vector<double>{x->min(), x->max(), y->min(), y->max()}; };
    const std::vector<double> inteiras{0, 10, 0, 10};

    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, naTela(3, 3));
    QTest::mousePress(vista.viewport(), Qt::LeftButton, {}, naTela(7, 7));  // a hand that shakes a pixel
    QTest::mouseMove(vista.viewport(), naTela(7, 7) + QPoint(1, 1));
    QTest::mouseRelease(vista.viewport(), Qt::LeftButton, {}, naTela(7, 7) + QPoint(1, 1));
    EXPECT_EQ(clicados, (std::vector<int>{3, 7}));
    EXPECT_EQ(outros, 0);
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, naTela(5.5, 2));  // no point there
    EXPECT_EQ(outros, 1);
    EXPECT_EQ(faixas(), inteiras);  // no click zoomed

    // A drag from (2, 8) to (6, 4) zooms into it and clicks nothing.
    QTest::mousePress(vista.viewport(), Qt::LeftButton, {}, naTela(2, 8));
    QTest::mouseMove(vista.viewport(), naTela(4, 6));
    QTest::mouseMove(vista.viewport(), naTela(6, 4));
    QTest::mouseRelease(vista.viewport(), Qt::LeftButton, {}, naTela(6, 4));
    EXPECT_EQ(clicados.size(), 2u);
    EXPECT_NEAR(x->min(), 2, 0.1);
    EXPECT_NEAR(x->max(), 6, 0.1);
    EXPECT_NEAR(y->min(), 4, 0.1);
    EXPECT_NEAR(y->max(), 8, 0.1);

    // The window fills its chart again: the new ranges stay when the zoom is undone.
    DefinirFaixasEixos(grafico, 0, 20, -5, 5);
    vista.DesfazerZoom();
    EXPECT_EQ(faixas(), (std::vector<double>{0, 20, -5, 5}));

    dono.reset();  // a handler goes with its owner
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, naTela(3, 3));
    EXPECT_EQ(clicados.size(), 2u);
    EXPECT_EQ(outros, 2);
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

namespace {
// The texts of the axis labels the chart draws, in scene order.
QStringList RotulosDesenhados(QChart* grafico, Qt::Orientation orientacao) {
    RenderizarGrafico(grafico, 600, 400);
    QStringList textos;
    const QRectF area = grafico->plotArea();
    for (QGraphicsItem* item : grafico->scene()->items(Qt::AscendingOrder)) {
        auto* texto = dynamic_cast<QGraphicsTextItem*>(item);
        if (!texto || !texto->isVisible() || texto->toPlainText().isEmpty()) continue;
        const QPointF centro = texto->sceneBoundingRect().center();
        // Left of the plot: the vertical axis' labels; below it: the horizontal axis'.
        if (orientacao == Qt::Vertical ? centro.x() < area.left() && centro.y() <= area.bottom() + 8
                                       : centro.y() > area.bottom())
            textos << texto->toPlainText();
    }
    return textos;
}
}  // namespace

// A value axis ticks on round values, labels them in the chart's number format with the
// decimals the step needs, and ticks anew when its range changes (a zoom, a new fill). The
// ranges are those of the charts, whose ticks fell on 10,29 / 10,74 / 11,19 and
// 67.504,1 / 71.618,2 / 75.732,4.
TEST(Graficos, EixosEmValoresRedondosSeguemAFaixa) {
    AplicacaoTeste();
    QChartView vista(Dispersao(3));
    QChart* g = vista.chart();
    g->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    g->setLocalizeNumbers(true);
    auto* y = qobject_cast<QValueAxis*>(g->axes(Qt::Vertical).first());
    auto* x = qobject_cast<QValueAxis*>(g->axes(Qt::Horizontal).first());
    y->setRange(10.29, 11.19);
    x->setRange(67504.1, 75732.4);
    EixosRedondos(g);
    EXPECT_EQ(MaximoMarcasRedondas(y), 6);
    EXPECT_EQ(MaximoMarcasRedondas(x), 5);
    EXPECT_EQ(y->tickType(), QValueAxis::TicksDynamic);
    EXPECT_DOUBLE_EQ(y->tickAnchor(), 10.4);
    EXPECT_DOUBLE_EQ(y->tickInterval(), 0.2);
    EXPECT_EQ(RotulosDesenhados(g, Qt::Vertical), QStringList({"10,4", "10,6", "10,8", "11,0"}));
    EXPECT_EQ(RotulosDesenhados(g, Qt::Horizontal), QStringList({"68.000", "70.000", "72.000", "74.000"}));

    // Zoomed into a negative range: the ticks follow, with no "-0".
    y->setRange(-0.37, 0.05);
    EXPECT_EQ(RotulosDesenhados(g, Qt::Vertical), QStringList({"-0,3", "-0,2", "-0,1", "0,0"}));
    // Calling again keeps one rule per axis.
    EixosRedondos(g);
    y->setRange(0, 1e9);
    EXPECT_DOUBLE_EQ(y->tickInterval(), 2e8);
    EXPECT_EQ(RotulosDesenhados(g, Qt::Vertical).size(), 6);

    // An axis the rule lets go keeps what it was last given.
    SemMarcasRedondas(y);
    y->setRange(0, 3);
    EXPECT_DOUBLE_EQ(y->tickInterval(), 2e8);
}

// A point's label stays inside the plot: to the right and above the point, turned left at the
// right edge and down at the top.
TEST(Graficos, RotuloDoPontoNaoPassaDaBorda) {
    AplicacaoTeste();
    const QRectF area(50, 20, 400, 300);
    QFont fonte;
    fonte.setPixelSize(12);
    const QFontMetricsF medidas(fonte);
    const qreal largura = medidas.horizontalAdvance("123456");
    struct Caso {
        QPointF ponto;
        bool esquerda, abaixo;
    } casos[] = {{{200, 200}, false, false}, {{445, 200}, true, false}, {{200, 22}, false, true}, {{449, 21}, true, true}};
    for (const Caso& c : casos) {
        const QPointF base = PosicaoRotulo(c.ponto, largura, medidas, area);
        const QRectF caixa(base.x(), base.y() - medidas.ascent(), largura, medidas.height());
        EXPECT_TRUE(area.contains(caixa)) << c.ponto.x() << "," << c.ponto.y();
        EXPECT_EQ(base.x() < c.ponto.x(), c.esquerda);
        EXPECT_EQ(base.y() > c.ponto.y(), c.abaixo);
    }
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
    TextoNaAreaTransferencia("antes");
    QStringList textos;
    const QImage copiada = ImagemCopiadaPor([&] {
        textos.clear();
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions()) textos << a->text();
            menu->actions().last()->trigger();
            menu->close();
        });
        emit vista.customContextMenuRequested(QPoint(10, 10));
    });
    EXPECT_EQ(textos, (QStringList{"Visualizar &Relatório...", "&Copiar Gráfico"}));
    EXPECT_FALSE(relatorio);
    ASSERT_FALSE(copiada.isNull());
    EXPECT_EQ(copiada.size(), QSize(300, 200));
}

// An axis on round ticks shown at 0–1 and moved to the prices of a real sample lays out a few
// ticks, not the old interval's tens of thousands, whether the range comes through
// DefinirFaixaEixo or straight from a zoom; so too for ranges too narrow to tell apart, ranges
// with an end that is not finite, and back.
TEST(Graficos, EixoRedondoNuncaDispoeMaisQueAlgumasMarcas) {
    AplicacaoTeste();
    KVGraficoView vista;
    QChart* g = vista.chart();
    const auto [x, y] = PrepararGrafico(g, {.fundo = Qt::white, .numerosLocais = true});
    QLineSeries* s = NovaLinha(g, Qt::red, "s");
    s->append({{0, 0}, {1, 1}});
    DefinirFaixasEixos(g, 0, 1, 0, 1);
    EixosRedondos(g);
    vista.resize(600, 400);
    vista.show();
    QApplication::processEvents();
    ASSERT_GT(RotulosMarcasNaCena(g), 4);

    struct Caso {
        double a, b;
        double minimo, maximo;  // the axis' range afterwards
    };
    const double nan = std::nan("");
    const Caso casos[] = {
        {0, 200000, 0, 200000},
        {0, 875000, 0, 875000},
        {875000, 875000 + 1e-9, 874999, 875001},  // moved apart
        {0, 1e-9, 0, 1e-9},
        {nan, 5, 0, 1e-9},  // left as it was
        {-INFINITY, INFINITY, 0, 1e-9},
        {-1e308, 1e308, 0, 1e-9},
        {3, 3, 2, 4},
        {1, 0, 0, 1},
        {1e-300, 875000, 1e-300, 875000},
    };
    for (const Caso& c : casos) {
        DefinirFaixaEixo(y, c.a, c.b);
        DefinirFaixaEixo(x, c.a, c.b);
        QApplication::processEvents();
        EXPECT_NEAR(y->min(), c.minimo, 1e-9 * std::max(1.0, std::fabs(c.minimo))) << c.a << " " << c.b;
        EXPECT_NEAR(y->max(), c.maximo, 1e-9 * std::max(1.0, std::fabs(c.maximo))) << c.a << " " << c.b;
        EXPECT_LT(MarcasDispostas(g), 50) << c.a << " " << c.b;
    }
    // A zoom sets the range itself: from a deep zoom back to the whole range.
    DefinirFaixaEixo(y, 0, 875000);
    y->setRange(0, 1e-3);
    QApplication::processEvents();
    EXPECT_LT(MarcasDispostas(g), 50);
    y->setRange(0, 875000);
    QApplication::processEvents();
    EXPECT_LT(MarcasDispostas(g), 50);
    EXPECT_GE(RotulosMarcasNaCena(g), 4);
}
