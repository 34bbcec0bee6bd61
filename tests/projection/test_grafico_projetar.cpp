// The projection window's chart as a person uses it on xcb: clicks on the sample's points and
// on the arbitrated point, a zoom rectangle dragged and then another variable, the axes over
// the curve and the sample's cloud, and the cloud of a large sample chosen without a wait.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTableWidget>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "AmbienteQt.h"
#include "ApoioProjecao.h"
#include "DigitacaoProjetar.h"
#include "Capturas.h"
#include "ModeloLucas.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "projection/Projetar.h"

namespace {

// Seconds of processor time this thread has used.
double TempoProcessador() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using apoio::Digitar;
using apoio::DigitarReferencia;

// Chooses an item of a combo as a person does with the keyboard: Home, then Down.
void Escolher(QComboBox* combo, int indice) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < indice; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), indice);
}

// Chooses an item of a combo as a person does with the mouse: the list opened, a click on
// the item (one change, however far the item is).
void EscolherNaLista(QComboBox* combo, int indice) {
    combo->showPopup();
    QAbstractItemView* lista = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lista->window()));
    const QPoint alvo = lista->visualRect(lista->model()->index(indice, 0)).center();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, alvo);
    ASSERT_EQ(combo->currentIndex(), indice);
}

QPoint NaTela(TfmProjetar& fm, const QXYSeries* serie, const QPointF& valor) {
    QChart* g = fm.cGrafico->chart();
    return fm.cGrafico->mapFromScene(g->mapToScene(g->mapToPosition(valor, const_cast<QXYSeries*>(serie))));
}

void Arrastar(QWidget* alvo, QPoint de, QPoint ate) {
    QTest::mousePress(alvo, Qt::LeftButton, {}, de);
    QTest::mouseMove(alvo, (de + ate) / 2);
    QTest::mouseMove(alvo, ate);
    QTest::mouseRelease(alvo, Qt::LeftButton, {}, ate);
}

// Every point of the series lies within the chart's axes.
bool Dentro(const TfmProjetar& fm, const QXYSeries* s) {
    for (const QPointF& p : s->points())
        if (std::isfinite(p.y()) && (p.x() < fm.eixoX->min() || p.x() > fm.eixoX->max() || p.y() < fm.eixoY->min() ||
                                     p.y() > fm.eixoY->max()))
            return false;
    return s->count() > 0;
}

// The chart as it is on the screen now.
QImage Pintado(TfmProjetar& fm) {
    QTest::qWait(20);
    return fm.cGrafico->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle holding every pixel that differs between two pictures of one size.
QRect Diferenca(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

struct GraficoProjetar : ::testing::Test {
    GraficoProjetar() { AplicacaoTeste(); }
    void Mostrar(std::unique_ptr<TModelo> m) {
        modelo = std::move(m);
        fm = std::make_unique<TfmProjetar>();
        fm->CarregarModelo(modelo.get(), false);
        fm->resize(1100, 750);
        fm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
        ASSERT_TRUE(EsperarAtiva(*fm));
    }
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    std::unique_ptr<TModelo> modelo;
    std::unique_ptr<TfmProjetar> fm;
};

}  // namespace

// A click on a sample point numbers it and a second click takes the number off; a click on
// the red arbitrated point shows its value; a drag over the plot still zooms.
TEST_F(GraficoProjetar, CliquesNosPontosEArrastoDeZoom) {
    Mostrar(apoio::ModeloBaltimoreLn());
    DigitarReferencia(*fm);
    ASSERT_TRUE(modelo->modoProjecao);
    Escolher(fm->cbDados, 2);  // "Calculados"
    QTest::qWait(50);
    const QXYSeries* azuis = fm->sDadosCalculados->Azuis();
    ASSERT_EQ(fm->sDadosCalculados->Quantidade(), 211);
    // A point drawn apart from every other (so that the click can only mean it) and from the
    // arbitrated point.
    int escolhido = -1;
    const QPoint vermelho = NaTela(*fm, fm->sValorCalculado, fm->sValorCalculado->at(0));
    for (int i = 0; i < azuis->count() && escolhido < 0; ++i) {
        const QPoint p = NaTela(*fm, azuis, azuis->at(i));
        bool sozinho = (p - vermelho).manhattanLength() > 30 && fm->cGrafico->chart()->plotArea().contains(p);
        for (int k = 0; k < azuis->count() && sozinho; ++k)
            if (k != i && (NaTela(*fm, azuis, azuis->at(k)) - p).manhattanLength() < 12) sozinho = false;
        if (sozinho) escolhido = i;
    }
    ASSERT_GE(escolhido, 0);
    const int numero = fm->sDadosCalculados->Numero(azuis, escolhido);
    const QPoint ponto = NaTela(*fm, azuis, azuis->at(escolhido));

    QTest::mouseClick(fm->cGrafico->viewport(), Qt::LeftButton, {}, ponto);
    EXPECT_TRUE(fm->pontosNumerados[static_cast<size_t>(numero - 1)]);
    EXPECT_EQ(fm->sDadosCalculados->Rotulo(azuis, escolhido), QString::number(numero));
    EXPECT_EQ(fm->sDadosCalculados->QuantidadeRotulos(), 1);
    QTest::mouseClick(fm->cGrafico->viewport(), Qt::LeftButton, {}, vermelho);
    EXPECT_TRUE(fm->sValorCalculado->pointLabelsVisible());
    Capturar(*fm, "projetar-ponto-numerado.png");
    QTest::mouseClick(fm->cGrafico->viewport(), Qt::LeftButton, {}, vermelho);
    EXPECT_FALSE(fm->sValorCalculado->pointLabelsVisible());
    QTest::mouseClick(fm->cGrafico->viewport(), Qt::LeftButton, {}, ponto);
    EXPECT_FALSE(fm->pontosNumerados[static_cast<size_t>(numero - 1)]);
    EXPECT_EQ(fm->sDadosCalculados->QuantidadeRotulos(), 0);

    const double largura = fm->eixoX->max() - fm->eixoX->min();
    const QRectF area = fm->cGrafico->chart()->plotArea();
    Arrastar(fm->cGrafico->viewport(), area.center().toPoint() - QPoint(40, 30), area.center().toPoint() + QPoint(40, 30));
    EXPECT_LT(fm->eixoX->max() - fm->eixoX->min(), largura / 2);
    EXPECT_EQ(fm->sDadosCalculados->QuantidadeRotulos(), 0);
}

// After a zoom rectangle, another variable is drawn on its own axes: with nothing projected
// (the cloud) and after a projection (the curve and the arbitrated point).
TEST_F(GraficoProjetar, OutraVariavelDepoisDoZoom) {
    Mostrar(apoio::ModeloBaltimoreLn());
    const auto zoom = [&] {
        const QRectF area = fm->cGrafico->chart()->plotArea();
        const double largura = fm->eixoX->max() - fm->eixoX->min();
        Arrastar(fm->cGrafico->viewport(), area.topLeft().toPoint() + QPoint(20, 20), area.center().toPoint());
        ASSERT_LT(fm->eixoX->max() - fm->eixoX->min(), largura * 0.7);
    };
    Escolher(fm->cbDados, 1);  // "Observados", NROOM 3 … 10
    zoom();
    EscolherNaLista(fm->cbVariavelGrafico, 6);  // AGE 0 … 148
    EXPECT_TRUE(Dentro(*fm, fm->sDadosObservados->Azuis()));
    EXPECT_GT(fm->eixoX->max(), 140);

    Escolher(fm->cbDados, 0);
    Escolher(fm->cbVariavelGrafico, 0);
    DigitarReferencia(*fm);
    ASSERT_TRUE(modelo->modoProjecao);
    EscolherNaLista(fm->cbVariavelGrafico, 6);
    zoom();
    EscolherNaLista(fm->cbVariavelGrafico, 0);  // NROOM
    EXPECT_TRUE(Dentro(*fm, fm->sValores));
    EXPECT_TRUE(Dentro(*fm, fm->sMinimo));
    EXPECT_TRUE(Dentro(*fm, fm->sMaximo));
    EXPECT_TRUE(Dentro(*fm, fm->sValorCalculado));
    EXPECT_LT(fm->eixoX->max(), 20);
    Capturar(*fm, "projetar-variavel-apos-zoom.png");
}

// With the sample's points shown the axes take the curve and the whole cloud, after each
// projection and after "Nova" (the cloud alone then); on Baltimore and on Lucas County rows.
TEST_F(GraficoProjetar, NuvemEmVoltaDaCurva) {
    struct Caso {
        const char* nome;
        bool lucas;
    };
    for (const Caso c : {Caso{"baltimore", false}, Caso{"lucas", true}}) {
        SCOPED_TRACE(c.nome);
        Mostrar(c.lucas ? lucas::Calculado() : apoio::ModeloBaltimoreLn());
        if (c.lucas) {
            // Each variable's mean, rounded (0 for the year dummies).
            for (int r = 0; r < fm->sgVariaveis->rowCount() - 1; ++r)
                Digitar(*fm, r, std::to_string(std::lround(modelo->variaveis[static_cast<size_t>(r)].media)));
        } else {
            DigitarReferencia(*fm);
        }
        ASSERT_TRUE(modelo->modoProjecao) << respostas.Ultimo();
        Escolher(fm->cbVariavelGrafico, c.lucas ? 2 : 8);  // TLA, SQFT
        for (int dados : {1, 2}) {
            Escolher(fm->cbDados, dados);
            const PontosNumerados* nuvem = dados == 1 ? fm->sDadosObservados : fm->sDadosCalculados;
            EXPECT_TRUE(Dentro(*fm, nuvem->Azuis())) << dados;
            EXPECT_TRUE(Dentro(*fm, fm->sValores)) << dados;
            EXPECT_TRUE(Dentro(*fm, fm->sMinimo)) << dados;
            EXPECT_TRUE(Dentro(*fm, fm->sMaximo)) << dados;
        }
        Escolher(fm->cbDados, 1);
        Capturar(*fm, c.lucas ? "projetar-nuvem-lucas.png" : "projetar-nuvem-baltimore.png");

        // "Nova": the axes over the cloud alone, 5 % beyond it.
        fm->btCancelarClick();
        ASSERT_FALSE(modelo->modoProjecao);
        EXPECT_EQ(fm->sValores->count(), 0);
        double yMin = std::numeric_limits<double>::infinity(), yMax = -yMin;
        for (const QPointF& p : fm->sDadosObservados->Azuis()->points()) {
            yMin = std::min(yMin, p.y());
            yMax = std::max(yMax, p.y());
        }
        EXPECT_NEAR(fm->eixoY->min(), yMin - (yMax - yMin) * 0.05, (yMax - yMin) * 1e-9);
        EXPECT_NEAR(fm->eixoY->max(), yMax + (yMax - yMin) * 0.05, (yMax - yMin) * 1e-9);
        fm.reset();
    }
}

// "Observados" at 50 000 rows is chosen and drawn on the screen within a second.
TEST_F(GraficoProjetar, NuvemDeCinquentaMilLinhasSemEspera) {
    auto m = lucas::Modelo(lucas::Independentes(), true);
    const size_t n = m->dados.size();
    for (size_t i = 0; m->dados.size() < 50000; ++i) m->dados.push_back(m->dados[i % n]);
    m->variaveis.back().transformacao = TransfLn;
    lucas::Calcular(*m);
    Mostrar(std::move(m));
    // The time is this thread's processor time: the program's own work, whatever else the
    // machine runs beside this test (one graphics item per point took tens of seconds of it).
    // About 1 s here under the sanitizers; 0,23 s in the release build (bench_projecao).
    QElapsedTimer relogio;
    relogio.start();
    const double inicio = TempoProcessador();
    Escolher(fm->cbDados, 1);
    QTest::qWait(1);  // painted
    fm->cGrafico->viewport()->repaint();
    EXPECT_LT(TempoProcessador() - inicio, 2.5);
    EXPECT_LT(relogio.elapsed(), 15000);
    EXPECT_EQ(fm->sDadosObservados->Quantidade(), 50000);
    EXPECT_LT(fm->cGrafico->scene()->items().size(), 1000);
    // Another variable (timed in bench/bench_projecao.cpp): the cloud follows it.
    fm->cbVariavelGrafico->setFocus();
    QTest::keyClick(fm->cbVariavelGrafico, Qt::Key_Down);  // lotsize
    ASSERT_EQ(fm->cbVariavelGrafico->currentIndex(), 1);
    EXPECT_TRUE(Dentro(*fm, fm->sDadosObservados->Azuis()));
}

// The arbitrated point on the window run modally, typed and moved with the keys: whole inside
// the plot (its diamond not cut at the edge) whether the typed value is the sweep's end or the
// arbitrage is at ±15 %, on Baltimore's AGE and on the Lucas rows' TLA; a click shows its value
// alone, as the table's projected row writes it, whatever the chart's kind, and whole inside the
// plot at either end of the sweep.
TEST_F(GraficoProjetar, PontoArbitradoInteiroComSeuValor) {
    struct Caso {
        bool lucas;
        const char* valor;  // "" for the sample's maximum
        Qt::Key arbitrio;   // Home −15 %, End +15 %, 0 none
        int tipo;           // the chart's kind
    };
    const Caso casos[] = {{false, "160", Qt::Key(0), 0},   {false, "160", Qt::Key_End, 0}, {false, "160", Qt::Key_Home, 0},
                          {false, "0", Qt::Key_End, 0},    {false, "20", Qt::Key_End, 1},  {true, "", Qt::Key_End, 0},
                          {true, "", Qt::Key_Home, 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.lucas ? "lucas " : "baltimore ") + c.valor + " " + std::to_string(c.arbitrio) + " " +
                     std::to_string(c.tipo));
        respostas.Limpar();
        modelo = c.lucas ? lucas::Calculado() : apoio::ModeloBaltimoreLn();
        const int linha = c.lucas ? 2 : 6;  // TLA, AGE
        fm = std::make_unique<TfmProjetar>();
        fm->resize(1100, 750);
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog& d) {
            QTimer::singleShot(0, &d, [&] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
                EXPECT_TRUE(EsperarAtiva(d));
                if (c.lucas) {
                    for (int r = 0; r + 1 < fm->sgVariaveis->rowCount(); ++r)
                        Digitar(*fm, r, std::to_string(std::lround(modelo->variaveis[static_cast<size_t>(r)].media)));
                } else {
                    DigitarReferencia(*fm);
                }
                Escolher(fm->cbVariavelGrafico, linha);
                Escolher(fm->cbTipoGrafico, c.tipo);
                respostas.Planejar(RespostaMensagem::Sim);  // to extrapolate
                const std::string valor = *c.valor ? c.valor : fm->sgVariaveis->item(linha, 4)->text().toStdString();
                apoio::ClicarCelula(fm->sgVariaveis, linha, 2);
                QTest::keyClick(apoio::Foco(*fm), Qt::Key_A, Qt::ControlModifier);
                apoio::TeclarTexto(*fm, valor);
                QTest::keyClick(apoio::Foco(*fm), Qt::Key_Return);
                ASSERT_TRUE(modelo->modoProjecao) << respostas.Ultimo();
                ASSERT_EQ(fm->sValorCalculado->count(), 1);
                if (c.arbitrio) {
                    fm->tbPercentualArbitrio->setFocus();
                    QTest::keyClick(fm->tbPercentualArbitrio, c.arbitrio);
                    ASSERT_EQ(std::abs(fm->tbPercentualArbitrio->value()), 1500);
                }
                QTest::qWait(20);
                QChart* g = fm->cGrafico->chart();
                const QPointF ponto = fm->sValorCalculado->at(0);
                const qreal meia = fm->sValorCalculado->markerSize() / 2;
                const QPointF naTela = g->mapToPosition(ponto, fm->sValorCalculado);
                EXPECT_TRUE(g->plotArea().adjusted(meia, meia, -meia, -meia).contains(naTela))
                    << naTela.x() << "," << naTela.y() << " em " << g->plotArea().x() << "," << g->plotArea().y() << " "
                    << g->plotArea().width() << "x" << g->plotArea().height();
                EXPECT_TRUE(Dentro(*fm, fm->sValores));

                const QImage semValor = Pintado(*fm);
                QTest::mouseClick(fm->cGrafico->viewport(), Qt::LeftButton, {}, NaTela(*fm, fm->sValorCalculado, ponto));
                EXPECT_TRUE(fm->sValorCalculado->pointLabelsVisible());
                // The value as drawn: the pixels the click changed, all inside the plot (not cut
                // at the chart's edge, not over the axis' numbers) and as wide as its text.
                const QRect rotulo = Diferenca(semValor, Pintado(*fm));
                const QRect plotagem = fm->cGrafico->mapFromScene(g->mapToScene(g->plotArea())).boundingRect();
                EXPECT_TRUE(plotagem.contains(rotulo)) << "valor em " << rotulo.x() << "," << rotulo.y() << " " << rotulo.width()
                                                      << "x" << rotulo.height() << ", plotagem em " << plotagem.x() << ","
                                                      << plotagem.y() << " " << plotagem.width() << "x" << plotagem.height();
                const QFontMetrics letras(fm->sValorCalculado->pointLabelsFont());
                EXPECT_GE(rotulo.width(), letras.horizontalAdvance(fm->sValorCalculado->pointLabelsFormat()) - 4);
                EXPECT_EQ(fm->sValorCalculado->pointLabelsFormat().toStdString(),
                          fm->sgTabela->item(fm->linhaTabela, 1)->text().toStdString());
                if (c.tipo == 0)
                    EXPECT_EQ(fm->sValorCalculado->pointLabelsFormat(), fm->edValorArbitrado->text());
                if (c.lucas && c.arbitrio == Qt::Key_End) Capturar(*fm, "projetar-arbitrado-lucas-fim.png");
                if (!c.lucas && c.arbitrio == Qt::Key_End && c.tipo == 0 && c.valor[0] == '1')
                    Capturar(*fm, "projetar-arbitrado-baltimore-160.png");
                if (!c.lucas && c.valor[0] == '0') Capturar(*fm, "projetar-arbitrado-baltimore-0.png");
                QTest::mouseClick(fm->btFechar, Qt::LeftButton);
            });
            return d.exec();
        });
        fm->CarregarModelo(modelo.get(), true);
        EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmProjetar"});
        EXPECT_TRUE(respostas.mostradas.size() <= 1u) << respostas.Ultimo();
        fm.reset();
    }
}
