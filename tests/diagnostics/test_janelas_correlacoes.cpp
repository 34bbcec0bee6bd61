// The correlations window shown, driven by the mouse: its charts after the table is folded
// away on a later opening, the "Vertical" boxes, the values over short bars and the chosen
// variable's own bar, read back from what the charts draw.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QChart>
#include <QCheckBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ApoioDiagnosticos.h"
#include "Capturas.h"
#include "DesenhoGravado.h"
#include "ModeloLucas.h"
#include "diagnostics/Correlacoes.h"
#include "platform/ui/Graficos.h"
#include "shell/ApoioShell.h"

namespace {

struct JanelaCorrelacoes : ::testing::Test {
    void SetUp() override { AplicacaoTeste(); }
    apoio::ServicosTeste servicos;
};

std::unique_ptr<TModelo> Modelo(const std::string& nome) {
    if (nome == "baltimore") return diag::BaltimoreCalculado();
    if (nome == "lucas") return lucas::Calculado();
    if (nome == "quase-cem") {
        // SQFT made ln(PRICE) give or take 0,2 %: its partial correlation with it near 100 %.
        auto m = diag::BaltimoreCalculado();
        for (size_t i = 0; i < m->dados.size(); ++i) {
            std::vector<double>& v = m->dados[i].valores;
            v[8] = std::log(v.back()) * (i % 2 ? 1.002 : 0.998);
        }
        diag::Calcular(*m);
        return m;
    }
    // Every column but yrbuilt, which age is a linear function of.
    return lucas::Calculado({"TLA", "lotsize", "age", "rooms", "beds", "baths", "halfbaths", "frontage", "depth",
                             "garagesqft", "avalue", "s1994", "s1995", "s1996", "s1997", "s1998"});
}

// The window opened as the main window's command opens it: from a running event loop, modal.
// `agir` acts on it once it is on the screen; Esc closes it after.
void AbrirModal(TfmCorrelacoes& w, TModelo* m, const std::function<void()>& agir) {
    QEventLoop laco;
    QTimer::singleShot(0, &laco, [&] {
        QTimer::singleShot(0, &w, [&] {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
            w.activateWindow();  // no window manager under Xvfb
            QApplication::processEvents();
            agir();
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        w.Calcular(m, true);
        laco.quit();
    });
    laco.exec();
    EXPECT_FALSE(w.isVisible());
}

void ClicarCaixa(QCheckBox* caixa) {
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(8, caixa->height() / 2));
    QApplication::processEvents();
}

// What the chart draws on the screen, its picture left for a person to look at.
std::unique_ptr<DesenhoGravado> Ler(KVGraficoView* vista, const std::string& nome) {
    QApplication::processEvents();
    const QSize t = vista->size();
    if (const auto pasta = PastaCapturas(); !pasta.empty())
        vista->grab().save(QString::fromStdString((pasta / (nome + ".png")).string()));
    return GravarGrafico(vista->chart(), t.width(), t.height());
}

std::string Ordenados(QStringList l) {
    l.sort();
    return l.join(" | ").toStdString();
}

}  // namespace

// Folding the table away on a later opening leaves each chart as a window opened afresh draws
// it: nothing of the former opening's axes (names and numbers) stays behind; the box is 17
// pixels high, its check box whole, and ticking it again brings the table back at its height.
TEST_F(JanelaCorrelacoes, SegundaAberturaRecolhidaSemEixosAntigos) {
    const std::pair<const char*, const char*> casos[] = {{"baltimore", "baltimore"}, {"lucas", "baltimore"}};
    for (const auto& [primeiro, segundo] : casos) {
        const std::string onde = std::string(primeiro) + "-" + segundo;
        SCOPED_TRACE(onde);
        auto a = Modelo(primeiro), b = Modelo(segundo);
        TfmCorrelacoes w;
        AbrirModal(w, a.get(), [] {});
        QStringList lidos[2];
        AbrirModal(w, b.get(), [&] {
            const int altura = w.gbTabelaCorrelacoes->height();
            ClicarCaixa(w.chkCorrelacoes);
            ASSERT_FALSE(w.chkCorrelacoes->isChecked());
            EXPECT_EQ(w.gbTabelaCorrelacoes->height(), 17);
            // The check box's line whole, not squeezed under the box's margins.
            EXPECT_GE(w.chkCorrelacoes->height(), w.chkCorrelacoes->fontMetrics().height());
            EXPECT_EQ(w.chkCorrelacoes->visibleRegion().boundingRect(), w.chkCorrelacoes->rect());
            EXPECT_TRUE(w.gbTabelaCorrelacoes->rect().contains(w.chkCorrelacoes->geometry()));
            Capturar(w, ("correlacoes-" + onde + "-recolhida.png").c_str());
            int i = 0;
            for (KVGraficoView* v : {w.cIsoladas, w.cInfluencia}) {
                const auto d = Ler(v, "correlacoes-" + onde + "-" + v->objectName().toStdString());
                const auto textos = TextosVisiveis(*d);
                EXPECT_EQ(Sobrepostos(textos), "");
                lidos[i++] = Textos(textos);
            }
            ClicarCaixa(w.chkCorrelacoes);
            EXPECT_EQ(w.gbTabelaCorrelacoes->height(), altura);
            EXPECT_TRUE(w.sgCorrelacoes->isVisible());
        });
        // The same charts in a window that never showed another model.
        TfmCorrelacoes nova;
        AbrirModal(nova, b.get(), [&] {
            ClicarCaixa(nova.chkCorrelacoes);
            int i = 0;
            for (KVGraficoView* v : {nova.cIsoladas, nova.cInfluencia}) {
                const QStringList textos = Textos(TextosVisiveis(*Ler(v, "correlacoes-nova-" + v->objectName().toStdString())));
                EXPECT_EQ(Ordenados(lidos[i++]), Ordenados(textos)) << v->objectName().toStdString();
                for (const std::string& n : nova.matriz.nomes) {
                    const QString q = QString::fromStdString(n);
                    EXPECT_EQ(textos.count(q), v->toolTip().contains(q) ? textos.count(q) : 1) << n;
                    EXPECT_LE(textos.count(q), 1) << n;
                }
            }
        });
    }
}

// "Vertical" alone turns the names: upright when ticked, across when not, however many
// variables there are; nothing overprints either way.
TEST_F(JanelaCorrelacoes, VerticalTicadoNoventaGrausSenaoZero) {
    for (const char* nome : {"baltimore", "lucas-17"}) {
        auto m = Modelo(nome);
        TfmCorrelacoes w;
        AbrirModal(w, m.get(), [&] {
            for (bool ticado : {true, false}) {
                for (QCheckBox* caixa : {w.chkVerticalIsoladas, w.chkVerticalInfluencia}) {
                    if (caixa->isChecked() != ticado) ClicarCaixa(caixa);
                    ASSERT_EQ(caixa->isChecked(), ticado);
                }
                for (KVGraficoView* v : {w.cIsoladas, w.cInfluencia}) {
                    const std::string onde = std::string("correlacoes-") + nome + "-" + v->objectName().toStdString() +
                                             (ticado ? "-vertical" : "-horizontal");
                    SCOPED_TRACE(onde);
                    auto* eixo = qobject_cast<QBarCategoryAxis*>(v->chart()->axes(Qt::Horizontal).value(0));
                    ASSERT_NE(eixo, nullptr);
                    EXPECT_EQ(eixo->labelsAngle(), ticado ? -90 : 0);
                    const auto textos = TextosVisiveis(*Ler(v, onde));
                    EXPECT_EQ(Sobrepostos(textos), "");
                    // Names whole, or cut short where they have no room across.
                    int nomes = 0;
                    for (const TextoDesenhado& t : textos) {
                        if (t.texto.size() < 4 || !(eixo->categories().contains(t.texto) || t.texto.endsWith("...")))
                            continue;
                        ++nomes;
                        EXPECT_EQ(t.caixa.height() > t.caixa.width(), ticado) << t.texto.toStdString();
                    }
                    EXPECT_GT(nomes, 0);
                }
            }
        });
    }
}

// With short bars (the partial correlations of the dependent are mostly a few percent) every
// value stands whole over its bar, clear of the others and of the names; the chosen
// variable's own bar is a red 0, not an empty place.
TEST_F(JanelaCorrelacoes, BarrasCurtasEVariavelEscolhida) {
    for (const char* nome : {"baltimore", "lucas"}) {
        auto m = Modelo(nome);
        TfmCorrelacoes w;
        AbrirModal(w, m.get(), [&] {
            const int s = w.matriz.k - 1;
            ASSERT_EQ(w.variavelSelecionada, s);
            for (KVGraficoView* v : {w.cIsoladas, w.cInfluencia}) {
                const std::string onde = std::string("correlacoes-") + nome + "-" + v->objectName().toStdString() + "-barras";
                SCOPED_TRACE(onde);
                const auto d = Ler(v, onde);
                const auto textos = TextosVisiveis(*d);
                EXPECT_EQ(Sobrepostos(textos), "");
                QChart* g = v->chart();
                auto* serie = qobject_cast<QBarSeries*>(g->series().value(0));
                ASSERT_NE(serie, nullptr);
                // The chosen variable's place: a "0" over a red line at the zero of the axis.
                const QPointF zero = g->mapToPosition(QPointF(s, 0), serie);
                const qreal meia = g->plotArea().width() / w.matriz.k / 2;
                int zeros = 0;
                for (const TextoDesenhado& t : textos)
                    zeros += t.texto == "0" && std::abs(t.caixa.center().x() - zero.x()) < meia &&
                             t.caixa.bottom() <= zero.y() + 1;
                EXPECT_EQ(zeros, 1);
                const QImage imagem = v->grab().toImage();
                int vermelhos = 0;
                for (int x = int(zero.x() - meia / 2); x <= int(zero.x() + meia / 2); ++x)
                    for (int y = int(zero.y()) - 2; y <= int(zero.y()) + 2; ++y) {
                        const QColor c = imagem.pixelColor(x, y);
                        vermelhos += c.red() > 200 && c.green() < 80 && c.blue() < 80;
                    }
                EXPECT_GT(vermelhos, 3);
            }
        });
    }
}

// The partial correlations' values stand on light blue boxes (the RGB of 16768443): read over
// the plot's background and over the blue bars alike, a value near 100 % too, which the box
// keeps inside the plot, on its bar. The isolated correlations' values keep no box.
TEST_F(JanelaCorrelacoes, ValoresParciaisSobreCaixasAzulClaro) {
    const QColor azulClaro(187, 221, 255);
    for (const char* nome : {"baltimore", "lucas-17", "quase-cem"}) {
        auto m = Modelo(nome);
        TfmCorrelacoes w;
        AbrirModal(w, m.get(), [&] {
            int altos = 0;
            for (int s : {w.matriz.k - 1, 0, 2}) {
                w.SelecionarVariavel(s);
                for (KVGraficoView* v : {w.cInfluencia, w.cIsoladas}) {
                    const std::string onde = std::string("correlacoes-") + nome + "-" + v->objectName().toStdString() +
                                             "-valores-" + std::to_string(s);
                    SCOPED_TRACE(onde);
                    const auto d = Ler(v, onde);
                    const QImage imagem = v->grab().toImage();
                    const QRectF area = v->chart()->plotArea();
                    static const QRegularExpression inteiro(QStringLiteral("^-?\\d+$"));
                    int valores = 0;
                    for (const TextoDesenhado& t : TextosVisiveis(*d)) {
                        if (!inteiro.match(t.texto).hasMatch() || !area.contains(t.caixa.center())) continue;
                        ++valores;
                        if (v == w.cInfluencia) {
                            EXPECT_TRUE(area.adjusted(-1, -1, 1, 1).contains(t.caixa)) << t.texto.toStdString();
                            altos += std::abs(t.texto.toInt()) >= 95;
                        }
                        const QRect caixa = t.caixa.toAlignedRect().intersected(imagem.rect());
                        int azuis = 0;
                        for (int y = caixa.top(); y <= caixa.bottom(); ++y)
                            for (int x = caixa.left(); x <= caixa.right(); ++x) azuis += imagem.pixelColor(x, y) == azulClaro;
                        const double parte = double(azuis) / std::max(1, caixa.width() * caixa.height());
                        if (v == w.cInfluencia)
                            EXPECT_GT(parte, 0.4) << t.texto.toStdString();
                        else
                            EXPECT_EQ(azuis, 0) << t.texto.toStdString();
                    }
                    if (v == w.cInfluencia) EXPECT_EQ(valores, w.matriz.k);
                }
            }
            if (std::string(nome) == "quase-cem") EXPECT_GT(altos, 0);
            Capturar(w, (std::string("correlacoes-") + nome + "-valores.png").c_str());
        });
    }
}
