#include <gtest/gtest.h>

#include <QApplication>
#include <QAreaSeries>
#include <QChart>
#include <QHeaderView>
#include <QScatterSeries>
#include <QMouseEvent>
#include <QTableView>

#include <memory>
#include <utility>
#include <vector>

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
    auto* titulos = dynamic_cast<CabecalhoOrdenacao*>(v->horizontalHeader());
    ASSERT_NE(titulos, nullptr);
    EXPECT_EQ(titulos->ColunaOrdenada(), 2);
    EXPECT_FALSE(titulos->Ascendente());
    m.CliqueCabecalho(2, false);
    EXPECT_EQ(Coluna0(m), (QStringList{"3", "1", "4", "2"}));
    EXPECT_TRUE(titulos->Ascendente());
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

// A grid over a source of 20 000 rows: shown, sized and sorted, it asks the source for the
// cells drawn, the measured rows and the sorted column only; a sort moves places, so a text
// written after it and a column handed back to the source stay with their rows.
TEST(GradeDados, FonteFormataSoOQueEDesenhadoOrdenadoOuMedido) {
    AplicacaoTeste();
    constexpr int n = 20000;
    std::vector<int> pedidas(3, 0);
    int deslocamento = 0;  // the source's texts of column 2 change with it
    ModeloGradeDados m(3);
    m.chave = [](const QString& t, int) { return t.toDouble(); };
    m.linhasMedidas = [](int c) { return c == 1 ? std::vector<int>{} : std::vector<int>{0, n - 1}; };
    QTableView* v = CriarGradeDados(&m, nullptr);
    v->resize(300, 200);
    v->show();
    m.DefinirFonte(n, [&](int o, int c) {
        ++pedidas[static_cast<size_t>(c)];
        return c == 1 ? QString() : QString::number(c == 0 ? o + 1 : (o * 7919 + deslocamento) % n);
    });
    QApplication::processEvents();
    v->viewport()->repaint();
    EXPECT_GT(pedidas[0], 0);
    EXPECT_LT(pedidas[0] + pedidas[2], 500);
    // The widest text measured: the column shows it whole.
    EXPECT_GE(v->columnWidth(0), v->fontMetrics().horizontalAdvance(QString::number(n)));
    m.Ordenar(2, false);
    EXPECT_LT(pedidas[0], 500);
    EXPECT_EQ(m.Texto(0, 2), QString::number(n - 1));
    const int origem = m.Origem(0);
    EXPECT_EQ(m.Texto(0, 0), QString::number(origem + 1));
    EXPECT_EQ(m.LinhaDaOrigem(origem), 0);
    m.DefinirTexto(0, 1, "*");
    m.Ordenar(0, true);
    EXPECT_EQ(m.Texto(origem, 1), "*");
    EXPECT_EQ(m.LinhaDoDado(origem + 1), origem);
    // Written texts of column 2 give way to the source's new ones.
    m.DefinirTexto(3, 2, "x");
    deslocamento = 1;
    m.ColunaDaFonte(2);
    EXPECT_EQ(m.Texto(3, 2), QString::number((3 * 7919 + 1) % n));
    delete v;
}

// Which way the dark triangle drawn inside the rectangle points: +1 up, -1 down, 0 none
// (its narrow end is at the top when it points up).
static int SentidoTriangulo(const QImage& imagem, const QRect& area) {
    std::vector<int> larguras;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int escuros = 0;
        for (int x = area.left(); x <= area.right(); ++x) escuros += qGray(imagem.pixel(x, y)) < 90;
        if (escuros) larguras.push_back(escuros);
    }
    if (larguras.size() < 3) return 0;
    return larguras.front() < larguras.back() ? 1 : larguras.front() > larguras.back() ? -1 : 0;
}

TEST(GradeDados, TrianguloDeOrdenacaoApontaParaCimaNaOrdemCrescente) {
    AplicacaoTeste();
    ModeloGradeDados m(2);
    m.DefinirLinhas(Linhas());
    std::unique_ptr<QTableView> v(CriarGradeDados(&m, nullptr));
    v->resize(300, 150);
    v->setColumnWidth(0, 80);
    v->show();
    QCoreApplication::processEvents();
    QHeaderView* h = v->horizontalHeader();
    // Titles made of the marker alone, so that nothing but the triangle is drawn dark.
    for (const auto& [marcador, sentido] : {std::pair{"+", 1}, std::pair{"-", -1}}) {
        SCOPED_TRACE(marcador);
        m.DefinirCabecalho(0, marcador);
        const QImage imagem = h->grab().toImage();
        const qreal escala = imagem.devicePixelRatio();
        const QRect secao(h->sectionViewportPosition(0), 0, h->sectionSize(0), h->height());
        const QRect area(qRound(secao.x() * escala), 0, qRound(secao.width() * escala), qRound(secao.height() * escala));
        EXPECT_EQ(SentidoTriangulo(imagem, area), sentido);
        // At the title's right.
        const QRect esquerda(area.topLeft(), QSize(area.width() / 2, area.height()));
        EXPECT_EQ(SentidoTriangulo(imagem, esquerda), 0);
    }
    m.DefinirCabecalho(0, "");
    EXPECT_EQ(SentidoTriangulo(h->grab().toImage(), QRect(0, 0, h->sectionSize(0), h->height())), 0);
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
