#include <gtest/gtest.h>

#include <QAreaSeries>
#include <QChart>
#include <QHeaderView>
#include <QScatterSeries>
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
    emit pontos.Azuis()->clicked(QPointF(1.9, 1.1));
    EXPECT_EQ(clicado, 12);
    pontos.Anexar(false);
    EXPECT_FALSE(pontos.Anexado());
    pontos.Anexar(true);
    EXPECT_TRUE(pontos.Anexado());
    QAreaSeries* barra = BarraNumerica(&grafico, 1.0, 5.0, 0.2, Qt::red);
    EXPECT_EQ(barra->chart(), &grafico);
    DesanexarSerie(&grafico, barra, &grafico);
    EXPECT_EQ(barra->chart(), nullptr);
}
