// The chart windows on the Lucas County sales (tests/dados), shown on the screen: each switch
// of the charted variable between a 0/1 dummy, price and lotsize, both ways, leaves every
// axis with a few ticks laid out (an axis once took minutes to lay out the ticks of the
// previous range over prices in the hundreds of thousands).
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QBarCategoryAxis>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <string>
#include <vector>

#include "AmbienteQt.h"
#include "ApoioDiagnosticos.h"
#include "Capturas.h"
#include "MarcasEixos.h"
#include "ModeloLucas.h"
#include "calculation/TestesHipoteses.h"
#include "diagnostics/Correlacoes.h"
#include "diagnostics/DurbinWatson.h"
#include "diagnostics/GraficosVariaveis.h"
#include "diagnostics/IsolarVariavel.h"
#include "diagnostics/AnaliseResiduos.h"
#include "diagnostics/Residuos.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "shell/ApoioShell.h"

namespace {

struct EscalaReal : ::testing::Test {
    void SetUp() override { AplicacaoTeste(); }
    apoio::ServicosTeste servicos;
    RespostasRoteirizadas respostas;
};

// The window on the screen at a usual size, its pending layouts done.
void Mostrar(QWidget& w) {
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
}

// After each step of the walk the chart lays out a few ticks on each axis, and some.
void ConferirMarcas(QChart* grafico, const std::string& passo) {
    QApplication::processEvents();
    EXPECT_LT(MarcasDispostas(grafico), 50) << passo;
    EXPECT_GE(RotulosMarcasNaCena(grafico), 4) << passo;
}

// Every text of the grid's column drawn whole in its cell.
void ConferirColunaInteira(QTableWidget* g, int c) {
    for (int r = 0; r < g->rowCount(); ++r) {
        const QTableWidgetItem* item = g->item(r, c);
        if (!item || item->text().isEmpty()) continue;
        const int texto = QFontMetrics(item->font()).horizontalAdvance(item->text());
        EXPECT_LE(texto + 6, g->columnWidth(c)) << item->text().toStdString();
    }
}

// The variables' positions in the model (lucas::Independentes, price last).
constexpr int S1994 = 0, Lotsize = 1, Tla = 2, Price = 8;

}  // namespace

TEST_F(EscalaReal, TestesHipotesesTrocandoDicotomicaELotsize) {
    auto m = lucas::Calculado();
    TfmEquacao w;
    w.Mostrar(m.get(), false);
    Mostrar(w);
    ASSERT_EQ(w.sgEquacao->rowCount(), 9);
    for (int linha : {S1994, Lotsize, S1994, Tla, Lotsize, S1994}) {
        w.sgEquacao->setCurrentCell(linha, 0);
        ASSERT_EQ(w.sgEquacao->currentRow(), linha);
        for (auto* pagina : {&w.naoLinear, &w.linear})
            ConferirMarcas(pagina->grafico->chart(), "linha " + std::to_string(linha));
    }
    // The price axis of the lotsize chart: the model's own thousands, not 0–1.
    w.sgEquacao->setCurrentCell(Lotsize, 0);
    QApplication::processEvents();
    const auto* y = qobject_cast<QValueAxis*>(w.naoLinear.grafico->chart()->axes(Qt::Vertical).first());
    EXPECT_GT(y->max(), 1000);
    Capturar(w, "testes-hipoteses-lotsize-price.png");
}

TEST_F(EscalaReal, GraficosDeVariaveisTrocandoOEixoX) {
    auto m = lucas::Calculado();
    TfmVariaveis w;
    w.Exibir(m.get(), false);
    Mostrar(w);
    ASSERT_EQ(w.cbEixoX->currentIndex(), S1994);
    for (int x : {Lotsize, S1994, Price, S1994, Lotsize, Price, Lotsize}) {
        w.cbEixoX->setCurrentIndex(x);
        ConferirMarcas(w.cGrafico->chart(), "x " + std::to_string(x));
    }
    Capturar(w, "graficos-variaveis-lotsize.png");
    // "Dados" unticked: the chart takes the room of the grid, its ticks as they were.
    w.chkDados->click();
    ConferirMarcas(w.cGrafico->chart(), "sem dados");
    Capturar(w, "graficos-variaveis-sem-dados.png");
    w.chkDados->click();
    // The vertical axis as well: from price to the dummy and back.
    for (int y : {S1994, Price, Lotsize, S1994}) {
        w.cbEixoY->setCurrentIndex(y);
        ConferirMarcas(w.cGrafico->chart(), "y " + std::to_string(y));
    }
}

// The residual window on the dearest sales: its chart following the variable from the dummy to
// price and back, every number of its grid and of Cook's column drawn whole.
TEST_F(EscalaReal, ResiduosTrocandoAVariavel) {
    auto m = lucas::Calculado();
    TfmResiduos w;
    w.CarregarModelo(m.get(), false);
    Mostrar(w);
    for (int v : {S1994, Price, Lotsize, S1994, Price})
        if (v < w.cbVariavel->count()) {
            w.cbVariavel->setCurrentIndex(v);
            ConferirMarcas(w.cVariavel->chart(), "variável " + std::to_string(v));
        }
    respostas.Planejar(RespostaMensagem::Sim);  // more than 100 data
    w.btnCookClick();
    QApplication::processEvents();
    const QAbstractItemModel* g = w.sgResiduos->model();
    for (int c = 1; c < g->columnCount(); ++c) {
        if (w.sgResiduos->isColumnHidden(c)) continue;
        for (int r = 0; r < 30; ++r) {
            const QModelIndex i = g->index(r, c);
            const QVariant fonte = i.data(Qt::FontRole);
            const QFontMetrics medida(fonte.isValid() ? fonte.value<QFont>() : w.sgResiduos->font());
            const QString t = i.data().toString();
            EXPECT_LE(medida.horizontalAdvance(t) + 6, w.sgResiduos->columnWidth(c)) << t.toStdString();
        }
    }
    Capturar(w, "residuos-cook.png");
}

// Cook's column on the Lucas rows, where nearly every distance rounds to "0,00" or "0,01":
// the "Cook" button and then clicks on the column's title order the rows by the distances
// themselves, and a cell's tooltip tells its distance to four significant digits.
TEST_F(EscalaReal, CookOrdenadoPelasDistancias) {
    auto m = lucas::Calculado();
    TfmResiduos w;
    RoteiroModal roteiro;
    roteiro.Planejar([&](QDialog& d) {
        QTimer::singleShot(0, &d, [&] {
            ASSERT_TRUE(EsperarAtiva(w));
            respostas.Planejar(RespostaMensagem::Sim);  // more than 100 data
            QTest::mouseClick(w.btnCook, Qt::LeftButton);
            ASSERT_EQ(w.distanciasCook.size(), 400u);
            // Every row of the sample is considered: datum n holds distance n − 1.
            auto distancia = [&](int linha) { return w.distanciasCook[w.tabela->Texto(linha, 0).toInt() - 1]; };
            auto ordenadas = [&](bool crescente) {
                for (int r = 1; r < w.tabela->NumLinhas(); ++r)
                    if (crescente ? distancia(r) < distancia(r - 1) : distancia(r) > distancia(r - 1)) return r;
                return 0;
            };
            EXPECT_EQ(ordenadas(false), 0) << "out of order after the button, row";
            int redondos = 0;
            for (int r = 0; r < w.tabela->NumLinhas(); ++r) redondos += w.tabela->Texto(r, 10) == "0,00";
            EXPECT_GT(redondos, 300);  // what the rows cannot be told apart by
            QHeaderView* titulos = w.sgResiduos->horizontalHeader();
            for (bool crescente : {false, true}) {
                const QPoint titulo(titulos->sectionViewportPosition(10) + titulos->sectionSize(10) / 2, titulos->height() / 2);
                QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, titulo);
                EXPECT_EQ(w.tabela->Cabecalho(10).back(), crescente ? '+' : '-');
                EXPECT_EQ(ordenadas(crescente), 0) << "out of order after a click, row";
            }
            // The tooltip of the 5th row, back at the largest first.
            const QPoint titulo(titulos->sectionViewportPosition(10) + titulos->sectionSize(10) / 2, titulos->height() / 2);
            QTest::mouseClick(titulos->viewport(), Qt::LeftButton, {}, titulo);
            const QModelIndex quinta = w.tabela->index(4, 10);
            w.sgResiduos->scrollTo(quinta);
            const QPoint centro = w.sgResiduos->visualRect(quinta).center();
            QHelpEvent ajuda(QEvent::ToolTip, centro, w.sgResiduos->viewport()->mapToGlobal(centro));
            QApplication::sendEvent(w.sgResiduos->viewport(), &ajuda);
            EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1000));
            EXPECT_EQ(QToolTip::text().toStdString(), TextoCookDetalhado(distancia(4)));
            const double lido = LerNumeroAtual(QToolTip::text().toStdString());
            EXPECT_NEAR(lido, distancia(4), distancia(4) * 1e-3);
            Capturar(w, "residuos-cook-lucas.png");
            QToolTip::hideText();
            d.done(0);
        });
        return d.exec();
    });
    w.CarregarModelo(m.get(), true);
    EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmResiduos"});
}

namespace {
// The Baltimore sample with prices near 1e15 (and a lot size of 1e-12 beside them).
std::unique_ptr<TModelo> BaltimoreBilionario() {
    auto m = apoio::ModeloBaltimore(diag::Regressores());
    for (Dado& d : m->dados) d.valores.back() *= 1.2e13;
    m->dados[0].valores[7] = 1e-12;
    for (Variavel& v : m->variaveis) v.transformacao = TransfX;
    diag::Calcular(*m);
    return m;
}

// Every value of a datum's panel drawn whole inside the panel's width.
void ConferirPainelDado(QTableWidget* g) {
    ASSERT_GT(g->rowCount(), 9);
    for (int r = 0; r < g->rowCount(); ++r) {
        const QTableWidgetItem* item = g->item(r, 1);
        const int texto = QFontMetrics(g->font()).horizontalAdvance(item->text());
        EXPECT_LE(texto + 6, g->columnWidth(1)) << item->text().toStdString();
        EXPECT_LE(g->columnViewportPosition(1) + g->columnWidth(1), g->viewport()->width()) << item->text().toStdString();
    }
    EXPECT_GE(g->item(g->rowCount() - 1, 1)->text().size(), 21);  // the price: "999.999.999.999.999,00"
}

// The label's text fits the room it is given, or it is elided with the whole text its tooltip.
void ConferirRotuloInteiro(const QLabel* l) {
    const int texto = l->fontMetrics().horizontalAdvance(l->text());
    EXPECT_TRUE(texto <= l->contentsRect().width() || (l->text().contains(QChar(0x2026)) && !l->toolTip().isEmpty()))
        << l->objectName().toStdString() << " " << l->text().toStdString() << " " << texto << " > "
        << l->contentsRect().width();
}
}  // namespace

// Figures of a quadrillion: the datum's value panels show each value whole inside their
// width, the residual chart's x axis labels stand apart, and the variable charts' minimum,
// maximum and mean keep every digit.
TEST_F(EscalaReal, ValoresDeQuatrilhoesInteiros) {
    auto m = BaltimoreBilionario();
    {
        TfmResiduos w;
        w.CarregarModelo(m.get(), false);
        Mostrar(w);
        QApplication::processEvents();
        ConferirPainelDado(w.sgDado);
        // The x axis' tick labels, on one line, never overlap nor are cut.
        QChart* grafico = w.cVariavel->chart();
        QApplication::processEvents();
        std::vector<QRectF> rotulos;
        const qreal baixo = grafico->plotArea().bottom();
        for (QGraphicsItem* item : grafico->scene()->items()) {
            auto* texto = dynamic_cast<QGraphicsTextItem*>(item);
            if (!texto || !texto->isVisible() || !item->parentItem() || item->parentItem()->type() != QGraphicsItemGroup::Type)
                continue;
            const QRectF r = item->sceneBoundingRect();
            if (r.top() < baixo) continue;  // the y axis' labels
            EXPECT_FALSE(texto->toPlainText().contains("...") || texto->toPlainText().contains(QChar(0x2026)))
                << texto->toPlainText().toStdString();
            rotulos.push_back(r);
        }
        EXPECT_GE(rotulos.size(), 2u);
        for (size_t i = 0; i < rotulos.size(); ++i)
            for (size_t j = i + 1; j < rotulos.size(); ++j) EXPECT_FALSE(rotulos[i].intersects(rotulos[j])) << i << " " << j;
        Capturar(w, "residuos-quatrilhoes.png");
    }
    {
        TfmVariaveis w;
        w.Exibir(m.get(), false);
        Mostrar(w);
        w.cbEixoY->setCurrentIndex(9);  // PRICE
        QApplication::processEvents();
        for (QLabel* l : {w.lblMinimoY, w.lblMaximoY, w.lblMedioY, w.lblMinimoX, w.lblMaximoX, w.lblMedioX})
            ConferirRotuloInteiro(l);
        EXPECT_GE(w.lblMaximoY->text().size(), 21);
        ConferirPainelDado(w.sgDado);
        Capturar(w, "graficos-variaveis-quatrilhoes.png");
    }
}

TEST_F(EscalaReal, VariavelIsoladaTrocandoAVariavel) {
    auto m = lucas::Calculado();
    TfmIsolarVariavel w;
    w.Executar(m.get(), false);
    Mostrar(w);
    for (int linha : {S1994, Lotsize, S1994, Tla, S1994, Lotsize}) {
        w.sgVariaveis->setCurrentCell(linha, 0);
        ASSERT_EQ(w.variavelSelecionada, linha);
        ConferirMarcas(w.cGrafico->chart(), "linha " + std::to_string(linha));
        // Both kinds of chart.
        w.cmbTipoGrafico->setCurrentIndex(1 - w.cmbTipoGrafico->currentIndex());
        ConferirMarcas(w.cGrafico->chart(), "tipo, linha " + std::to_string(linha));
    }
}

// Texts that real names and scales used to cut: "x^-0,…" in the scale column, the verdicts of
// the Durbin-Watson table, the names under the correlation bars.
TEST_F(EscalaReal, TextosInteiros) {
    auto m = lucas::Modelo();
    m->variaveis[Lotsize].nome = "lotsize_pes_quadrados";
    m->variaveis[Lotsize].transformacao = TransfPotencia;
    m->variaveis[Lotsize].parametro = -0.25;
    m->variaveis.back().transformacao = TransfLn;
    lucas::Calcular(*m);
    {
        TfmEquacao w;
        w.Mostrar(m.get(), false);
        Mostrar(w);
        EXPECT_EQ(w.sgEquacao->item(Lotsize, 1)->text().left(4), "x^-0");
        ConferirColunaInteira(w.sgEquacao, 0);
        ConferirColunaInteira(w.sgEquacao, 1);
    }
    {
        TfrmDWatson t;
        t.AdicionarLinha("lotsize_pes_quadrados", "0,91", "Auto-regressão positiva 98%");
        t.AdicionarLinha("s1994", "2,01", "Não auto-regressão 95%");
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog& d) {
            d.show();
            QApplication::processEvents();
            ConferirColunaInteira(t.sgDWatson, 0);
            // The last column stretches to the window's edge.
            const int veredicto = QFontMetrics(t.sgDWatson->font()).horizontalAdvance("Auto-regressão positiva 98%");
            EXPECT_LE(veredicto + 6, t.sgDWatson->columnWidth(2));
            EXPECT_LE(t.sgDWatson->horizontalHeader()->length(), t.sgDWatson->viewport()->width() + 1);
            return 0;
        });
        t.Mostrar();
        EXPECT_EQ(roteiro.executados.size(), 1u);
    }
    {
        // The sample's own names, which the bars once cut to "p…" and "l…".
        auto amostra = lucas::Calculado();
        TfmCorrelacoes w;
        w.Calcular(amostra.get(), false);
        Mostrar(w);
        Capturar(w, "correlacoes.png");
        for (KVGraficoView* vista : {w.cIsoladas, w.cInfluencia}) {
            QApplication::processEvents();
            int nomes = 0;
            for (QGraphicsItem* item : vista->chart()->scene()->items()) {
                auto* texto = dynamic_cast<QGraphicsTextItem*>(item);
                if (!texto || !texto->isVisible()) continue;
                const QString t = texto->toPlainText();
                EXPECT_FALSE(t.contains(QChar(0x2026)) || t.contains("...")) << t.toStdString();
                nomes += t == "lotsize" || t == "s1994" || t == "price";
            }
            EXPECT_EQ(nomes, 3);
        }
    }
}
