#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <mutex>

#include "AreaTransferenciaTeste.h"
#include "Capturas.h"
#include "ApoioShell.h"
#include "model/TextoNumeros.h"
#include "model/Transformacoes.h"
#include "platform/ui/AreaTransferencia.h"
#include "platform/ui/Mensagens.h"
#include "shell/Sumario.h"
#include "services/SumarioConteudo.h"
#include "calculation/SelecionarEquacao.h"
#include "engine/ModeloCalculo.h"
#include "shell/JanelaSenha.h"

namespace {
// The small model with a hand-made current equation, as a search would leave it.
TModelo* ModeloCalculado() {
    TModelo* m = ModeloPequeno();
    auto eq = std::make_unique<ResultadoEquacao>(3);
    eq->transformacoes = {TransfLn, TransfX, TransfPotencia};
    eq->parametros = {0.0, 0.0, 0.5};
    eq->numero = 1;
    eq->s = 0.1234;
    eq->sOriginal = 12.5;
    m->equacoes.push_back(std::move(eq));
    m->calculado = true;
    m->equacaoAtual = 1;
    m->metodo = 1;
    m->criterio = 1;
    m->r2 = 0.987654321;
    m->r2Original = 0.9712;
    m->r2Ajustado = 0.962963;
    m->r = 0.993808;
    m->rOriginal = 0.985495;
    m->f = 39.99;
    m->nivelConfiancaF = 0.95;
    m->numAcima2S = 1;
    m->numAcima2SOriginal = 0;
    m->faixasResiduos[0] = 75;
    m->faixasResiduos[1] = 100;
    m->faixasResiduos[2] = 100;
    m->variaveis[0].valorT = 3.2;
    m->variaveis[0].r2AjustadoSem = 0.5;
    m->variaveis[1].valorT = 0.1;
    m->variaveis[1].r2AjustadoSem = 0.97;  // better without it
    return m;
}
}  // namespace

TEST(SumarioConteudo, GradeDeModeloCalculado) {
    AplicacaoTeste();
    std::unique_ptr<TModelo> m(ModeloCalculado());
    const auto linhas = LinhasVariaveis(*m);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].celulas[1], "AREA");
    EXPECT_EQ(linhas[0].celulas[2], NomeTransformacaoX(TransfLn));
    EXPECT_EQ(linhas[1].celulas[2], NomeTransformacaoX(TransfX));
    EXPECT_EQ(linhas[2].celulas[2], "y^0,50");  // power on the dependent, general decimals
    EXPECT_EQ(linhas[0].celulas[3], "3,20");
    EXPECT_EQ(linhas[0].celulas[5], "0,500000");
    EXPECT_FALSE(linhas[0].ajustadoMaior);
    EXPECT_TRUE(linhas[1].ajustadoMaior);
    // With 1 degree of freedom t = 0.1 is far from significant, t = 3.2 is not.
    EXPECT_TRUE(linhas[1].significanciaAlta);
    EXPECT_FALSE(linhas[0].significanciaAlta);
    for (int c = 3; c < 6; ++c) EXPECT_EQ(linhas[2].celulas[static_cast<size_t>(c)], "");

    // A variable taken out: marked, empty statistics, and positions move on without it.
    m->variaveis[0].habilitada = false;
    const auto fora = LinhasVariaveis(*m);
    EXPECT_EQ(fora[0].celulas[0], "*");
    EXPECT_EQ(fora[0].celulas[2], "");
    EXPECT_EQ(fora[1].celulas[2], NomeTransformacaoX(TransfLn));  // position 0 of the equation
}

TEST(SumarioConteudo, TextoDosResultados) {
    AplicacaoTeste();
    std::unique_ptr<TModelo> m(ModeloCalculado());
    const std::string t = TextoResultados(*m);
    EXPECT_EQ(t.rfind("Variáveis\nTotal: 3\nConsideradas: 3\n\nDados\nTotal: 4\nConsiderados: 4\n\nDesvio Padrão\n", 0), 0u);
    EXPECT_NE(t.find("\nDesvio Padrão\nLinear: 0,12\nNão Linear: 12,50\n"), std::string::npos);
    EXPECT_NE(t.find("\nCoeficiente de Determinação\nLinear: 0,987654\nAjustada: 0,962963\nNão Linear: 0,971200\n"),
              std::string::npos);
    EXPECT_NE(t.find("\nCoeficiente de Correlação\nLinear: 0,993808\nNão Linear: 0,985495\n"), std::string::npos);
    EXPECT_NE(t.find("\nFisher-Snedecor\nF Calculado: 39,99\nSignificância: 0,05\n"), std::string::npos);
    EXPECT_NE(t.find("\n75% dos resíduos situados entre -1 e +1 s\n"), std::string::npos);
    EXPECT_NE(t.find("\nOutliers\nLinear: 1\nNão Linear: 0\n"), std::string::npos);
    const std::string fim = "\nCálculo\nTipo: Geral\nCritério: Não Linear\nEquação: 1\n";
    EXPECT_EQ(t.substr(t.size() - fim.size()), fim);
    m->metodo = 7;  // unknown method: "Tipo: " runs into the next line
    EXPECT_NE(TextoResultados(*m).find("Tipo: Critério: Não Linear\n"), std::string::npos);

    // The bands' limits follow the model's separators like the figures beside them.
    EXPECT_NE(t.find("% dos resíduos situados entre -1,64 e +1,64 s\n"), std::string::npos);
    EXPECT_EQ(Paineis(*m).faixasNormalidade[2], "-1,96+1,96");
    m->formatadores.SetSeparadoresPersonalizados(true);
    m->formatadores.SetSeparadorDecimal(".");
    m->formatadores.SetSeparadorMilhar(",");
    const std::string ponto = TextoResultados(*m);
    EXPECT_NE(ponto.find("% dos resíduos situados entre -1.96 e +1.96 s\n"), std::string::npos);
    EXPECT_EQ(ponto.find("1,64"), std::string::npos);
    EXPECT_EQ(Paineis(*m).faixasNormalidade[1], "-1.64+1.64");
    DefinirFormatadoresAtuais(nullptr);

    TModelo vazio;
    EXPECT_EQ(TextoResultados(vazio), "Variáveis\nTotal: 0\nConsideradas: 0\n\nDados\nTotal: 0\nConsiderados: 0\n");
    EXPECT_EQ(Paineis(vazio).grausLiberdade, "0");
}

TEST(SumarioConteudo, TextoDasVariaveis) {
    AplicacaoTeste();
    std::unique_ptr<TModelo> m(ModeloPequeno());
    m->variaveis.erase(m->variaveis.begin() + 1);
    EXPECT_EQ(TextoVariaveis(*m),
              "\tVariável\tEscala\tT. Observado\tSignificância (%)\tDet. Ajustado\n"
              "\tAREA\tAuto\t\t\t\n"
              "\tPRECO\tAuto\t\t\t");
}

TEST(SumarioConteudo, StatusDaRede) {
    AplicacaoTeste();
    struct Caso {
        EstadoRede estado;
        std::string texto;
    };
    const Caso casos[] = {
        {{true, 3.0, 1000, 30, false}, ""},
        {{false, 0.0, 1000, 30, false}, "Razão de treinamento = 0"},
        {{false, 3.0, 2500, 30, false}, "Treinando Rede neural: 75,00 %"},
        // No budget to measure against (empty sample, negative ratio): no division by zero.
        {{false, 3.0, 2500, 0, false}, "Treinando Rede neural: 0,00 %"},
        {{false, -3.0, 2500, 30, false}, "Treinando Rede neural: 0,00 %"},
        {{false, 3.0, 0, 30, true}, "Estimativa por Rede neural disponível - critérios de parada satisfeitos"},
        {{false, 3.0, -5, 30, false}, "Estimativa por Rede neural disponível"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TextoStatusRede(c.estado), c.texto);
}

namespace {
struct JanelaDocumento : JanelasDoPrograma {
    TfmSumario* janela = nullptr;
    explicit JanelaDocumento(TModelo* m) {
        janela = MainForm->CriarSumario(m);
        janela->modelo->modificado = false;
    }
    QLabel* Rotulo(const char* nome) { return janela->findChild<QLabel*>(nome); }
};
}  // namespace

TEST(Sumario, PaineisEAcoesSeguemOModelo) {
    JanelaDocumento d(ModeloCalculado());
    EXPECT_EQ(MainForm->sumarioAtual, d.janela);
    EXPECT_EQ(d.Rotulo("lblVariaveisTotal")->text(), "3");
    EXPECT_EQ(d.Rotulo("lblCoefDeterminacaoLinear")->text(), "0,987654");
    EXPECT_EQ(d.Rotulo("lblMetodoCalculo")->text(), "Geral");
    EXPECT_EQ(d.Rotulo("lblDesvioNLinear")->text(), "12,50");
    EXPECT_EQ(d.Rotulo("lblPercentuais1")->text(), "75 %");
    EXPECT_FALSE(d.janela->pnResultados->isHidden());
    EXPECT_TRUE(MainForm->Acao("projetarAction")->isEnabled());
    EXPECT_EQ(d.janela->sgVariaveis->rowCount(), 3);
    EXPECT_EQ(d.janela->sgVariaveis->item(1, 4)->foreground().color(), QColor(Qt::red));

    // Taking a variable out of a calculated model asks first; "Não" changes nothing.
    RespostasRoteirizadas respostas;
    respostas.Planejar(RespostaMensagem::Nao);
    d.janela->sgVariaveisMouseUp(0, 0);
    EXPECT_TRUE(d.janela->modelo->variaveis[0].habilitada);
    respostas.Planejar(RespostaMensagem::Sim);
    d.janela->sgVariaveisMouseUp(0, 0);
    EXPECT_FALSE(d.janela->modelo->variaveis[0].habilitada);
    EXPECT_FALSE(d.janela->modelo->calculado);
    EXPECT_TRUE(d.janela->pnResultados->isHidden());
    EXPECT_FALSE(MainForm->Acao("projetarAction")->isEnabled());
    EXPECT_EQ(d.janela->sgVariaveis->item(0, 0)->text(), "*");
    // The dependent cannot be taken out.
    d.janela->sgVariaveisMouseUp(2, 0);
    EXPECT_EQ(respostas.Ultimo(), "Você não pode desconsiderar a variável dependente !");
    EXPECT_TRUE(d.janela->modelo->variaveis[2].habilitada);
}

TEST(Sumario, RenomearNoLugarRecusaVazioERepetido) {
    JanelaDocumento d(ModeloPequeno());
    RespostasRoteirizadas respostas;
    QTableWidget* grade = d.janela->sgVariaveis;
    grade->setCurrentCell(0, 1);
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
    QApplication::sendEvent(grade, &tecla);  // a typed letter starts a new name with it
    EXPECT_TRUE(d.janela->edNome->isVisibleTo(d.janela));
    EXPECT_EQ(d.janela->edNome->text(), "q");
    d.janela->edNome->setText("  ");
    d.janela->edNomeKeyUp(Qt::Key_Return);
    EXPECT_EQ(respostas.Ultimo(), "O nome da variável não pode ficar vazio !");
    d.janela->edNome->setText("preco");
    d.janela->edNomeKeyUp(Qt::Key_Return);
    EXPECT_EQ(respostas.Ultimo(), "Já existe uma variável com esse nome !");
    EXPECT_EQ(d.janela->modelo->variaveis[0].nome, "AREA");
    EXPECT_FALSE(d.janela->modelo->modificado);

    d.janela->edNomeKeyUp(Qt::Key_F2);  // F2 starts again with the current name, all selected
    EXPECT_EQ(d.janela->edNome->text(), "AREA");
    EXPECT_EQ(d.janela->edNome->selectedText(), "AREA");
    d.janela->edNomeKeyUp(Qt::Key_Escape);
    EXPECT_FALSE(d.janela->edNome->isVisibleTo(d.janela));

    d.janela->IniciarEdicaoNome("AREA", true);
    d.janela->edNome->setText(" Area Privativa ");
    d.janela->edNomeKeyUp(Qt::Key_Return);
    EXPECT_EQ(d.janela->modelo->variaveis[0].nome, "Area Privativa");
    EXPECT_EQ(grade->item(0, 1)->text(), "Area Privativa");
    EXPECT_TRUE(d.janela->modelo->modificado);
}

TEST(Sumario, StatusDaRedeLidoDoModelo) {
    JanelaDocumento d(ModeloPequeno());
    d.janela->tAtualizarStatusRedeNeuralTimer();
    EXPECT_EQ(d.janela->sbPainel->text(), "");  // no valid network yet
    {
        std::lock_guard<MutexRede> trava(d.janela->modelo->mutexRede);
        d.janela->modelo->redeInvalida = false;
        d.janela->modelo->razaoTempoTreino = 0.0;
    }
    d.janela->tAtualizarStatusRedeNeuralTimer();
    EXPECT_EQ(d.janela->sbPainel->text(), "Razão de treinamento = 0");
}

TEST(Sumario, CopiasParaAAreaDeTransferencia) {
    JanelaDocumento d(ModeloCalculado());
    EXPECT_EQ(TextoCopiadoPor([&] { d.janela->Copiarvariveis1Click(); }), TextoVariaveis(*d.janela->modelo));
    // the main window's "Editar" item
    EXPECT_EQ(TextoCopiadoPor([] { MainForm->Acao("CopiarResultados2")->trigger(); }),
              TextoResultados(*d.janela->modelo));
    const QImage imagem = ImagemCopiadaPor([] { MainForm->Acao("CopiarTabela1")->trigger(); });
    ASSERT_FALSE(imagem.isNull());
    EXPECT_EQ(imagem.size(), d.janela->sgVariaveis->size());
}

namespace {
// The document window shown in the main window, active, its grid holding the focus.
struct DocumentoNaTela : JanelaDocumento {
    QTableWidget* grade;
    explicit DocumentoNaTela(TModelo* m) : JanelaDocumento(m), grade(janela->sgVariaveis) {
        MainForm->show();
        EXPECT_TRUE(EsperarAtiva(*MainForm));
        grade->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return grade->hasFocus(); }));
    }
    std::pair<int, int> Atual() const { return {grade->currentRow(), grade->currentColumn()}; }
    QPoint Centro(int linha, int coluna) const { return grade->visualRect(grade->model()->index(linha, coluna)).center(); }
    // A press and a release of the button on the cell, through the main window as the X
    // server hands them over (a press of the right button there opens a context menu).
    void Clicar(Qt::MouseButton botao, int linha, int coluna, bool soltar = true) const {
        QWindow* janela = MainForm->windowHandle();
        const QPoint p = janela->mapFromGlobal(grade->viewport()->mapToGlobal(Centro(linha, coluna)));
        QTest::mousePress(janela, botao, {}, p);
        if (soltar) QTest::mouseRelease(janela, botao, {}, p);
    }
};

// A key pressed and released on whatever holds the focus, as from the keyboard.
void Tecla(Qt::Key tecla) { QTest::keyClick(QApplication::focusWidget(), tecla); }
void Digitar(const QString& texto) {
    for (const QChar c : texto) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
}  // namespace

// F2 or Enter opens the name editor on the name in the focus frame; Esc or Enter closes it and
// the frame stays on that name, however many times, so that the next F2 or typed name is for
// the same variable.
TEST(Sumario, RenomearPeloTecladoNaTelaFicaNoMesmoNome) {
    DocumentoNaTela d(ModeloPequeno());
    using Par = std::pair<int, int>;
    d.grade->setCurrentCell(1, 1);
    for (int volta = 0; volta < 6; ++volta) {
        SCOPED_TRACE(volta);
        Tecla(volta % 2 ? Qt::Key_Return : Qt::Key_F2);
        ASSERT_EQ(QApplication::focusWidget(), d.janela->edNome);
        EXPECT_EQ(d.janela->edNome->selectedText(), QString::fromStdString(d.janela->modelo->variaveis[1].nome));
        if (volta % 3 == 2) {
            Digitar("Q" + QString::number(volta));
            Tecla(Qt::Key_Return);
            EXPECT_EQ(d.janela->modelo->variaveis[1].nome, "Q" + std::to_string(volta));
        } else {
            Tecla(Qt::Key_Escape);
        }
        EXPECT_EQ(QApplication::focusWidget(), d.grade);
        EXPECT_FALSE(d.janela->edNome->isVisible());
        EXPECT_EQ(d.Atual(), Par(1, 1));
    }
    // A typed letter starts a new name of its own.
    Digitar("Dorm");
    EXPECT_EQ(d.janela->edNome->text(), "Dorm");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(d.janela->modelo->variaveis[1].nome, "Dorm");
    EXPECT_EQ(d.grade->item(1, 1)->text(), "Dorm");
    EXPECT_EQ(d.Atual(), Par(1, 1));
    // Sideways the frame has no name to go to: it stays on the name, which keeps its look.
    for (const Qt::Key tecla : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Tab, Qt::Key_Home, Qt::Key_End}) {
        Tecla(tecla);
        EXPECT_EQ(d.Atual(), Par(1, 1)) << tecla;
        EXPECT_EQ(d.grade->selectedItems(), QList<QTableWidgetItem*>{d.grade->item(1, 1)}) << tecla;
        EXPECT_EQ(QApplication::focusWidget(), d.grade) << tecla;
    }
    Tecla(Qt::Key_Down);
    EXPECT_EQ(d.Atual(), Par(2, 1));
    Capturar(*MainForm, "sumario_renomeado.png");
}

// Only a name takes the focus frame from a click; any button but the menu's, released on the
// mark column, takes the variable in or out.
TEST(Sumario, CliquesNaGradeNaTela) {
    DocumentoNaTela d(ModeloPequeno());
    using Par = std::pair<int, int>;
    d.Clicar(Qt::LeftButton, 1, 1);
    EXPECT_EQ(d.Atual(), Par(1, 1));
    for (const int coluna : {2, 3, 5}) {
        d.Clicar(Qt::LeftButton, 0, coluna);
        EXPECT_EQ(d.Atual(), Par(1, 1)) << coluna;
    }
    EXPECT_EQ(d.grade->selectedItems().value(0), d.grade->item(1, 1));

    struct Caso {
        Qt::MouseButton botao;
        bool habilitada;
    };
    for (const Caso& c : {Caso{Qt::MiddleButton, false}, Caso{Qt::LeftButton, true}, Caso{Qt::MiddleButton, false}}) {
        d.Clicar(c.botao, 0, 0);
        EXPECT_EQ(d.janela->modelo->variaveis[0].habilitada, c.habilitada) << c.botao;
        EXPECT_EQ(d.Atual(), Par(0, 1));
    }
    EXPECT_EQ(d.grade->item(0, 0)->text(), "*");

    // The right button opens the grid's menu and leaves the variable and the frame alone, on
    // the mark column and on another variable's name.
    for (const int coluna : {0, 1}) {
        d.Clicar(Qt::RightButton, 1, coluna, false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.janela->pmVariaveis->isVisible(); }, 2000)) << coluna;
        d.janela->pmVariaveis->close();
        QTest::mouseRelease(MainForm->windowHandle(), Qt::RightButton);
        EXPECT_FALSE(d.janela->modelo->variaveis[0].habilitada) << coluna;
        EXPECT_TRUE(d.janela->modelo->variaveis[1].habilitada) << coluna;
        EXPECT_EQ(d.Atual(), Par(0, 1)) << coluna;
        EXPECT_EQ(d.grade->selectedItems().value(0), d.grade->item(0, 1)) << coluna;
    }
}

namespace {
// Enter pressed on the modal window that comes up next (not `fora`), once it is active, after
// `antes` has run in it; the window must close on that press.
void EnterNaProximaJanela(QWidget* fora = nullptr, std::function<void(QWidget&)> antes = {}) {
    QTimer::singleShot(0, qApp, [fora, antes] {
        QWidget* d = nullptr;
        const bool ativa = QTest::qWaitFor([&] {
            d = QApplication::activeModalWidget();
            return d && d != fora && d->isActiveWindow();
        });
        ASSERT_TRUE(ativa);
        if (antes) antes(*d);
        QTest::keyPress(d->windowHandle(), Qt::Key_Return);
        if (d->isVisible()) {
            ADD_FAILURE() << d->objectName().toStdString() << " stayed open";
            static_cast<QDialog*>(d)->reject();
        }
    });
}

// The small model with its one equation fitted by the engine.
TModelo* ModeloAjustado() {
    TModelo* m = ModeloPequeno();
    for (Variavel& v : m->variaveis) v.transformacao = 1;
    TModuloCalculo motor(m, false, false);
    motor.CalcularEquacoes(1, 1, 0, true, m->equacoes, {true, false, false, false, false, false, false}, false, false);
    m->equacaoAtual = 1;
    m->calculado = true;
    m->AplicarResultadosEquacao();
    return m;
}
}  // namespace

// An Enter that confirms a dialog opened over the document goes down there and comes up over
// the grid once the dialog has gone: that release opens no name editor (where the next letter
// typed would replace the name).
TEST(Sumario, EnterQueConfirmaUmDialogoNaoAbreONome) {
    DocumentoNaTela d(ModeloAjustado());
    struct Caso {
        const char* nome;
        std::function<void()> abrir;
    };
    const Caso casos[] = {
        {"Propriedades",
         [] {
             EnterNaProximaJanela();
             MainForm->Acao("propriedadesAction")->trigger();
         }},
        // The right password, then "Acesso completo !" confirmed with a second Enter; the
        // first one comes up over the message.
        {"Senha",
         [] {
             TfmSenha senha(MainForm);
             EnterNaProximaJanela(nullptr, [&senha](QWidget& janela) {
                 QTest::keyClicks(senha.senha, "b");
                 EnterNaProximaJanela(&janela, [](QWidget& aviso) { QTest::keyRelease(aviso.windowHandle(), Qt::Key_Return); });
             });
             EXPECT_EQ(senha.PedirSenha("a", "b"), "completo");
         }},
        {"Aplicar",
         [&d] {
             TModuloCalculo motor(d.janela->modelo, false, false);
             EnterNaProximaJanela();
             EXPECT_TRUE(TfmSelecionarEquacao(MainForm).Executar(d.janela->modelo, d.janela->modelo->equacoes, 3, 4, {}, true,
                                                                 false, &motor));
             d.janela->Atualizar();
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        d.grade->setCurrentCell(1, 1);
        d.grade->setFocus();
        c.abrir();
        // (Without a window manager nobody hands the activation back to the main window.)
        MainForm->activateWindow();
        ASSERT_TRUE(EsperarAtiva(*MainForm));
        QTest::keyRelease(MainForm->windowHandle(), Qt::Key_Return);
        EXPECT_FALSE(d.janela->edNome->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d.grade);
        EXPECT_EQ(d.Atual(), std::make_pair(1, 1));
    }
    // The grid's own F2 and Enter still open the editor on the name.
    for (const Qt::Key tecla : {Qt::Key_F2, Qt::Key_Return}) {
        Tecla(tecla);
        EXPECT_EQ(d.janela->edNome->selectedText(), "QUARTOS") << tecla;
        Tecla(Qt::Key_Escape);
    }
    Capturar(*MainForm, "sumario_enter_de_dialogo.png");
}
