// A value typed into the projection window's grid, as a person types it on the shown window:
// a value refused keeps the user, the highlight and the typing on its cell whatever tried to
// leave it (an arrow, a click, a combo or a button that recomputes), and the panel that tells a
// row's message never moves the highlight off the cell that takes the typing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "AmbienteQt.h"
#include "ApoioProjecao.h"
#include "Capturas.h"
#include "DigitacaoProjetar.h"
#include "ModeloLucas.h"
#include "platform/ui/Mensagens.h"
#include "projection/Projetar.h"

namespace {

using apoio::ClicarCelula;
using apoio::Foco;

std::string Celula(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* i = g->item(r, c);
    return i ? i->text().toStdString() : std::string();
}

std::vector<QModelIndex> Selecionadas(const QTableWidget* g) {
    const QModelIndexList l = g->selectionModel()->selectedIndexes();
    return {l.begin(), l.end()};
}

// The editor open in the grid, if any.
QLineEdit* Editor(const TfmProjetar& fm) {
    for (QLineEdit* e : fm.sgVariaveis->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// The user stands on the value cell of the row: it is the current cell, the only one painted
// selected, and the editor, when open, is on it.
void EmPeSobre(const TfmProjetar& fm, int linha) {
    const QModelIndex celula = fm.sgVariaveis->model()->index(linha, 2);
    EXPECT_EQ(fm.sgVariaveis->currentIndex(), celula);
    EXPECT_EQ(Selecionadas(fm.sgVariaveis), std::vector<QModelIndex>{celula});
    if (const QLineEdit* e = Editor(fm)) {
        EXPECT_EQ(e->geometry(), fm.sgVariaveis->visualRect(celula));
    }
}

void Teclas(TfmProjetar& fm, const std::string& texto) {
    for (const QChar c : QString::fromStdString(texto)) QTest::keyClicks(Foco(fm), QString(c));
}

void Enter(TfmProjetar& fm) {
    QTest::keyClick(Foco(fm), Qt::Key_Return);
    QTest::qWait(10);
}

// The next item of a combo chosen through its list, as the mouse and the keys do it.
void EscolherProximo(QComboBox* c) {
    QTest::mouseClick(c, Qt::LeftButton);
    QTest::qWait(10);
    ASSERT_TRUE(c->view()->isVisible());
    QTest::keyClick(c->view(), Qt::Key_Down);
    QTest::keyClick(c->view(), Qt::Key_Return);
    QTest::qWait(10);
}

struct EdicaoNaTela : ::testing::Test {
    EdicaoNaTela() { AplicacaoTeste(); }
    ~EdicaoNaTela() override {
        if (fm) fm->hide();
    }
    void Abrir(std::unique_ptr<TModelo> m, QSize tamanho = {1100, 750}) {
        fm.reset();  // before the model it holds
        modelo = std::move(m);
        fm = std::make_unique<TfmProjetar>();
        fm->CarregarModelo(modelo.get(), false);
        if (tamanho.isValid()) fm->resize(tamanho);
        fm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
        ASSERT_TRUE(EsperarAtiva(*fm));
    }
    // Every value typed from the first cell down, Enter after each.
    void TeclarLinha(const std::vector<std::string>& valores) {
        ClicarCelula(fm->sgVariaveis, 0, 2);
        for (const std::string& v : valores) {
            Teclas(*fm, v);
            Enter(*fm);
        }
    }
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
    std::unique_ptr<TModelo> modelo;
    std::unique_ptr<TfmProjetar> fm;
};

const std::vector<std::string> Referencia{"7", "2", "1", "1", "1", "2", "20", "60", "15"};
constexpr int Idade = 6;  // AGE's row: sample 0 to 148

enum class Saida { Baixo, Cima, Clique, Nenhuma };

// The move out of the cell as the user makes it: an arrow, or a click on the value cell of
// another row.
void Sair(TfmProjetar& fm, Saida saida, int destino) {
    if (saida == Saida::Clique) ClicarCelula(fm.sgVariaveis, destino, 2);
    else if (saida != Saida::Nenhuma) QTest::keyClick(Foco(fm), saida == Saida::Baixo ? Qt::Key_Down : Qt::Key_Up);
    QTest::qWait(10);
}

}  // namespace

// A value that cannot be read, or one out of the sample whose extrapolation the user refuses:
// the move is refused and only the cell left looks current; what is typed next goes there.
// A value accepted lets the arrow move on.
TEST_F(EdicaoNaTela, MovimentoRecusadoDeixaSoACelulaAtual) {
    struct Caso {
        const char* digitado;
        Saida saida;
        int destino;  // the row the move aims at
        bool extrapolacao;
    };
    const Caso casos[] = {
        {"x", Saida::Baixo, Idade + 1, false},  {"x", Saida::Cima, Idade - 1, false},
        {"x", Saida::Clique, 2, false},         {"300", Saida::Baixo, Idade + 1, true},
        {"300", Saida::Clique, 8, true},
    };
    Abrir(apoio::ModeloBaltimoreLn());
    TeclarLinha(Referencia);
    ASSERT_TRUE(modelo->modoProjecao);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.digitado) + " → " + std::to_string(c.destino));
        respostas.Limpar();
        if (c.extrapolacao) respostas.Planejar(RespostaMensagem::Nao);
        const std::string destino = Celula(fm->sgVariaveis, c.destino, 2), antes = Celula(fm->sgVariaveis, Idade, 2);
        ClicarCelula(fm->sgVariaveis, Idade, 2);
        Teclas(*fm, c.digitado);
        Sair(*fm, c.saida, c.destino);
        EmPeSobre(*fm, Idade);
        ASSERT_NE(Editor(*fm), nullptr);
        EXPECT_EQ(Editor(*fm)->text().toStdString(), c.extrapolacao ? antes : c.digitado);
        EXPECT_EQ(respostas.Textos(), c.extrapolacao ? std::vector<std::string>{"Deseja extrapolar ?"}
                                                     : std::vector<std::string>{});
        if (c.saida == Saida::Clique) Capturar(*fm, "projetar-movimento-recusado.png");

        // The typing goes on in the cell the user stayed on.
        QTest::keyClick(Foco(*fm), Qt::Key_A, Qt::ControlModifier);
        Teclas(*fm, "25");
        Enter(*fm);
        EXPECT_EQ(Celula(fm->sgVariaveis, Idade, 2), "25,00");
        EXPECT_EQ(Celula(fm->sgVariaveis, c.destino, 2), destino);
        EmPeSobre(*fm, Idade + 1);
    }

    // Accepted: the arrow moves on, and the highlight with it.
    respostas.Limpar();
    ClicarCelula(fm->sgVariaveis, 2, 2);
    Teclas(*fm, "0");
    QTest::keyClick(Foco(*fm), Qt::Key_Down);
    QTest::qWait(10);
    EmPeSobre(*fm, 3);
    EXPECT_EQ(Celula(fm->sgVariaveis, 2, 2), "0,00");
    EXPECT_TRUE(respostas.Textos().empty());
}

// A value typed and left without Enter or a move, then a combo changed through its list, the
// point count typed or a button pressed: the value is checked first, as a move checks it.
// Refused, nothing is computed or saved, the user is back in the cell and the control that
// asked for the recompute is back on the setting of the figures shown; accepted, the
// computation uses the value and the new setting.
TEST_F(EdicaoNaTela, RecalculoEncerraAEdicaoComAsVerificacoesDoMovimento) {
    enum class Gatilho { Estatistica, VariavelGrafico, TipoGrafico, Pontos, Salvar };
    struct Caso {
        const char* digitado;
        Gatilho gatilho;
        bool aceito;  // "Sim" to extrapolate
    };
    const Caso casos[] = {
        {"300", Gatilho::Estatistica, false},
        {"300", Gatilho::VariavelGrafico, true},
        {"x", Gatilho::TipoGrafico, false},
        {"300", Gatilho::Pontos, false},
        {"300", Gatilho::Salvar, false},
    };
    Abrir(apoio::ModeloBaltimoreLn());
    TeclarLinha(Referencia);
    ASSERT_TRUE(modelo->modoProjecao);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.digitado) + " " + std::to_string(static_cast<int>(c.gatilho)));
        const std::string estimativa = fm->edResultado->text().toStdString();
        // The control's setting as the user reads it.
        const auto ajuste = [&] {
            switch (c.gatilho) {
            case Gatilho::Estatistica: return fm->cbResultado->currentText();
            case Gatilho::VariavelGrafico: return fm->cbVariavelGrafico->currentText();
            case Gatilho::TipoGrafico: return fm->cbTipoGrafico->currentText();
            case Gatilho::Pontos: return fm->edPontos->text();
            case Gatilho::Salvar: break;
            }
            return QString();
        };
        const QString ajusteAntes = ajuste();
        respostas.Limpar();
        const bool pergunta = std::string(c.digitado) == "300";
        if (pergunta) respostas.Planejar(c.aceito ? RespostaMensagem::Sim : RespostaMensagem::Nao);
        ClicarCelula(fm->sgVariaveis, Idade, 2);
        QTest::keyClick(Foco(*fm), Qt::Key_A, Qt::ControlModifier);
        Teclas(*fm, c.digitado);
        switch (c.gatilho) {
        case Gatilho::Estatistica: EscolherProximo(fm->cbResultado); break;
        case Gatilho::VariavelGrafico: EscolherProximo(fm->cbVariavelGrafico); break;
        case Gatilho::TipoGrafico: EscolherProximo(fm->cbTipoGrafico); break;
        case Gatilho::Pontos:
            QTest::mouseClick(fm->edPontos, Qt::LeftButton);
            QTest::keyClick(Foco(*fm), Qt::Key_A, Qt::ControlModifier);
            Teclas(*fm, "30");
            QTest::keyClick(Foco(*fm), Qt::Key_Return);
            QTest::qWait(10);
            break;
        case Gatilho::Salvar:
            QTest::mouseClick(fm->btSalvarSimulacao, Qt::LeftButton);
            QTest::qWait(10);
            break;
        }
        EXPECT_EQ(respostas.Textos(), pergunta ? std::vector<std::string>{"Deseja extrapolar ?"} : std::vector<std::string>{});
        EXPECT_TRUE(modelo->modoProjecao);
        EXPECT_EQ(modelo->NumSimulacoes(), 0);
        if (c.aceito) {
            EXPECT_EQ(Celula(fm->sgVariaveis, Idade, 2), "300,00");
            EXPECT_EQ(fm->sgVariaveis->item(Idade, 2)->foreground().color(), QColor(Qt::red));
            EXPECT_NE(fm->edResultado->text().toStdString(), estimativa);
            EXPECT_EQ(modelo->variaveis[6].valorProjetar, 300);
            EXPECT_NE(ajuste(), ajusteAntes);
            ClicarCelula(fm->sgVariaveis, Idade, 2);
        } else {
            // Nothing started; the editor waits on the cell with the value to mend.
            EXPECT_EQ(fm->edResultado->text().toStdString(), estimativa);
            EXPECT_EQ(modelo->variaveis[6].valorProjetar, 20);
            EmPeSobre(*fm, Idade);
            ASSERT_NE(Editor(*fm), nullptr);
            EXPECT_EQ(Foco(*fm), Editor(*fm));
            EXPECT_EQ(Editor(*fm)->text().toStdString(), pergunta ? "20,00" : c.digitado);
            EXPECT_EQ(ajuste().toStdString(), ajusteAntes.toStdString());
        }
        if (c.gatilho == Gatilho::Estatistica) Capturar(*fm, "projetar-recalculo-recusado.png");
        QTest::keyClick(Foco(*fm), Qt::Key_A, Qt::ControlModifier);
        Teclas(*fm, "20");
        Enter(*fm);
        ASSERT_EQ(Celula(fm->sgVariaveis, Idade, 2), "20,00");
    }
}

// Out of the function's domain (0 in 1/LOTSZ) the value is told and the former one is back
// before the recomputation runs; refused by the user (Lucas age 3, the sample's from 0,02 to
// 1,27) it starts no computation. No error either way, the former value's results stand.
TEST_F(EdicaoNaTela, ValorRecusadoNaoEntraNoCalculo) {
    struct Caso {
        bool lucas;
        int linha;
        const char* digitado;
        std::vector<std::string> mensagens;
        const char* volta;  // the cell's text after the refusal
        double valor;       // the value projected
    };
    const Caso casos[] = {
        {false, 7, "0", {"Valor fora da faixa de domínio da função !"}, "60,00", 60},
        {true, 3, "3", {"Deseja extrapolar ?"}, "0,50", 0.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        if (c.lucas) {
            Abrir(lucas::Calculado());
            TeclarLinha({"0", "10000", "1500", "0,5", "0", "1", "0", "0"});
        } else {
            auto m = apoio::ModeloBaltimoreLn();
            apoio::DefinirEquacao(*m, {1, 1, 1, 1, 1, 1, 1, TransfInverso, 1, TransfLn});
            Abrir(std::move(m));
            TeclarLinha(Referencia);
        }
        ASSERT_TRUE(modelo->modoProjecao) << respostas.Ultimo();
        const std::string estimativa = fm->edResultado->text().toStdString();
        const int pontos = fm->sValores->count();
        respostas.Limpar();
        respostas.Planejar(RespostaMensagem::Nao);
        ClicarCelula(fm->sgVariaveis, c.linha, 2);
        Teclas(*fm, c.digitado);
        EscolherProximo(fm->cbResultado);
        EXPECT_EQ(respostas.Textos(), c.mensagens);
        EXPECT_EQ(Celula(fm->sgVariaveis, c.linha, 2), c.volta);
        EXPECT_TRUE(modelo->modoProjecao);
        EXPECT_EQ(modelo->variaveis[modelo->IndiceVariavel(c.linha)].valorProjetar, c.valor);
        EXPECT_EQ(fm->sValores->count(), pontos);
        // Asked and refused: nothing is computed, the editor waits on the cell.
        if (c.lucas) EXPECT_EQ(fm->edResultado->text().toStdString(), estimativa);
        else EXPECT_NE(fm->edResultado->text().toStdString(), "");
        EXPECT_EQ(Editor(*fm) != nullptr, c.lucas);
        EmPeSobre(*fm, c.linha);
        fm->hide();
    }
}

// With the grid scrolled to its end, a click on LOTSZ 900 (more than twice the sample's
// maximum) shows its message under the grid, which takes height from the grid: the cell
// highlighted is still LOTSZ's, and the typing goes there.
TEST_F(EdicaoNaTela, PainelDeExtrapolacaoSobreAGradeRolada) {
    Abrir(apoio::ModeloBaltimoreLn(), QSize());  // the window's own size
    respostas.Planejar(RespostaMensagem::Sim);  // to extrapolate LOTSZ
    TeclarLinha({"7", "2", "1", "1", "1", "2", "20", "900", "15"});
    ASSERT_TRUE(modelo->modoProjecao) << respostas.Ultimo();
    ASSERT_FALSE(fm->lbErroExtrapolacao->isVisible());  // on SQFT
    QScrollBar* barra = fm->sgVariaveis->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 0) << "the grid must scroll";
    barra->setValue(barra->maximum());
    QTest::qWait(10);

    const QRect lotsz = fm->sgVariaveis->visualRect(fm->sgVariaveis->model()->index(7, 2));
    ASSERT_TRUE(fm->sgVariaveis->viewport()->rect().contains(lotsz.center()));
    QTest::mouseClick(fm->sgVariaveis->viewport(), Qt::LeftButton, {}, lotsz.center());
    // Past the view's own scrolling after a click (it waits for a double-click first).
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_TRUE(fm->lbErroExtrapolacao->isVisible());
    EmPeSobre(*fm, 7);
    EXPECT_TRUE(fm->sgVariaveis->viewport()->rect().contains(
        fm->sgVariaveis->visualRect(fm->sgVariaveis->currentIndex()).center()));
    Capturar(*fm, "projetar-painel-grade-rolada.png");

    respostas.Limpar();
    Teclas(*fm, "60");
    EmPeSobre(*fm, 7);
    Enter(*fm);
    EXPECT_EQ(Celula(fm->sgVariaveis, 7, 2), "60,00");
    EXPECT_EQ(Celula(fm->sgVariaveis, 8, 2), "15,00");
    EXPECT_TRUE(respostas.Textos().empty());
}

// Esc after a move that was refused: the cell gets back its text from before the edit, as
// when no move was refused, and the editor closes; the next click goes where the user points
// and what is typed lands there.
TEST_F(EdicaoNaTela, EscDepoisDeMovimentoRecusado) {
    constexpr int Patio = 2;
    struct Caso {
        const char* digitado;
        Saida saida;
        bool extrapolacao;  // asked, and refused
    };
    const Caso casos[] = {
        {"x", Saida::Nenhuma, false},
        {"x", Saida::Baixo, false},
        {"x", Saida::Clique, false},
        {"300", Saida::Baixo, true},
    };
    Abrir(apoio::ModeloBaltimoreLn());
    TeclarLinha(Referencia);
    ASSERT_TRUE(modelo->modoProjecao);
    const std::string patio = Celula(fm->sgVariaveis, Patio, 2);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.digitado) + " " + std::to_string(static_cast<int>(c.saida)));
        respostas.Limpar();
        if (c.extrapolacao) respostas.Planejar(RespostaMensagem::Nao);
        ClicarCelula(fm->sgVariaveis, Patio, 2);
        Teclas(*fm, c.digitado);
        Sair(*fm, c.saida, 8);
        EmPeSobre(*fm, Patio);
        QTest::keyClick(Foco(*fm), Qt::Key_Escape);
        QTest::qWait(10);
        EXPECT_TRUE(fm->isVisible());
        EXPECT_EQ(Editor(*fm), nullptr);
        EXPECT_EQ(Celula(fm->sgVariaveis, Patio, 2), patio);
        if (c.saida == Saida::Clique) Capturar(*fm, "projetar-esc-apos-recusa.png");

        ClicarCelula(fm->sgVariaveis, Idade, 2);
        EmPeSobre(*fm, Idade);
        Teclas(*fm, "25");
        Enter(*fm);
        EXPECT_EQ(Celula(fm->sgVariaveis, Idade, 2), "25,00");
        EXPECT_EQ(Celula(fm->sgVariaveis, Patio, 2), patio);
        EXPECT_EQ(modelo->variaveis[6].valorProjetar, 25);
        EXPECT_EQ(respostas.Textos(), c.extrapolacao ? std::vector<std::string>{"Deseja extrapolar ?"}
                                                     : std::vector<std::string>{});
    }
}

// While the question about a value is on screen ("Deseja extrapolar ?" for AGE 300, the
// dichotomous PATIO's interpolation for 0,5), the cell left is still the current one and the
// one drawn selected; the cell the move aims at becomes so only once the answer lets the move
// through.
TEST_F(EdicaoNaTela, DestinoSelecionadoSoDepoisDaResposta) {
    auto m = apoio::ModeloBaltimoreLn();
    m->variaveis[2].tipo = 6;  // PATIO, dichotomous
    Abrir(std::move(m));
    TeclarLinha(Referencia);
    ASSERT_TRUE(modelo->modoProjecao);

    // What the grid shows while the question is up.
    std::vector<QModelIndex> naPergunta;
    QModelIndex atualNaPergunta;
    const char* captura = nullptr;
    struct Respondedor {
        RespondedorMensagens roteiro;
        ~Respondedor() { DefinirRespondedorMensagens(std::move(roteiro)); }
    } respondedor{DefinirRespondedorMensagens({})};
    DefinirRespondedorMensagens([&](const Mensagem& m) {
        QTest::qWait(10);
        naPergunta = Selecionadas(fm->sgVariaveis);
        atualNaPergunta = fm->sgVariaveis->currentIndex();
        if (captura) Capturar(*fm, captura);
        return respondedor.roteiro(m);
    });

    struct Caso {
        int linha;
        const char* digitado;
        Saida saida;
        int destino;
        bool sim;
    };
    const Caso casos[] = {
        {Idade, "300", Saida::Baixo, Idade + 1, false},
        {Idade, "300", Saida::Clique, 1, true},
        {2, "0,5", Saida::Cima, 1, true},
        {2, "0,5", Saida::Clique, 8, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.digitado) + " → " + std::to_string(c.destino));
        respostas.Limpar();
        respostas.Planejar(c.sim ? RespostaMensagem::Sim : RespostaMensagem::Nao);
        naPergunta.clear();
        captura = c.linha == Idade && c.saida == Saida::Baixo ? "projetar-pergunta-sem-destino.png" : nullptr;
        ClicarCelula(fm->sgVariaveis, c.linha, 2);
        QTest::keyClick(Foco(*fm), Qt::Key_A, Qt::ControlModifier);
        Teclas(*fm, c.digitado);
        Sair(*fm, c.saida, c.destino);
        ASSERT_EQ(respostas.mostradas.size(), 1u);
        EXPECT_EQ(naPergunta, std::vector<QModelIndex>{fm->sgVariaveis->model()->index(c.linha, 2)});
        EXPECT_EQ(atualNaPergunta, fm->sgVariaveis->model()->index(c.linha, 2));
        EmPeSobre(*fm, c.sim ? c.destino : c.linha);
        if (!c.sim) {
            QTest::keyClick(Foco(*fm), Qt::Key_Escape);
            QTest::qWait(10);
        }
    }
}
