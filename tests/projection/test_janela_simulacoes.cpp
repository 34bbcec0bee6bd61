// The projection window's narrowest-interval label, extrapolation check and simulations on
// the baltimore ln(PRICE) model.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "AmbienteQt.h"
#include "Capturas.h"
#include "ApoioProjecao.h"
#include "DigitacaoProjetar.h"
#include "ModeloLucas.h"
#include "editing/DialogosSimulacao.h"
#include "editing/InstalarEdicao.h"
#include "model/TextoNumeros.h"
#include "platform/core/Separadores.h"
#include "platform/ui/ExecucaoModal.h"
#include "platform/ui/Mensagens.h"
#include "projection/ProjetorLinhas.h"
#include "projection/Projetar.h"
#include "projection/VerificacaoExtrapolacao.h"
#include "services/ServicosVizinhos.h"

namespace {

std::string Celula(const QTableWidget* g, int r, int c) {
    const QTableWidgetItem* i = g->item(r, c);
    return i ? i->text().toStdString() : std::string();
}

using apoio::Digitar;

void DigitarLinha(TfmProjetar& fm, const std::vector<std::string>& valores) {
    for (size_t r = 0; r < valores.size(); ++r) Digitar(fm, static_cast<int>(r), valores[r]);
}

const std::vector<std::string> Referencia{"7", "2", "1", "1", "1", "2", "20", "60", "15"};

void AcrescentarEquacao(TModelo& m, const std::vector<int>& codigos) {
    TModuloCalculo motor(&m, false, false);
    auto r = std::make_unique<ResultadoEquacao>(static_cast<int>(codigos.size()));
    r->transformacoes = codigos;
    motor.RecalcularEquacao(r.get(), 0, false);
    r->numero = m.NumEquacoes() + 1;
    m.equacoes.push_back(std::move(r));
}

// The four stored equations: (1) ln(PRICE) on all x, (2) PRICE on all x, (3) ln(PRICE) with
// ln(LOTSZ), ln(SQFT), (4) PRICE with ln(LOTSZ), ln(SQFT).
std::unique_ptr<TModelo> BaltimoreQuatroEquacoes() {
    auto m = apoio::ModeloBaltimoreLn();
    AcrescentarEquacao(*m, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    AcrescentarEquacao(*m, {1, 1, 1, 1, 1, 1, 1, TransfLn, TransfLn, TransfLn});
    AcrescentarEquacao(*m, {1, 1, 1, 1, 1, 1, 1, TransfLn, TransfLn, 1});
    return m;
}

QColor Cor(const QLabel* l) { return l->palette().color(QPalette::WindowText); }

struct Janela : ::testing::Test {
    // The simulation dialogs come through the services seam, as the program installs them.
    Janela() {
        AplicacaoTeste();
        InstalarJanelasEdicao();
    }
    apoio::ServicosProjecao servicos;
    RespostasRoteirizadas respostas;
};

}  // namespace

// Widths (tests/projection/test_busca_menor_intervalo.cpp): 36,47 %, 16,22 %, 30,33 %, 13,79 %.
TEST_F(Janela, EquacaoDeMenorIntervalo) {
    auto m = BaltimoreQuatroEquacoes();
    m->estatisticasAtuais = false;
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    EXPECT_FALSE(fm.btProcurar->isHidden());
    EXPECT_TRUE(fm.lbAnalise->isHidden());
    DigitarLinha(fm, Referencia);
    EXPECT_TRUE(fm.lbAnalise->text().startsWith("Esse campo irá informar"));

    // The refit is cancelled: nothing changes.
    servicos.servicos.progresso.cancelarApos = 2;
    const double s4 = m->equacoes[3]->s;
    m->equacoes[3]->s = 99;
    fm.btProcurarClick();
    EXPECT_TRUE(servicos.servicos.progresso.fechado);
    EXPECT_FALSE(m->estatisticasAtuais);
    EXPECT_EQ(m->equacoes[3]->s, 99);
    EXPECT_FALSE(fm.btProcurar->isHidden());

    servicos.servicos.progresso = {};
    fm.btProcurarClick();
    EXPECT_EQ(servicos.servicos.progresso.maximo, 4);
    EXPECT_EQ(servicos.servicos.progresso.avancado, 4);
    EXPECT_TRUE(servicos.servicos.progresso.fechado);
    EXPECT_TRUE(m->estatisticasAtuais);
    EXPECT_DOUBLE_EQ(m->equacoes[3]->s, s4);
    EXPECT_TRUE(fm.btProcurar->isHidden());
    EXPECT_EQ(fm.lbAnalise->text().toStdString(), "Equação nº 4 = (13,79 %)");
    EXPECT_EQ(Cor(fm.lbAnalise), QColor(Qt::red));
    EXPECT_EQ(m->equacaoAtual, 1);

    // LOTSZ typed 0 (outside the sample: asked, and accepted) leaves out the two in ln(LOTSZ).
    respostas.Planejar(RespostaMensagem::Sim);
    Digitar(fm, 7, "0");
    EXPECT_TRUE(fm.lbAnalise->text().startsWith("Equação nº 2 = (")) << fm.lbAnalise->text().toStdString();
    EXPECT_EQ(m->equacaoAtual, 1);

    // With (4) in use, the same label in blue; the complete list needs no button.
    m->equacaoAtual = 4;
    m->AplicarResultadosEquacao();
    fm.CarregarModelo(m.get(), false);
    EXPECT_TRUE(fm.btProcurar->isHidden());
    DigitarLinha(fm, Referencia);
    EXPECT_EQ(fm.lbAnalise->text().toStdString(), "Equação nº 4 = (13,79 %)");
    EXPECT_EQ(Cor(fm.lbAnalise), QColor(Qt::blue));
    EXPECT_EQ(m->equacaoAtual, 4);
}

TEST_F(Janela, VerificacaoDeExtrapolacao) {
    auto m = apoio::ModeloBaltimoreLn();
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    DigitarLinha(fm, Referencia);
    EXPECT_EQ(fm.GetPercentuaisExtrapolacao(), std::vector<double>(9, 0.0));
    EXPECT_FALSE(fm.GetExtrapolacaoFronteira());

    // LOTSZ 2.5 × its maximum: the 100 % message, 150 %, moved to the maximum; the estimate
    // at the frontier decides the panels.
    const double maximo = m->MaximoVariavel(7);
    respostas.Planejar(RespostaMensagem::Sim);
    Digitar(fm, 7, FormatarNumeroAtual(2.5 * maximo, 4));
    ASSERT_EQ(fm.GetPercentuaisExtrapolacao().size(), 9u);
    const double digitado = LerNumeroAtual(Celula(fm.sgVariaveis, 7, 2));
    EXPECT_NEAR(fm.GetPercentuaisExtrapolacao()[7], std::fabs(digitado / maximo * 100 - 100), 1e-9);
    EXPECT_NEAR(fm.GetPercentuaisExtrapolacao()[7], 150, 0.01);
    EXPECT_FALSE(fm.GetAbaixoDoMinimo()[7]);
    EXPECT_EQ(Celula(fm.sgVariaveis, 7, 6), MsgLimiteMaximo);
    EXPECT_EQ(fm.NumVariaveisExtrapoladas(false), 1u);

    ProjetorLinhas projetor(m.get());
    Dado fronteira;
    fronteira.valores = apoio::LinhaReferencia();
    fronteira.valores[7] = maximo;
    const double F = projetor.Projetar(fronteira, false)[3 * fm.cbResultado->currentIndex()];
    const double D = LerNumeroAtual(fm.edResultado->text().toStdString());
    const bool erro = D > 1.2 * F || D < 0.8 * F;
    EXPECT_EQ(fm.GetExtrapolacaoFronteira(), erro);
    EXPECT_EQ(fm.lbErroExtrapolacaoDependente->isHidden(), !erro);
    EXPECT_EQ(fm.lbAvisoExtrapolacaoDependente->isHidden(), erro || (D <= 1.15 * F && D >= 0.85 * F));
    if (erro) {
        EXPECT_EQ(Celula(fm.sgVariaveis, 9, 6), MsgFronteira20 + m->FormatarValor(9, F));
        EXPECT_NEAR(fm.GetPercentualFronteira(), F * 100 / D - 100, 1e-9);
    } else {
        EXPECT_EQ(fm.GetPercentualFronteira(), 0);
    }
    // The selected row's message shows under the grid.
    fm.sgVariaveis->suspenso = true;
    fm.sgVariaveis->setCurrentCell(7, 2);
    fm.sgVariaveis->suspenso = false;
    fm.ConfirmarValor(7);
    EXPECT_EQ(fm.lbErroExtrapolacao->text().toStdString(), MsgLimiteMaximo);
}

TEST_F(Janela, SalvarCarregarESubstituirSimulacoes) {
    auto m = apoio::ModeloBaltimoreLn();
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    EXPECT_EQ(fm.edIdentificador->text(), "S000001");
    EXPECT_TRUE(fm.btSalvarSimulacao->isEnabled());
    EXPECT_FALSE(fm.btExcluir->isEnabled());

    fm.btSalvarSimulacaoClick();  // nothing projected: nothing saved
    EXPECT_EQ(m->NumSimulacoes(), 0);

    double estimado = 0;
    for (const char* endereco : {"Rua A", "Rua B", "Rua C"}) {
        DigitarLinha(fm, Referencia);
        Digitar(fm, 0, endereco[4] == 'A' ? "7" : endereco[4] == 'B' ? "8" : "9");
        fm.edEndereco->setText(endereco);
        m->modificado = false;
        estimado = LerNumeroAtual(fm.edResultado->text().toStdString());
        fm.btSalvarSimulacaoClick();
        EXPECT_TRUE(m->modificado);
        EXPECT_EQ(Celula(fm.sgVariaveis, 0, 2), "");  // a new simulation follows
    }
    ASSERT_EQ(m->NumSimulacoes(), 3);
    EXPECT_EQ(m->simulacoes[0].identificador, "S000001");
    EXPECT_EQ(m->simulacoes[1].identificador, "S000002");
    EXPECT_EQ(fm.edIdentificador->text(), "S000004");
    EXPECT_EQ(Celula(fm.sgSimulacoes, 0, 1), "Rua C");  // newest first
    EXPECT_EQ(Celula(fm.sgSimulacoes, 2, 1), "Rua A");
    // The saved estimate is the dependent's value.
    EXPECT_EQ(m->simulacoes[2].valores[9], estimado);

    // A click remembers a row without loading it; a double-click loads it.
    fm.sgSimulacoesSelectCell(3);
    EXPECT_EQ(fm.simulacaoAtual, 0);
    EXPECT_TRUE(fm.sgSimulacoes->selectedItems().isEmpty());
    fm.sgSimulacoesDblClick();
    EXPECT_EQ(fm.simulacaoAtual, 3);
    EXPECT_EQ(fm.edIdentificador->text(), "S000001");
    EXPECT_EQ(Celula(fm.sgVariaveis, 0, 2), "7");
    EXPECT_TRUE(fm.btExcluir->isEnabled());
    fm.sgSimulacoesSelectCell(1);
    EXPECT_EQ(fm.sgSimulacoes->currentRow(), 2);  // the highlight stays on the loaded one

    // "Salvar" replaces index 0, keeps its place and the next number.
    Digitar(fm, 6, "30");
    m->modificado = false;
    fm.btSalvarSimulacaoClick();
    EXPECT_TRUE(m->modificado);
    ASSERT_EQ(m->NumSimulacoes(), 3);
    EXPECT_EQ(m->simulacoes[0].valores[6], 30);
    EXPECT_EQ(m->simulacoes[0].endereco, "Rua A");
    EXPECT_EQ(m->proximaSimulacao, 4);
    EXPECT_EQ(fm.simulacaoAtual, 0);

    // A loaded simulation with a value emptied: "Salvar" keeps what was typed.
    fm.sgSimulacoesSelectCell(1);
    fm.sgSimulacoesDblClick();
    Digitar(fm, 3, "");
    fm.btSalvarSimulacaoClick();
    EXPECT_EQ(fm.simulacaoAtual, 1);
    EXPECT_EQ(Celula(fm.sgVariaveis, 0, 2), "9");
    EXPECT_EQ(fm.edEndereco->text(), "Rua C");

    // Another model: no row of this one stays loaded.
    auto outro = apoio::ModeloBaltimoreLn();
    fm.CarregarModelo(outro.get(), false);
    EXPECT_EQ(fm.simulacaoAtual, 0);
    EXPECT_EQ(fm.edIdentificador->text(), "S000001");
}

TEST_F(Janela, CopiarExcluirEAdicionarAoModelo) {
    auto m = apoio::ModeloBaltimoreLn();
    m->variaveis[1].habilitada = false;  // NBATH out of the equation
    apoio::DefinirEquacao(*m, {1, 1, 1, 1, 1, 1, 1, 1, TransfLn});
    Dado antiga(10, 1.0);
    antiga.identificador = "S000003";
    for (int i = 0; i < 4; ++i) m->simulacoes.push_back(antiga);
    m->proximaSimulacao = 5;
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    const std::vector<std::string> oito{"7", "1", "1", "1", "2", "20", "60", "15"};

    // The copy example: next 5, S000003 loaded → the copy is S000005, next 6, copy loaded.
    fm.sgSimulacoesSelectCell(2);
    fm.sgSimulacoesDblClick();
    DigitarLinha(fm, oito);
    fm.btCopiarClick();
    ASSERT_EQ(m->NumSimulacoes(), 5);
    EXPECT_EQ(m->simulacoes.back().identificador, "S000005");
    EXPECT_EQ(m->proximaSimulacao, 6);
    EXPECT_EQ(fm.simulacaoAtual, 1);
    EXPECT_EQ(fm.edIdentificador->text(), "S000005");
    // The disabled variable is stored as 0; the dependent holds the estimate.
    EXPECT_EQ(m->simulacoes.back().valores[1], 0.0);
    EXPECT_EQ(m->simulacoes.back().valores[0], 7.0);
    EXPECT_GT(m->simulacoes.back().valores[9], 1.0);

    // "Adicionar ao Modelo" appends the loaded simulation as a row not considered.
    RoteiroModal roteiro;
    roteiro.Planejar([](QDialog& d) {
        auto& s = dynamic_cast<TfmImportarSimulacao&>(d);
        s.edValor->setText("80");
        s.btOkClick();
        return 1;
    });
    m->modificado = false;
    const int dados = m->NumDados();
    fm.btImportarClick();
    ASSERT_EQ(m->NumDados(), dados + 1);
    EXPECT_FALSE(m->dados.back().considerado);
    EXPECT_EQ(m->dados.back().valores[9], 80);
    EXPECT_TRUE(m->modificado);

    // "Excluir" of the loaded one; with none loaded, nothing but "Excluir Todas" deletes.
    roteiro.Planejar([](QDialog& d) {
        dynamic_cast<TfmExcluirSimulacao&>(d).btExcluirClick();
        return 1;
    });
    m->modificado = false;
    fm.btExcluirClick();
    EXPECT_EQ(m->NumSimulacoes(), 4);
    EXPECT_EQ(fm.simulacaoAtual, 0);
    EXPECT_TRUE(m->modificado);
    EXPECT_EQ(Celula(fm.sgVariaveis, 0, 2), "7");  // the typed values and edits stay
    EXPECT_EQ(fm.edIdentificador->text(), "S000005");
    // Nothing loaded, nothing clicked: the question comes, and "Ok" alone deletes nothing.
    roteiro.Planejar([](QDialog& d) {
        dynamic_cast<TfmExcluirSimulacao&>(d).btExcluirClick();
        return 1;
    });
    m->modificado = false;
    ASSERT_TRUE(fm.btExcluir->isEnabled());
    fm.btExcluirClick();
    EXPECT_EQ(roteiro.passos.size(), 0u);
    EXPECT_EQ(m->NumSimulacoes(), 4);
    EXPECT_FALSE(m->modificado);
    fm.sgSimulacoesSelectCell(4);  // a row clicked, not loaded
    roteiro.Planejar([](QDialog& d) {
        dynamic_cast<TfmExcluirSimulacao&>(d).btExcluirClick();
        return 1;
    });
    fm.btExcluirClick();
    EXPECT_EQ(m->NumSimulacoes(), 4);

    // "Excluir Todas", with no row designated.
    ASSERT_EQ(fm.simulacaoSelecionada, 0);
    roteiro.Planejar([](QDialog& d) {
        auto& x = dynamic_cast<TfmExcluirSimulacao&>(d);
        x.ckExcluirTudo->setChecked(true);
        x.btExcluirClick();
        return 1;
    });
    respostas.Planejar(RespostaMensagem::Ok);
    fm.btExcluirClick();
    EXPECT_EQ(m->NumSimulacoes(), 0);
    EXPECT_EQ(fm.sgSimulacoes->rowCount(), 1);
    EXPECT_EQ(fm.simulacaoAtual, 0);
    EXPECT_EQ(roteiro.semRoteiro, 0);

    // The export waits for the reports.
    respostas.Limpar();
    fm.tlButtonExportProjectClick();
    EXPECT_NE(respostas.Ultimo().find("Exportar Simulações"), std::string::npos);
}

// On the shown window the list's highlight is the loaded simulation's, whatever moves over the
// list: a click, a drag, the arrows, the pages, Home and End; "Excluir" then deletes that one.
// While a new simulation is typed no row looks selected, and a row merely clicked is never
// the one deleted.
TEST_F(Janela, DestaqueFicaNaSimulacaoCarregada) {
    auto m = apoio::ModeloBaltimoreLn();
    for (int i = 1; i <= 5; ++i) {
        Dado s(10, 0.0);
        s.valores = apoio::LinhaReferencia();
        s.valores[0] = i;
        s.identificador = "S00000" + std::to_string(i);
        m->simulacoes.push_back(s);
    }
    m->proximaSimulacao = 6;
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    fm.resize(1100, 750);
    fm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
    ASSERT_TRUE(EsperarAtiva(fm));
    QTableWidget* lista = fm.sgSimulacoes;
    auto linhaDe = [&](const std::string& id) {
        for (int r = 0; r < lista->rowCount(); ++r)
            if (Celula(lista, r, 0) == id) return r;
        return -1;
    };
    auto ponto = [&](int linha) {
        lista->scrollTo(lista->model()->index(linha, 1));
        QTest::qWait(10);
        return lista->visualRect(lista->model()->index(linha, 1)).center();
    };
    auto destacadas = [&] {
        std::vector<int> linhas;
        for (const QModelIndex& i : lista->selectionModel()->selectedIndexes())
            if (std::find(linhas.begin(), linhas.end(), i.row()) == linhas.end()) linhas.push_back(i.row());
        return linhas;
    };
    // Everything the mouse and the keys do to the list, the highlight checked after each.
    auto percorrer = [&](const std::vector<int>& esperado) {
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ponto(linhaDe("S000003")));
        EXPECT_EQ(destacadas(), esperado) << "click";
        const QPoint de = ponto(linhaDe("S000004"));
        QTest::mousePress(lista->viewport(), Qt::LeftButton, {}, de);
        QMouseEvent arrasto(QEvent::MouseMove, QPointF(de + QPoint(0, 20)), lista->viewport()->mapToGlobal(QPointF(de + QPoint(0, 20))),
                            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(lista->viewport(), &arrasto);
        QTest::mouseRelease(lista->viewport(), Qt::LeftButton, {}, de + QPoint(0, 20));
        EXPECT_EQ(destacadas(), esperado) << "drag";
        for (const Qt::Key tecla : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,
                                    Qt::Key_End}) {
            QTest::keyClick(lista, tecla);
            EXPECT_EQ(destacadas(), esperado) << tecla;
            EXPECT_EQ(lista->currentRow(), esperado.empty() ? -1 : esperado[0]) << tecla;
        }
    };

    percorrer({});
    EXPECT_EQ(fm.simulacaoAtual, 0);

    const QPoint s2 = ponto(linhaDe("S000002"));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, s2);
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, s2);
    QTest::qWait(10);
    ASSERT_EQ(fm.edIdentificador->text(), "S000002");
    EXPECT_EQ(Celula(fm.sgVariaveis, 0, 2), "2");
    percorrer({linhaDe("S000002")});
    Capturar(fm, "projetar-simulacao-carregada.png");

    // "Excluir", "Ok" on the dialog once it is up: the loaded one goes, S000003 stays.
    auto excluir = [&] {
        QTimer espera;
        QObject::connect(&espera, &QTimer::timeout, [&] {
            if (auto* d = dynamic_cast<TfmExcluirSimulacao*>(QApplication::activeModalWidget())) {
                espera.stop();
                QTest::mouseClick(d->btExcluir, Qt::LeftButton);
            }
        });
        espera.start(10);
        QTest::mouseClick(fm.btExcluir, Qt::LeftButton);
        EXPECT_FALSE(espera.isActive());
    };
    excluir();
    QTest::qWait(10);
    EXPECT_EQ(linhaDe("S000002"), -1);
    EXPECT_NE(linhaDe("S000003"), -1);
    EXPECT_EQ(m->NumSimulacoes(), 4);
    EXPECT_EQ(fm.simulacaoAtual, 0);
    percorrer({});

    // With none loaded, a row clicked is not deleted.
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ponto(linhaDe("S000004")));
    excluir();
    QTest::qWait(10);
    EXPECT_EQ(m->NumSimulacoes(), 4);
    fm.hide();
}

// A value loaded back reads as the same double under the model's own separators, which differ
// from the system's.
TEST_F(Janela, SimulacaoCarregadaComOsSeparadoresDoModelo) {
    auto m = apoio::ModeloBaltimoreLn();
    m->formatadores.SetSeparadoresPersonalizados(true);
    m->formatadores.SetSeparadorDecimal(".");
    m->formatadores.SetSeparadorMilhar(",");
    Dado s(10, 0.0);
    const std::vector<double> valores{7, 2, 1, 1, 1, 2, 20.25, 61.5, 15.125, 0};
    s.valores = valores;
    m->simulacoes.push_back(s);
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    fm.sgSimulacoesSelectCell(1);
    fm.sgSimulacoesDblClick();
    EXPECT_EQ(Celula(fm.sgVariaveis, 7, 2), "61.5");
    const Dado projetado = fm.DadoProjetado(false);
    for (int r = 0; r < 9; ++r) EXPECT_EQ(projetado.valores[r], valores[r]) << r;
}

TEST_F(Janela, TextosDaEquacaoPelaJanela) {
    auto m = apoio::ModeloBaltimoreLn();
    m->variaveis[1].habilitada = false;
    apoio::DefinirEquacao(*m, {1, 1, 1, 1, 1, 1, 1, 1, TransfLn});
    TfmProjetar fm;
    EXPECT_EQ(fm.TextoEquacaoProjetadaRelatorio(true), "");  // no model yet
    fm.SetModelo(m.get());
    const std::string t = fm.TextoEquacaoProjetadaRelatorio(false);
    EXPECT_EQ(t.substr(0, 5), "Y =\n\t");
    EXPECT_NE(t.find("X8 )"), std::string::npos);  // eight independents, numbered past NBATH
    EXPECT_EQ(t.find("X9"), std::string::npos);
    EXPECT_EQ(fm.TextoEquacaoProjetada().substr(0, 9), "PRICE =\n\t");
    EXPECT_NE(fm.TextoEquacaoProjetada().find("SQFT )"), std::string::npos);
}

namespace {
// Student's table fails once the projection's engine has read its value.
class StudentQuebrado : public apoio::TabelasStudentExato {
public:
    double ValorCriticoStudent(int) override { throw std::runtime_error("ARQ. STUDENT NAO ABRE"); }
};
}  // namespace

// A search that fails is told, names no equation, leaves the projection standing and the
// calculation bracket closed.
TEST_F(Janela, ErroNaBuscaFechaOCalculo) {
    auto m = BaltimoreQuatroEquacoes();
    m->estatisticasAtuais = false;
    TfmProjetar fm;
    fm.CarregarModelo(m.get(), false);
    DigitarLinha(fm, Referencia);

    ServicosCalculo quebrados = servicos.Com();
    quebrados.tabelas = std::make_shared<StudentQuebrado>();
    InstalarServicosCalculo(quebrados);
    const auto iniciar = Principal().iniciarCalculo, terminar = Principal().terminarCalculo;
    int abertos = 0;
    Principal().iniciarCalculo = [&] {
        ++abertos;
        iniciar();
    };
    Principal().terminarCalculo = [&] {
        --abertos;
        terminar();
    };
    respostas.Limpar();
    fm.btProcurarClick();
    Principal().iniciarCalculo = iniciar;
    Principal().terminarCalculo = terminar;

    EXPECT_EQ(abertos, 0);
    EXPECT_EQ(respostas.Textos(), std::vector<std::string>{"ARQ. STUDENT NAO ABRE"});
    EXPECT_EQ(fm.lbAnalise->text().toStdString(),
              "Nenhuma equação armazenada pôde ser avaliada para os valores informados.");
    EXPECT_EQ(m->equacaoAtual, 1);
    EXPECT_FALSE(fm.edResultado->text().isEmpty());
}

// A value typed and left without Enter, or accepted by a click on another cell, and then
// "Salvar": the simulation keeps the same values and estimate as after Enter, and loaded back
// the window computes that estimate again. "Copiar" of a loaded simulation with a value still
// being typed keeps the estimate of the copy's values too.
TEST_F(Janela, SimulacaoGuardaAEstimativaDosValoresGuardados) {
    enum class Fim { Enter, Nenhum, Clique };
    struct Caso {
        bool lucas;
        std::vector<std::string> linha;
        int alterada;  // the row typed last, with novo
        const char* novo;
        const char* copia;  // typed into that row of the loaded simulation before "Copiar"
    };
    const Caso casos[] = {
        {false, Referencia, 0, "8", "6"},
        {true, {"0", "10000", "1500", "0,5", "0", "1", "0", "0"}, 2, "1800", "1200"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lucas ? "Lucas" : "Baltimore");
        auto m = c.lucas ? lucas::Calculado() : apoio::ModeloBaltimoreLn();
        const size_t dependente = static_cast<size_t>(m->NumVariaveis() - 1);
        TfmProjetar fm;
        fm.CarregarModelo(m.get(), false);
        fm.resize(1100, 750);
        fm.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fm));
        ASSERT_TRUE(EsperarAtiva(fm));
        respostas.Limpar();
        auto clicar = [](QPushButton* b) {
            QTest::mouseClick(b, Qt::LeftButton);
            QTest::qWait(10);
        };

        for (const Fim fim : {Fim::Enter, Fim::Nenhum, Fim::Clique}) {
            for (size_t r = 0; r < c.linha.size(); ++r) apoio::TeclarValor(fm, static_cast<int>(r), c.linha[r]);
            ASSERT_TRUE(m->modoProjecao) << respostas.Ultimo();
            apoio::TeclarValor(fm, c.alterada, c.novo, fim == Fim::Enter);
            if (fim == Fim::Clique) apoio::ClicarCelula(fm.sgVariaveis, c.alterada + 1, 2);
            clicar(fm.btSalvarSimulacao);
        }
        EXPECT_TRUE(respostas.Textos().empty()) << respostas.Ultimo();
        ASSERT_EQ(m->NumSimulacoes(), 3);
        const std::vector<double> comEnter = m->simulacoes[0].valores;
        EXPECT_EQ(comEnter[static_cast<size_t>(m->IndiceVariavel(c.alterada))], LerNumeroAtual(c.novo));
        EXPECT_EQ(m->simulacoes[1].valores, comEnter) << "no Enter";
        EXPECT_EQ(m->simulacoes[2].valores, comEnter) << "a click on another cell";

        // Loaded back (the newest is the first row), the window computes what was stored.
        const QRect primeira = fm.sgSimulacoes->visualRect(fm.sgSimulacoes->model()->index(0, 1));
        QTest::mouseClick(fm.sgSimulacoes->viewport(), Qt::LeftButton, {}, primeira.center());
        QTest::mouseDClick(fm.sgSimulacoes->viewport(), Qt::LeftButton, {}, primeira.center());
        QTest::qWait(10);
        ASSERT_EQ(fm.simulacaoAtual, 1);
        EXPECT_EQ(LerNumeroAtual(fm.edResultado->text().toStdString()), comEnter[dependente]);

        apoio::TeclarValor(fm, c.alterada, c.copia, false);
        clicar(fm.btCopiar);
        ASSERT_EQ(m->NumSimulacoes(), 4);
        const Dado& copia = m->simulacoes.back();
        EXPECT_EQ(copia.valores[static_cast<size_t>(m->IndiceVariavel(c.alterada))], LerNumeroAtual(c.copia));
        EXPECT_NE(copia.valores[dependente], comEnter[dependente]);
        // The copy is loaded: the window's estimate for its values is the one it keeps.
        EXPECT_EQ(LerNumeroAtual(fm.edResultado->text().toStdString()), copia.valores[dependente]);
        if (!c.lucas) Capturar(fm, "projetar-copia-sem-enter.png");
        EXPECT_TRUE(respostas.Textos().empty()) << respostas.Ultimo();
        fm.hide();
    }
}
