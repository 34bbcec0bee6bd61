// The projection window's results as a person meets them on xcb, the window run modally:
// the count of points that cannot be left while it is no whole number above 1, taken as typed
// and stepped by its arrows within 5 … 500, the results table's first column named after the
// chart's variable with or without a projection, the empty chart and table after another model
// is loaded, the table's menu on the right button, and a typed value that carries the estimate
// beyond what the computation holds or down to an underflow.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

#include "AmbienteQt.h"
#include "ApoioProjecao.h"
#include "AreaTransferenciaTeste.h"
#include "BotaoDireito.h"
#include "Capturas.h"
#include "DigitacaoProjetar.h"
#include "ModeloLucas.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "projection/Projetar.h"

namespace {

using apoio::ClicarCelula;
using apoio::Foco;
using apoio::TeclarValor;

std::string Texto(const QLineEdit* e) { return e->text().toStdString(); }
std::string Celula(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* i = g->item(r, c);
    return i ? i->text().toStdString() : std::string();
}
QString TituloTabela(const TfmProjetar& fm) {
    const QTableWidgetItem* t = fm.sgTabela->horizontalHeaderItem(0);
    return t ? t->text() : QString();
}

// Chooses an item of a combo as a person does with the keyboard: Home, then Down.
void Escolher(QComboBox* combo, int indice) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < indice; ++i) QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), indice);
}

// The reference row of the Baltimore sample typed with the keys, from the first value cell down.
void TeclarReferencia(TfmProjetar& fm) {
    ClicarCelula(fm.sgVariaveis, 0, 2);
    for (const char* v : {"7", "2", "1", "1", "1", "2", "20", "60", "15"}) {
        apoio::TeclarTexto(fm, v);
        QTest::keyClick(Foco(fm), Qt::Key_Return);
        QTest::qWait(10);
    }
}

// Each Lucas variable's mean, rounded, typed into its row.
void TeclarMediasLucas(TfmProjetar& fm, const TModelo& m) {
    for (int r = 0; r + 1 < fm.sgVariaveis->rowCount(); ++r)
        TeclarValor(fm, r, std::to_string(std::lround(m.variaveis[static_cast<size_t>(m.IndiceVariavel(r))].media)));
}

struct ProjetarResultados : ::testing::Test {
    // Loads the model into the window run modally; the steps run from its event loop, then
    // the window is closed by "Fechar".
    void Abrir(TModelo* m, const std::function<void()>& passos) {
        RoteiroModal roteiro;
        roteiro.Planejar([&](QDialog& d) {
            QTimer::singleShot(0, &d, [&] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
                EXPECT_TRUE(EsperarAtiva(d));
                passos();
                QTest::mouseClick(fm.btFechar, Qt::LeftButton);
                if (d.isVisible()) d.reject();
            });
            return d.exec();
        });
        fm.resize(1100, 750);
        fm.CarregarModelo(m, true);
        EXPECT_EQ(roteiro.executados, std::vector<std::string>{"fmProjetar"});
    }
    // The application before any widget: ctest runs each test in a program of its own.
    bool aplicacao = (AplicacaoTeste(), true);
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    TfmProjetar fm;
};

bool NosPontos(const TfmProjetar& fm) {
    const QWidget* f = QApplication::focusWidget();
    return f && (f == fm.edPontos || f->parentWidget() == fm.edPontos);
}

// "Pontos" clicked, its text replaced by the keys.
void DigitarPontos(TfmProjetar& fm, const char* texto) {
    QTest::mouseClick(fm.edPontos, Qt::LeftButton);
    ASSERT_TRUE(NosPontos(fm));
    QTest::keyClick(Foco(fm), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Foco(fm), Qt::Key_Backspace);
    QTest::keyClicks(Foco(fm), texto);
}

// A row of the results table as the copy writes it: its cells joined by tabs.
std::string LinhaTabela(const TfmProjetar& fm, int r) {
    std::string t;
    for (int c = 0; c < fm.sgTabela->columnCount(); ++c) t += (c ? "\t" : "") + Celula(fm.sgTabela, r, c);
    return t;
}

}  // namespace

// "Pontos" left with a text that is no whole number above 1, by Tab or by a click on a combo or
// on "Fechar": the focus comes back into it with the text as typed, no message, and the click
// acts on nothing. A whole number from 2 up is drawn with that many points.
TEST_F(ProjetarResultados, PontosNaoSaiSemNumeroValido) {
    auto modelo = apoio::ModeloBaltimoreLn();
    Abrir(modelo.get(), [&] {
        TeclarReferencia(fm);
        ASSERT_TRUE(modelo->modoProjecao) << respostas.Ultimo();
        const auto digitar = [&](const char* texto) {
            QTest::mouseClick(fm.edPontos, Qt::LeftButton);
            ASSERT_TRUE(NosPontos(fm));
            QTest::keyClick(Foco(fm), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(Foco(fm), Qt::Key_Backspace);
            QTest::keyClicks(Foco(fm), texto);
        };
        const int pontos = fm.sValores->count();
        const auto saidas = std::vector<std::pair<const char*, std::function<void()>>>{
            {"Tab", [&] { QTest::keyClick(Foco(fm), Qt::Key_Tab); }},
            {"clique no combo", [&] { QTest::mouseClick(fm.cbVariavelGrafico, Qt::LeftButton); }},
            {"clique em Fechar", [&] { QTest::mouseClick(fm.btFechar, Qt::LeftButton); }},
        };
        for (const char* invalido : {"1", ""})
            for (const auto& [nome, sair] : saidas) {
                SCOPED_TRACE(std::string(nome) + " com \"" + invalido + "\"");
                digitar(invalido);
                sair();
                EXPECT_TRUE(QTest::qWaitFor([&] { return NosPontos(fm); }, 500));
                QTest::qWait(20);
                EXPECT_TRUE(NosPontos(fm));
                EXPECT_TRUE(fm.isVisible());
                EXPECT_FALSE(fm.cbVariavelGrafico->view()->isVisible());
                EXPECT_EQ(fm.edPontos->text().toStdString(), invalido);
                EXPECT_FALSE(fm.PontosValidos());
                EXPECT_EQ(fm.sValores->count(), pontos);
            }
        Capturar(fm, "projetar-pontos-retidos.png");
        EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
        // Whole numbers from 2 let the focus go; the sweep takes n points (n + 1 when rounding
        // leaves the n-th just below the end).
        for (const int n : {2, 35}) {
            digitar(std::to_string(n).c_str());
            QTest::keyClick(Foco(fm), Qt::Key_Tab);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !NosPontos(fm); }, 500)) << n;
            EXPECT_TRUE(fm.sValores->count() == n || fm.sValores->count() == n + 1) << n << " " << fm.sValores->count();
        }
    });
    EXPECT_FALSE(fm.isVisible());
}

// The table's first column is headed by the chart's variable from the opening on, projected or
// not; a window that showed one model shows nothing of it under the next: no row chosen, no
// figure, no curve, the axes off its ranges.
TEST_F(ProjetarResultados, TituloDaTabelaEGraficoVazioDeOutroModelo) {
    auto baltimore = apoio::ModeloBaltimoreLn();
    Abrir(baltimore.get(), [&] {
        EXPECT_EQ(TituloTabela(fm), "NROOM");
        Escolher(fm.cbVariavelGrafico, 6);
        EXPECT_EQ(TituloTabela(fm), "AGE");
        TeclarReferencia(fm);
        ASSERT_TRUE(baltimore->modoProjecao) << respostas.Ultimo();
        EXPECT_EQ(TituloTabela(fm), "AGE");
        Escolher(fm.cbVariavelGrafico, 8);
        EXPECT_EQ(TituloTabela(fm), "SQFT");
        ClicarCelula(fm.sgTabela, 3, 1);
        ASSERT_EQ(fm.sgTabela->selectionModel()->selectedRows().size(), 1);
        ASSERT_GT(fm.eixoX->max(), 10);
    });

    auto lucas = lucas::Calculado();
    Abrir(lucas.get(), [&] {
        EXPECT_FALSE(lucas->modoProjecao);
        EXPECT_EQ(TituloTabela(fm), fm.cbVariavelGrafico->currentText());
        EXPECT_EQ(TituloTabela(fm), "s1994");
        EXPECT_TRUE(fm.eixoX->titleText().startsWith("s1994"));
        EXPECT_TRUE(fm.sgTabela->selectionModel()->selectedIndexes().isEmpty());
        for (int r = 0; r < fm.sgTabela->rowCount(); ++r)
            for (int c = 0; c < 7; ++c) EXPECT_EQ(Celula(fm.sgTabela, r, c), "") << r << "," << c;
        EXPECT_EQ(fm.sValores->count(), 0);
        EXPECT_EQ(fm.sValorCalculado->count(), 0);
        EXPECT_EQ(fm.eixoX->min(), 0);
        EXPECT_EQ(fm.eixoX->max(), 1);
        EXPECT_EQ(fm.eixoY->max(), 1);
        Capturar(fm, "projetar-outro-modelo-vazio.png");
        Escolher(fm.cbVariavelGrafico, 2);
        EXPECT_EQ(TituloTabela(fm), "TLA");
        // Projected, the header and the projected row go together.
        TeclarMediasLucas(fm, *lucas);
        ASSERT_TRUE(lucas->modoProjecao) << respostas.Ultimo();
        EXPECT_EQ(TituloTabela(fm), "TLA");
        EXPECT_FALSE(Celula(fm.sgTabela, fm.linhaTabela, 0).empty());
        Capturar(fm, "projetar-lucas-tla.png");
    });
}

// A value inside the double range that carries the estimate beyond it (the exponential of a
// log-price), or down to an underflow (a count of −5000 whose log-price's exponential is 0), is
// named, on a projected row as on one still being typed; the former value and its results
// stand, the table and the chart among them, and no generic message blames the sample.
TEST_F(ProjetarResultados, ValorQueEstouraAEstimativa) {
    struct Caso {
        const char* nome;
        bool lucas;
        bool projetado;  // the rest of the row typed first
        int linha;
        const char* valor;
        const char* variavel;
    };
    for (const Caso& c : {Caso{"baltimore", false, true, 8, "1000000", "SQFT"},
                          Caso{"baltimore vazio", false, false, 8, "1000000", "SQFT"},
                          Caso{"lucas", true, true, 2, "10000000", "TLA"},
                          // Down to an underflow: a bound of 0, or below the least normal double.
                          Caso{"baltimore subfluxo", false, true, 1, "-5000", "NBATH"},
                          Caso{"baltimore subfluxo vazio", false, false, 1, "-5000", "NBATH"},
                          Caso{"baltimore subnormal", false, true, 5, "-5000", "GAR"},
                          Caso{"lucas subfluxo", true, true, 3, "5000", "age"}}) {
        SCOPED_TRACE(c.nome);
        respostas.Limpar();
        auto modelo = c.lucas ? lucas::Calculado() : apoio::ModeloBaltimoreLn();
        Abrir(modelo.get(), [&] {
            if (c.projetado) {
                if (c.lucas) TeclarMediasLucas(fm, *modelo);
                else TeclarReferencia(fm);
                ASSERT_TRUE(modelo->modoProjecao) << respostas.Ultimo();
            }
            const std::string antes = Celula(fm.sgVariaveis, c.linha, 2), estimativa = Texto(fm.edResultado);
            const std::string projetada = LinhaTabela(fm, fm.linhaTabela);
            const QList<QPointF> curva = fm.sValores->points();
            respostas.Limpar();
            respostas.Planejar(RespostaMensagem::Sim);  // should the extrapolation be asked
            ClicarCelula(fm.sgVariaveis, c.linha, 2);
            QTest::keyClick(Foco(fm), Qt::Key_A, Qt::ControlModifier);
            apoio::TeclarTexto(fm, c.valor);
            QTest::keyClick(Foco(fm), Qt::Key_Return);
            QTest::qWait(10);
            EXPECT_EQ(respostas.Textos(),
                      std::vector<std::string>{std::string("Valor de ") + c.variavel + " fora da faixa numérica do cálculo !"});
            EXPECT_EQ(Celula(fm.sgVariaveis, c.linha, 2), antes);
            EXPECT_EQ(Texto(fm.edResultado), estimativa);
            EXPECT_EQ(modelo->modoProjecao, c.projetado);
            EXPECT_EQ(fm.sgVariaveis->currentRow(), c.linha);
            if (c.projetado) {
                EXPECT_GT(fm.sValores->count(), 0);
            }
            EXPECT_EQ(LinhaTabela(fm, fm.linhaTabela), projetada);
            EXPECT_EQ(fm.sValores->points(), curva);
            if (std::string(c.nome) == "baltimore subfluxo") Capturar(fm, "projetar-subfluxo-recusado.png");
        });
    }
}

// "Pontos" takes a whole number above 1 as typed, 600 as well, and the sweep draws that many
// points; its arrows, by the keys or a click on the up-down, step within 5 … 500 from the count
// shown brought within them (no arrow up beyond 500).
TEST_F(ProjetarResultados, PontosDigitadosESetasEntre5E500) {
    auto modelo = apoio::ModeloBaltimoreLn();
    Abrir(modelo.get(), [&] {
        TeclarReferencia(fm);
        ASSERT_TRUE(modelo->modoProjecao) << respostas.Ultimo();
        const auto desenhados = [&](int n) { return fm.sValores->count() == n || fm.sValores->count() == n + 1; };
        for (const int n : {600, 3}) {
            DigitarPontos(fm, std::to_string(n).c_str());
            QTest::keyClick(Foco(fm), Qt::Key_Tab);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !NosPontos(fm); }, 500)) << n;
            EXPECT_EQ(fm.edPontos->text().toStdString(), std::to_string(n));
            EXPECT_TRUE(desenhados(n)) << n << " " << fm.sValores->count();
            EXPECT_EQ(fm.sgTabela->rowCount(), fm.sValores->count() + 1) << n;
        }
        struct Caso {
            const char* digitado;
            Qt::Key seta;
            int vezes;
            int esperado;
        };
        for (const Caso& c : {Caso{"6", Qt::Key_Down, 2, 5}, Caso{"499", Qt::Key_Up, 2, 500},
                              Caso{"600", Qt::Key_Up, 1, 600}, Caso{"600", Qt::Key_Down, 1, 499},
                              Caso{"2", Qt::Key_Up, 1, 6},
                              Caso{"480", Qt::Key_PageUp, 3, 500}}) {
            SCOPED_TRACE(std::string(c.digitado) + " " + std::to_string(c.seta));
            DigitarPontos(fm, c.digitado);
            for (int i = 0; i < c.vezes; ++i) QTest::keyClick(Foco(fm), c.seta);
            const QString esperado = QString::number(c.esperado);
            EXPECT_EQ(fm.edPontos->text(), esperado);
            if (QString::fromLatin1(c.digitado) != esperado) {
                EXPECT_TRUE(desenhados(c.esperado)) << fm.sValores->count();
            }
        }
        // The mouse on the up-down's lower half, at the box's right edge.
        DigitarPontos(fm, "20");
        QTest::keyClick(Foco(fm), Qt::Key_Return);
        const QRect caixa = fm.edPontos->rect();
        QTest::mouseClick(fm.edPontos, Qt::LeftButton, {}, QPoint(caixa.right() - 4, caixa.bottom() - caixa.height() / 4));
        EXPECT_EQ(fm.edPontos->text().toStdString(), "19");
        EXPECT_TRUE(desenhados(19)) << fm.sValores->count();
        Capturar(fm, "projetar-pontos-setas.png");
        EXPECT_TRUE(respostas.mostradas.empty()) << respostas.Ultimo();
    });
}

// The results table's menu on the right button, pressed on another row than the one chosen
// with the left button: the menu opens, the chosen row stays the current and only selected one,
// and "Copiar linha atual" taken from the menu copies it.
TEST_F(ProjetarResultados, BotaoDireitoNaTabelaCopiaALinhaEscolhida) {
    const QStringList menu{"Copiar &toda a tabela", "Copiar &linha atual", "&Copiar linha atual com &cabeçalhos"};
    for (const bool lucasCasas : {false, true}) {
        SCOPED_TRACE(lucasCasas ? "lucas" : "baltimore");
        auto modelo = lucasCasas ? lucas::Calculado() : apoio::ModeloBaltimoreLn();
        Abrir(modelo.get(), [&] {
            if (lucasCasas) TeclarMediasLucas(fm, *modelo);
            else TeclarReferencia(fm);
            ASSERT_TRUE(modelo->modoProjecao) << respostas.Ultimo();
            ASSERT_GT(fm.sgTabela->rowCount(), 12);
            ClicarCelula(fm.sgTabela, 3, 1);
            ASSERT_EQ(fm.sgTabela->currentRow(), 3);
            const std::string escolhida = LinhaTabela(fm, 3);
            const auto soAEscolhida = [&] {
                const QModelIndexList linhas = fm.sgTabela->selectionModel()->selectedRows();
                return fm.sgTabela->currentRow() == 3 && linhas.size() == 1 && linhas.front().row() == 3;
            };
            EXPECT_EQ(ClicarComBotaoDireito(fm.sgTabela, fm.sgTabela->model()->index(5, 2)), menu);
            EXPECT_TRUE(soAEscolhida());
            const std::string copiado = TextoCopiadoPor([&] {
                EXPECT_TRUE(EscolherNoMenuDoBotaoDireito(fm.sgTabela, fm.sgTabela->model()->index(7, 2), menu[1]));
            });
            EXPECT_EQ(copiado, escolhida);
            EXPECT_NE(copiado, LinhaTabela(fm, 7));
            EXPECT_TRUE(soAEscolhida());
            if (!lucasCasas) Capturar(fm, "projetar-tabela-botao-direito.png");
        });
    }
}
