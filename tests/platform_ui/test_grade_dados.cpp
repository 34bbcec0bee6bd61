#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QHeaderView>
#include <QScatterSeries>
#include <QMouseEvent>
#include <QTableView>

#include "AmbienteQt.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Graficos.h"

namespace {
std::vector<QStringList> Linhas() {
    return {{"1", "", "3"}, {"2", "*", "-5"}, {"3", "", "x"}, {"4", "", "3"}};
}
QStringList Coluna0(const ModeloGradeDados& m) {
    QStringList c;
    for (int r = 0; r < m.NumLinhas(); ++r) c << m.Texto(r, 0);
    return c;
}
}  // namespace

TEST(GradeDados, CliquesNoCabecalhoMarcadorEOrdemEstavel) {
    AplicacaoTeste();
    ModeloGradeDados m(3);
    m.DefinirCabecalho(0, "+");
    m.DefinirCabecalho(2, "Resíduo");
    m.DefinirLinhas(Linhas());
    m.chave = [](const QString& t, int c) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        return ok ? (c == 2 ? std::fabs(v) : v) : std::nan("");
    };
    QTableView* v = CriarGradeDados(&m, nullptr);
    // First click: descending by size, ties in their order, a text that is no number last.
    m.CliqueCabecalho(2, false);
    EXPECT_EQ(Coluna0(m), (QStringList{"2", "1", "4", "3"}));
    EXPECT_EQ(m.Cabecalho(0), "");
    EXPECT_EQ(m.Cabecalho(2), "Resíduo-");
    EXPECT_EQ(v->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(v->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    m.CliqueCabecalho(2, false);
    EXPECT_EQ(Coluna0(m), (QStringList{"3", "1", "4", "2"}));
    EXPECT_EQ(v->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Column 1 never sorts; the marker stays in the copy text.
    m.CliqueCabecalho(1, false);
    EXPECT_EQ(m.Cabecalho(2), "Resíduo+");
    EXPECT_EQ(m.TextoCopia(), "\t\tResíduo+\n3\t\tx\n1\t\t3\n4\t\t3\n2\t*\t-5");
    EXPECT_EQ(m.LinhaDoDado(2), 3);
    EXPECT_EQ(m.LinhaDoDado(9), -1);
    // Rows written again in datum order are sorted again by the marked column.
    m.DefinirLinhas(Linhas());
    m.ReaplicarOrdenacao();
    EXPECT_EQ(Coluna0(m), (QStringList{"3", "1", "4", "2"}));
    // Another window's rule: ascending first.
    m.CliqueCabecalho(0, true);
    EXPECT_EQ(m.Cabecalho(0), "+");
    EXPECT_EQ(m.Cabecalho(2), "Resíduo");
    EXPECT_EQ(Coluna0(m), (QStringList{"1", "2", "3", "4"}));
    delete v;
}

TEST(Graficos, PontosNumeradosCoresRotulosECliques) {
    AplicacaoTeste();
    QChart grafico;
    PontosNumerados pontos(&grafico, "Calculado");
    pontos.Preencher({{0, 0, 7, false}, {1, 3, 9, true}, {2, 1, 12, false}, {3, std::nan(""), 13, false}});
    EXPECT_EQ(pontos.Quantidade(), 3);  // no point that is not a number
    EXPECT_EQ(pontos.QuantidadeVermelhos(), 1);
    EXPECT_EQ(pontos.Numero(pontos.Vermelhos(), 0), 9);
    EXPECT_EQ(pontos.Numero(pontos.Azuis(), 1), 12);
    EXPECT_EQ(pontos.Numero(pontos.Azuis(), 5), 0);
    grafico.resize(400, 300);
    DefinirFaixasEixos(&grafico, 0, 3, 0, 3);
    int clicado = 0;
    pontos.aoClicar = [&](int n) { clicado = n; };
    const QPointF perto = grafico.mapToPosition(QPointF(2, 1), pontos.Azuis()) + QPointF(3, -2);
    EXPECT_EQ(pontos.NumeroNaPosicao(perto), 12);
    EXPECT_EQ(pontos.NumeroNaPosicao(grafico.mapToPosition(QPointF(1.5, 2), pontos.Azuis())), 0);  // none near
    KVGraficoView vista(&grafico);
    vista.resize(400, 300);
    pontos.LigarCliques(&vista);
    const QPoint alvo = vista.mapFromScene(grafico.mapToScene(grafico.mapToPosition(QPointF(1, 3), pontos.Vermelhos())));
    QMouseEvent aperto(QEvent::MouseButtonPress, alvo, vista.viewport()->mapToGlobal(alvo), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent solta(QEvent::MouseButtonRelease, alvo, vista.viewport()->mapToGlobal(alvo), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vista.viewport(), &aperto);
    QCoreApplication::sendEvent(vista.viewport(), &solta);
    EXPECT_EQ(clicado, 9);
    vista.setChart(new QChart);  // the view leaves the test's chart alone
    pontos.Anexar(false);
    EXPECT_FALSE(pontos.Anexado());
    pontos.Anexar(true);
    EXPECT_TRUE(pontos.Anexado());
    QAreaSeries* barra = BarraNumerica(&grafico, 1.0, 5.0, 0.2, Qt::red);
    EXPECT_EQ(barra->chart(), &grafico);
    DesanexarSerie(&grafico, barra, &grafico);
    EXPECT_EQ(barra->chart(), nullptr);
}
