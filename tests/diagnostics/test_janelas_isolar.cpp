// The isolated-variable window shown modally and driven with the mouse and the keyboard on
// the places a person presses: the ranking combos, the variable list with its splitter and the
// label column of the data grid.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "AmbienteQt.h"
#include "ApoioDiagnosticos.h"
#include "ArrastarDivisor.h"
#include "Capturas.h"
#include "ModeloLucas.h"
#include "diagnostics/IsolarVariavel.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/GradeDados.h"
#include "platform/ui/Graficos.h"
#include "platform/ui/Mensagens.h"
#include "shell/ApoioShell.h"

namespace {

struct JanelaIsolada : ::testing::Test {
    void SetUp() override { AplicacaoTeste(); }
    apoio::ServicosTeste servicos;
    RespostasRoteirizadas respostas;

    // Runs the window modally on the model; `acoes` acts on it once it is active, then the
    // window closes (whatever an assertion left undone).
    void Executar(TfmIsolarVariavel& w, TModelo& m, const std::function<void()>& acoes) {
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog& d) {
            QTimer::singleShot(0, &d, [&] {
                if (EsperarAtiva(w)) acoes();
                else ADD_FAILURE() << "the window never became active";
                d.done(0);
            });
            return d.exec();
        });
        w.Executar(&m);
        EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmIsolarVariavel"});
    }
};

QWidget* Focado() { return QApplication::focusWidget(); }

// What a person's double click delivers: press, release, press, double click, release.
void DuploClique(QWidget* alvo, QPoint ponto) {
    QTest::mouseClick(alvo, Qt::LeftButton, {}, ponto);
    QTest::mousePress(alvo, Qt::LeftButton, {}, ponto);
    QTest::mouseDClick(alvo, Qt::LeftButton, {}, ponto);
    QTest::mouseRelease(alvo, Qt::LeftButton, {}, ponto);
}

QPoint Celula(QTableView* grade, int linha, int coluna) {
    return grade->visualRect(grade->model()->index(linha, coluna)).center();
}

// Where a widget stands in its window.
int Topo(QWidget* w) { return w->mapTo(w->window(), QPoint()).y(); }

// Opened by its caption, a ranking takes its value's place and leaves every other figure
// where it was; its arrows then step through the equations one by one while it keeps the
// focus, a choice in its list leaves it open too, and it gives the place back when the focus
// goes elsewhere.
TEST_F(JanelaIsolada, RankingFicaAtePerderOFoco) {
    auto m = diag::BaltimoreCalculado();
    TfmIsolarVariavel w;
    Executar(w, *m, [&] {
        QLabel* fixos[] = {w.lblPercentuais[0], w.lblPercentuais[2], w.lblOutliersLinear, w.lblCoefDeterminacaoLinear};
        std::vector<int> topos;
        for (QLabel* l : fixos) topos.push_back(Topo(l));
        const struct {
            int ranking;
            QLabel* valor;
        } casos[] = {{RankDesvioLinear, w.lblDesvioLinear},
                     {RankSignificancia, w.lblSignificancia},
                     {RankCorrelacaoNaoLinear, w.lblCoefCorrelacaoNLinear}};
        for (const auto& caso : casos) {
            QComboBox* cb = w.combos[caso.ranking];
            SCOPED_TRACE(cb->objectName().toStdString());
            auto* legenda = w.findChild<QToolButton*>("lg" + cb->objectName());
            ASSERT_TRUE(legenda);
            const int topoValor = Topo(caso.valor);
            QTest::mouseClick(legenda, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return cb->view()->isVisible(); }, 2000));
            QTest::keyClick(cb->view(), Qt::Key_Escape);  // the list closes, the combo stays
            ASSERT_TRUE(QTest::qWaitFor([&] { return !cb->view()->isVisible(); }, 2000));
            ASSERT_TRUE(cb->isVisible());
            EXPECT_FALSE(caso.valor->isVisible());
            EXPECT_EQ(Topo(cb), topoValor);
            for (size_t i = 0; i < topos.size(); ++i) EXPECT_EQ(Topo(fixos[i]), topos[i]) << i;
            for (QComboBox* outro : w.combos) EXPECT_EQ(outro->isVisible(), outro == cb);

            ASSERT_GE(cb->count(), 4);
            auto mostrada = [&](int item) { return QString::number(cb->itemData(item).toInt() + 1); };
            QTest::keyClick(Focado(), Qt::Key_Home);
            EXPECT_EQ(w.lbEquacaoEscolhida->text(), mostrada(0));
            for (int item : {1, 2, 3}) {
                QTest::keyClick(Focado(), Qt::Key_Down);
                ASSERT_EQ(Focado(), cb) << item;
                EXPECT_TRUE(cb->isVisible()) << item;
                EXPECT_EQ(w.lbEquacaoEscolhida->text(), mostrada(item));
            }
            QTest::keyClick(Focado(), Qt::Key_Up);
            EXPECT_EQ(w.lbEquacaoEscolhida->text(), mostrada(2));
            EXPECT_EQ(w.equacaoSelecionada[static_cast<size_t>(w.variavelSelecionada)], cb->itemData(2).toInt());

            // A click on an item of its list: that equation, and the combo stays.
            QTest::mouseClick(legenda, Qt::LeftButton);
            QAbstractItemView* lista = cb->view();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(lista->window()));
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(1, 0)).center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !lista->isVisible(); }, 2000));
            EXPECT_EQ(w.lbEquacaoEscolhida->text(), mostrada(1));
            EXPECT_TRUE(cb->isVisible());
            EXPECT_EQ(Focado(), cb);

            QTest::keyClick(Focado(), Qt::Key_Tab);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !cb->isVisible(); }, 1000));
            EXPECT_TRUE(caso.valor->isVisible());
            // The value back in its place is the chosen equation's.
            ASSERT_FALSE(caso.valor->text().isEmpty());
            EXPECT_TRUE(cb->itemText(1).contains(caso.valor->text())) << cb->itemText(1).toStdString();
        }
        // A click elsewhere also gives the place back.
        QComboBox* cb = w.combos[RankF];
        QTest::mouseClick(w.findChild<QToolButton*>("lg" + cb->objectName()), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cb->view()->window()));
        QTest::keyClick(cb->view(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cb->view()->isVisible(); }, 2000));
        Capturar(w, "isolada_ranking.png");
        QTest::mouseClick(w.sgDados->viewport(), Qt::LeftButton, {}, Celula(w.sgDados, 2, 2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !cb->isVisible(); }, 1000));
        EXPECT_TRUE(w.lblFCalculado->isVisible());
    });
}

// The splitter between the chart and the variable list moves both ways. A press on the
// dependent's row, by click, double click or End, is refused: the variable shown stays
// current and highlighted.
TEST_F(JanelaIsolada, DivisorMoveEDependenteRecusadoMantemODestaque) {
    auto m = lucas::Calculado();
    TfmIsolarVariavel w;
    Executar(w, *m, [&] {
        auto* divisor = w.findChild<QSplitter*>("splVerticalInferior");
        ASSERT_TRUE(divisor);
        QWidget* lista = divisor->widget(1);
        QSplitterHandle* alca = divisor->handle(1);
        for (int passo : {-120, 80}) {
            const int largura = lista->width(), grafico = w.cGrafico->width();
            ArrastarDivisor(alca, passo);
            EXPECT_NEAR(lista->width(), largura - passo, 2) << passo;
            EXPECT_NEAR(w.cGrafico->width(), grafico + passo, 2) << passo;
        }

        QTableWidget* g = w.sgVariaveis;
        const int dependente = g->rowCount() - 1;
        ASSERT_EQ(g->item(dependente, 0)->text(), "price");
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(2, 0)).center());
        ASSERT_EQ(w.variavelSelecionada, 2);
        const QString equacao = w.edEquacao->text();
        const QPoint noDependente = g->visualItemRect(g->item(dependente, 0)).center();
        const std::pair<const char*, std::function<void()>> recusas[] = {
            {"clique", [&] { QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, noDependente); }},
            {"duplo clique", [&] { DuploClique(g->viewport(), noDependente); }},
            {"arrasto", [&] {
                 const QPoint de = g->visualItemRect(g->item(2, 0)).center();
                 QTest::mousePress(g->viewport(), Qt::LeftButton, {}, de);
                 QTest::mouseMove(g->viewport(), noDependente);
                 QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, noDependente);
             }},
            {"End", [&] { QTest::keyClick(g, Qt::Key_End); }},
        };
        for (const auto& [nome, recusa] : recusas) {
            recusa();
            QCoreApplication::processEvents();
            EXPECT_EQ(w.variavelSelecionada, 2) << nome;
            EXPECT_EQ(g->currentRow(), 2) << nome;
            EXPECT_TRUE(g->selectionModel()->isRowSelected(2, QModelIndex())) << nome;
            EXPECT_FALSE(g->selectionModel()->isRowSelected(dependente, QModelIndex())) << nome;
            EXPECT_EQ(w.edEquacao->text(), equacao) << nome;
        }
        // From the last independent row Down stops there too.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(dependente - 1, 0)).center());
        ASSERT_EQ(w.variavelSelecionada, dependente - 1);
        QTest::keyClick(g, Qt::Key_Down);
        QCoreApplication::processEvents();
        EXPECT_EQ(g->currentRow(), dependente - 1);
        EXPECT_TRUE(g->selectionModel()->isRowSelected(dependente - 1, QModelIndex()));
        Capturar(w, "isolada_divisor_dependente.png");
    });
}

// A click on the label column shows or hides the datum's label; a double click there toggles
// it twice (its two releases), so it ends as it was, and marks the datum once for disregard.
TEST_F(JanelaIsolada, DuploCliqueNaColunaDoRotuloDeixaORotuloComoEstava) {
    auto m = diag::BaltimoreCalculado();
    TfmIsolarVariavel w;
    respostas.Planejar(RespostaMensagem::Nao);
    Executar(w, *m, [&] {
        QTableView* g = w.sgDados;
        auto rotulo = [&](int linha) {
            const int n = w.NumeroDaLinha(linha);
            return w.rotulos[static_cast<size_t>(n - 1)] != 0 && w.tabela->Texto(linha, 1) == "*";
        };
        auto marcado = [&](int linha) { return static_cast<bool>(w.marcados[static_cast<size_t>(w.NumeroDaLinha(linha) - 1)]); };
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Celula(g, 3, 1));
        ASSERT_TRUE(rotulo(3));
        EXPECT_EQ(w.sbDado[0]->text(), "Dado: 4");
        const struct {
            int linha, coluna;
            bool rotuloDepois;
        } casos[] = {{5, 1, false}, {3, 1, true}, {7, 2, false}};
        int marcas = 0;
        for (const auto& c : casos) {
            DuploClique(g->viewport(), Celula(g, c.linha, c.coluna));
            EXPECT_EQ(rotulo(c.linha), c.rotuloDepois) << c.linha;
            EXPECT_TRUE(marcado(c.linha)) << c.linha;
            EXPECT_EQ(w.numMarcados, ++marcas);
            EXPECT_EQ(g->currentIndex().row(), c.linha);
        }
        Capturar(w, "isolada_duplo_clique.png");
    });
    EXPECT_EQ(respostas.Ultimo(),
              "Existe(m) 3 dado(s) marcado(s) para ser(em) desconsiderado(s). Deseja realmente desconsiderá-lo(s) ?");
    EXPECT_TRUE(m->Calculado());
}

// The status bar names the datum whose label was last toggled; opened on another model, the
// window starts with it empty, not naming a datum of the model shown before.
TEST_F(JanelaIsolada, BarraDoDadoVaziaAoAbrirOutroModelo) {
    auto baltimore = diag::BaltimoreCalculado();
    auto vendas = lucas::Calculado();
    TfmIsolarVariavel w;
    Executar(w, *baltimore, [&] {
        QTest::mouseClick(w.sgDados->viewport(), Qt::LeftButton, {}, Celula(w.sgDados, 3, 1));
        ASSERT_EQ(w.sbDado[0]->text(), "Dado: 4");
    });
    Executar(w, *vendas, [&] {
        for (QLabel* painel : w.sbDado) EXPECT_EQ(painel->text(), "") << painel->text().toStdString();
        Capturar(w, "isolada_outro_modelo_barra.png");
        QTest::mouseClick(w.sgDados->viewport(), Qt::LeftButton, {}, Celula(w.sgDados, 2, 1));
        const int n = w.NumeroDaLinha(2);
        EXPECT_EQ(w.sbDado[0]->text(), "Dado: " + QString::number(n));
        EXPECT_EQ(w.sbDado[1]->text(), "Endereço: Venda " + QString::number(n));
    });
}

}  // namespace
