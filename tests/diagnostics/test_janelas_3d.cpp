// The hypothesis-tests and residual windows' charts in depth, used as a person uses them:
// shown, the tool bar's buttons clicked and its boxes typed into.
#include <gtest/gtest.h>

#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QXYSeries>

#include "AreaTransferenciaTeste.h"
#include "ApoioDiagnosticos.h"
#include "calculation/TestesHipoteses.h"
#include "diagnostics/Residuos.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Grafico3D.h"
#include "platform/ui/Graficos.h"
#include "services/ServicosVizinhos.h"
#include "shell/ApoioShell.h"

namespace {

struct Janelas3D : ::testing::Test {
    void SetUp() override { AplicacaoTeste(); }
    apoio::ServicosTeste servicos;
};

// The controls of one chart's tool bar.
struct Controles {
    QToolButton* tb3D;
    QToolButton* tbOrtogonal;
    QSpinBox* udElevacao;
    QSpinBox* udRotacao;
    QSpinBox* edZoom;
};

QImage Desenho(QChart* g) { return RenderizarGrafico(g, 640, 360); }

void Digitar(QSpinBox* caixa, const QString& texto) {
    auto* edicao = caixa->findChild<QLineEdit*>();
    caixa->setFocus();
    edicao->selectAll();
    QTest::keyClicks(edicao, texto);
}

void ConferirHabilitacao(const Controles& c, bool ortogonalHabilitado, bool girosHabilitados) {
    EXPECT_EQ(c.tbOrtogonal->isEnabled(), ortogonalHabilitado);
    EXPECT_EQ(c.udElevacao->isEnabled(), girosHabilitados);
    EXPECT_EQ(c.udRotacao->isEnabled(), girosHabilitados);
    EXPECT_EQ(c.edZoom->isEnabled(), girosHabilitados);
}

// Every control changes the drawn chart; "3D" up gives back the flat chart bit for bit; the
// enabling rules hold throughout; a copy is the chart as shown.
void PercorrerControles(QChart* g, const Controles& c) {
    const QImage plano = Desenho(g);
    ConferirHabilitacao(c, false, false);

    QTest::mouseClick(c.tb3D, Qt::LeftButton);
    ASSERT_TRUE(Vista3DDoGrafico(g).ligado);
    ConferirHabilitacao(c, true, true);
    EXPECT_FALSE(c.tbOrtogonal->isChecked());
    QImage antes = Desenho(g);
    EXPECT_NE(antes, plano);

    auto mudou = [&](const char* oque) {
        const QImage agora = Desenho(g);
        EXPECT_NE(agora, antes) << oque;
        antes = agora;
    };
    c.udElevacao->setFocus();
    QTest::keyClick(c.udElevacao, Qt::Key_Down);
    EXPECT_EQ(Vista3DDoGrafico(g).elevacao, 338);
    mudou("elevação");
    QTest::keyClick(c.udRotacao, Qt::Key_Up);
    EXPECT_EQ(Vista3DDoGrafico(g).rotacao, 349);
    mudou("rotação");
    Digitar(c.edZoom, "150");
    EXPECT_EQ(Vista3DDoGrafico(g).zoom, 150);
    mudou("zoom");
    // A text that is no whole number changes nothing.
    Digitar(c.edZoom, "1,5");
    EXPECT_EQ(Vista3DDoGrafico(g).zoom, 15);
    antes = Desenho(g);
    Digitar(c.edZoom, "abc");
    EXPECT_EQ(Vista3DDoGrafico(g).zoom, 15);
    EXPECT_EQ(Desenho(g), antes);

    // The copy is the chart as shown, in depth.
    c.tb3D->window()->activateWindow();
    const QImage copia =
        ImagemCopiadaPor([&] { CopiarGraficoAreaTransferencia(qobject_cast<QChartView*>(g->scene()->views().value(0))); });
    ASSERT_FALSE(copia.isNull());
    EXPECT_EQ(copia.convertToFormat(QImage::Format_RGB32),
              RenderizarGrafico(g, copia.width(), copia.height()).convertToFormat(QImage::Format_RGB32));

    QTest::mouseClick(c.tbOrtogonal, Qt::LeftButton);
    EXPECT_TRUE(Vista3DDoGrafico(g).ortogonal);
    ConferirHabilitacao(c, true, false);
    mudou("ortogonal");

    // "3D" up: flat exactly as before; the orthogonal option stays the chart's and comes back.
    QTest::mouseClick(c.tb3D, Qt::LeftButton);
    ConferirHabilitacao(c, false, false);
    EXPECT_EQ(Desenho(g), plano);
    QTest::mouseClick(c.tb3D, Qt::LeftButton);
    EXPECT_TRUE(c.tbOrtogonal->isChecked());
    ConferirHabilitacao(c, true, false);
    QTest::mouseClick(c.tbOrtogonal, Qt::LeftButton);
    ConferirHabilitacao(c, true, true);
    QTest::mouseClick(c.tb3D, Qt::LeftButton);
    EXPECT_EQ(Desenho(g), plano);
}

}  // namespace

TEST_F(Janelas3D, TestesHipotesesCadaControleMudaOGraficoDeSuaPagina) {
    auto m = diag::BaltimoreCalculado();
    TfmEquacao w;
    w.Mostrar(m.get(), false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.sgEquacao->setCurrentCell(6, 0);  // AGE: a curve with its marks
    QTest::mouseClick(w.naoLinear.tbValores, Qt::LeftButton);
    {
        SCOPED_TRACE("Não Linear");
        PercorrerControles(w.naoLinear.grafico->chart(),
                           {w.naoLinear.tb3D, w.naoLinear.tbOrtogonal, w.naoLinear.udElevacao, w.naoLinear.udRotacao,
                            w.naoLinear.edZoom});
    }
    // Each page's controls act on its own chart only.
    w.pcEquacao->setCurrentIndex(1);
    QTest::mouseClick(w.linear.tb3D, Qt::LeftButton);
    EXPECT_TRUE(Vista3DDoGrafico(w.linear.grafico->chart()).ligado);
    EXPECT_FALSE(Vista3DDoGrafico(w.naoLinear.grafico->chart()).ligado);
    QTest::mouseClick(w.linear.tb3D, Qt::LeftButton);
    {
        SCOPED_TRACE("Linear, barras");
        w.sgEquacao->setCurrentCell(2, 0);  // PATIO: two bars
        PercorrerControles(w.linear.grafico->chart(),
                           {w.linear.tb3D, w.linear.tbOrtogonal, w.linear.udElevacao, w.linear.udRotacao,
                            w.linear.edZoom});
    }
    // The complete report's chart is the window's, in depth when the window shows it so.
    w.pcEquacao->setCurrentIndex(0);
    QTest::mouseClick(w.naoLinear.tb3D, Qt::LeftButton);
    QChart* relatorio = w.GraficoNaoLinear(6);
    EXPECT_EQ(relatorio, w.naoLinear.grafico->chart());
    EXPECT_TRUE(Vista3DDoGrafico(relatorio).ligado);
}

TEST_F(Janelas3D, ResiduosControlesEUmCliqueNoPontoEmProfundidade) {
    auto m = diag::BaltimoreCalculado();
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    w.resize(1000, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    PercorrerControles(w.Grafico(), {w.tb3D, w.tbOrtogonal, w.udElevacao, w.udRotacao, w.edZoom});

    // Turned, a click where a datum's point is drawn marks that datum.
    QTest::mouseClick(w.tb3D, Qt::LeftButton);
    ASSERT_FALSE(Vista3DDoGrafico(w.Grafico()).ortogonal);
    w.udRotacao->setValue(300);
    w.udElevacao->setValue(320);
    QXYSeries* vermelhos = w.sDados2->Vermelhos();
    ASSERT_GT(vermelhos->count(), 0);
    const int numero = w.sDados2->Numero(vermelhos, 0);
    const PosicoesTela tela(w.Grafico(), vermelhos);
    const QPointF emProfundidade = tela(vermelhos->at(0));
    // Not where the flat chart had it.
    EXPECT_GT(QLineF(emProfundidade, tela.Plana(vermelhos->at(0))).length(), 10.0);
    auto* vista = qobject_cast<QChartView*>(w.Grafico()->scene()->views().value(0));
    ASSERT_NE(vista, nullptr);
    const QPoint onde = vista->mapFromScene(w.Grafico()->mapToScene(emProfundidade));
    const int linha = w.LinhaDoDado(numero);
    ASSERT_EQ(w.tabela->Texto(linha, 1), "");
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, onde);
    EXPECT_EQ(w.tabela->Texto(linha, 1), "*");
}
